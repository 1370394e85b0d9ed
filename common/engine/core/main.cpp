// The program's entry point: the console's static objects (with the game's
// parts that the console reset and disc check consult), memory, the
// console start-up and the global managers, then the application thread,
// with the entry thread idling until that thread ends. The host's own part
// follows: the engine's managers and the console are shut down, every
// console thread has ended, and the heaps' use is reported.
//
//   voks --disc DIR [--host DIR] [--nand DIR] [--png-every N] [--frames N] [--lockstep] [--input FILE]
//        [--window] [--trace-anim] [--trace-actions] [--trace-flow] [--capture-frames FILE N,N,...]
//        [--raster-threads N] [--nand-cut-write N] [--nand-full]
//
// DIR is the disc folder; --host names the folder developer outputs, the
// shown frames (frame00001.png, ...) and the sound (audio.wav, the whole
// run) are written into (none by default); --nand names the folder that
// stands for the console's internal memory, where the saves go (the host
// folder's "nand" by default, made with the first save; without either the
// device answers as broken); the host folder is made when missing;
// --png-every keeps only every Nth frame (1 by default); N frames are run
// (100 by default); --lockstep runs on the stepped clock, so that two runs
// print alike; FILE is an input script that plays the remotes and the pad
// frame by frame and opens and closes the disc cover
// (platform/kpad/KPADInputScript.h); --window shows the frames in a window
// whose keyboard, mouse and game controllers play the remotes (unless a
// script plays them) and whose closing powers the console off
// (platform/vi/window/VIWindow.h); --trace-anim has the game trace every
// animation request of its people, its start, its end and each clip event
// handed on, with person and frame; --trace-actions has it trace each
// interaction a person starts, with frame and tick; --trace-flow has it
// trace each stage of the lot start and the house change's load as it
// completes, with frame; --capture-frames keeps the drawing of the frames
// ending at the given display copies (1 for the first) in FILE, for the
// frame benchmark (platform/gx/GXCapture.h); --raster-threads has N host
// threads fill the frames' screen tiles (one per core by default; 1 draws
// on the console's thread alone), to the same pictures whatever N;
// --nand-cut-write has the Nth write to the internal memory store only half
// its bytes, the device gone from then on as after a power cut, so that a
// save cut short can be played, and --nand-full has it answer as a full
// device (no room to create or grow a file, none in the space check), so
// that a save that cannot be made can be played (platform/nand/NANDHost.h).
// The engine's trace goes to standard output; outside lockstep the CPU time the
// run took per frame goes to standard error at the end, and with a window how
// many frames were shown, dropped and waited for.
// Any other argument that does not begin with "--" (-nomovies, -lot 3,
// -ngh NAME) is the game's. Built with OV_VOKS_DEMO the program runs the
// engine's demo application instead of the game (the engine's own run tests);
// built with OV_VOKS_MOVIE it plays the interface movie --movie NAME
// (voks-movie), ending with status 1 when the movie does not load; built
// with OV_VOKS_UI it shows a screen and its dialogs answered from the input
// script (voks-ui), ending with status 1 when they are not.
#include "common/base/core/EGlobalManager.h"
#include "common/base/core/EThread.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"
#ifdef OV_VOKS_DEMO
#include "common/engine/core/VoksDemoApp.h"
#elif defined(OV_VOKS_MOVIE)
#include "target/game/app/VoksMovieApp.h"
#elif defined(OV_VOKS_UI)
#include "target/game/app/VoksUIApp.h"
#else
#include "target/game/app/GameStaticObjects.h"
#include "target/game/app/VoksApp.h"
#endif
#include "common/engine/ngc/ENgcDiscCheck.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCapture.h"
#include "platform/ax/AI.h"
#include "platform/ax/AXWaveSink.h"
#include "platform/kpad/KPADInputScript.h"
#include "platform/nand/NANDHost.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSHostFolder.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIFrameSink.h"
#include "platform/vi/window/VIWindow.h"
#include "platform/vi/window/VIWindowAudio.h"
#include "target/game/ui/targets/SaveGameTarget.h"
#include "target/game/wii/BrummHomeButton.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The console starts the program's thread at this priority; it becomes the
// idle thread once the application thread runs.
constexpr int32_t kEntryPriority = 16;
constexpr int32_t kApplicationPriority = 24;
constexpr int32_t kIdlePriority = 30;
constexpr uint32_t kDefaultFrames = 100;
// The stepped clock starts at 2008-06-01 00:00:00: a fixed moment, so the
// clock-seeded generators start alike in every run.
constexpr OSTime kLockstepStart = OSSecondsToTicks(int64_t(3074) * 86400);

struct Options {
    const char* disc = nullptr;
    const char* host = nullptr;   // where developer outputs go
    const char* nand = nullptr;   // the internal memory
    const char* input = nullptr;  // the input script
    const char* movie = nullptr;  // voks-movie's movie
    const char* capture = nullptr;  // where kept frames go
    std::vector<uint32_t> captureCopies;
    uint32_t frames = kDefaultFrames;
    uint32_t pngEvery = 1;
    uint32_t rasterThreads = 0;  // one per core
    uint32_t nandCutWrite = 0;   // none
    bool nandFull = false;
    bool lockstep = false;
    bool window = false;
};

bool ParseCount(const char* text, uint32_t* frames)
{
    uint32_t value = 0;
    if (!text || !*text) return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9' || value > 100000000) return false;
        value = value * 10 + uint32_t(*text - '0');
    }
    *frames = value;
    return value > 0;
}

// "N,N,...", each above zero.
bool ParseCounts(const char* text, std::vector<uint32_t>* counts)
{
    std::string item;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == 0) {
            uint32_t value = 0;
            if (!ParseCount(item.c_str(), &value)) return false;
            counts->push_back(value);
            item.clear();
            if (*p == 0) return true;
        } else {
            item += *p;
        }
    }
}

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--disc") == 0 && i + 1 < argc) {
            options->disc = argv[++i];
        } else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
            options->host = argv[++i];
        } else if (std::strcmp(argv[i], "--nand") == 0 && i + 1 < argc) {
            options->nand = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], &options->frames)) return false;
        } else if (std::strcmp(argv[i], "--png-every") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], &options->pngEvery)) return false;
        } else if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            options->input = argv[++i];
        } else if (std::strcmp(argv[i], "--capture-frames") == 0 && i + 2 < argc) {
            options->capture = argv[++i];
            if (!ParseCounts(argv[++i], &options->captureCopies)) return false;
        } else if (std::strcmp(argv[i], "--raster-threads") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], &options->rasterThreads)) return false;
        } else if (std::strcmp(argv[i], "--nand-cut-write") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], &options->nandCutWrite)) return false;
        } else if (std::strcmp(argv[i], "--nand-full") == 0) {
            options->nandFull = true;
        } else if (std::strcmp(argv[i], "--lockstep") == 0) {
            options->lockstep = true;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            options->window = true;
        } else if (std::strcmp(argv[i], "--trace-anim") == 0 || std::strcmp(argv[i], "--trace-actions") == 0 ||
                   std::strcmp(argv[i], "--trace-flow") == 0) {
            continue;  // the game reads them from the argument list
#ifdef OV_VOKS_MOVIE
        } else if (std::strcmp(argv[i], "--movie") == 0 && i + 1 < argc) {
            options->movie = argv[++i];
#endif
        } else if (std::strncmp(argv[i], "--", 2) != 0) {
            continue;  // the game's
        } else {
            return false;
        }
    }
#ifdef OV_VOKS_MOVIE
    if (!options->movie) return false;
#endif
    return options->disc != nullptr;
}

// The host folder is made when it is not there.
bool MakeFolder(const char* path)
{
    std::error_code error;
    if (!path || std::filesystem::is_directory(path, error) || std::filesystem::create_directories(path, error))
        return true;
    std::fprintf(stderr, "voks: cannot make the host folder %s: %s\n", path, error.message().c_str());
    return false;
}

// The input script's cover lines, on the console's clock so that a lockstep
// run repeats: the drive reports the cover open, and once it is closed
// busy for a moment, as a drive reading the disc again does, then its own
// status.
constexpr OSTime kDriveSpinUp = OSMillisecondsToTicks(100);
OSAlarm s_coverAlarm;

void DriveReady(OSAlarm*, OSContext*) { DVDClearDriveStatusForTest(); }

void CloseCover(OSAlarm* alarm, OSContext*)
{
    DVDSetDriveStatusForTest(DVD_STATE_BUSY);
    OSSetAlarm(alarm, kDriveSpinUp, DriveReady);
}

void OpenCover(uint32_t openMilliseconds)
{
    static bool created = false;
    if (!created) OSCreateAlarm(&s_coverAlarm);
    created = true;
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    OSSetAlarm(&s_coverAlarm, OSMillisecondsToTicks(openMilliseconds), CloseCover);
}

void EchoTrace(const char* text, int length, void* out)
{
    std::fwrite(text, 1, size_t(length), static_cast<std::FILE*>(out));
}

int Failed(const char* step)
{
    std::fprintf(stderr, "voks: start-up failed: %s\n", step);
    return 1;
}

// Everything after the application thread has ended, or after a failed step:
// the last frames reach their files before the program ends.
void EndConsole()
{
    ENgcEngine::ShutdownConsole();
    GXReleaseDecodedTexturesForHost();
    VIStopForHost();
    VISetFrameSinkForHost(0);
    AIStopForHost();
    AXStopWaveSinkForHost();
    VICloseAudioDeviceForHost();
    VICloseWindowForHost();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
#ifdef OV_VOKS_UI
        std::fprintf(
            stderr,
            "usage: voks-ui --disc DIR [--input FILE] [--host OUT] [--frames N] [--lockstep] [-lotselectmap]\n");
#elif defined(OV_VOKS_MOVIE)
        std::fprintf(stderr, "usage: voks-movie --disc DIR --movie NAME [--host OUT] [--input FILE] [--frames N] "
                             "[--lockstep]\n");
#else
        std::fprintf(stderr,
                     "usage: voks --disc DIR [--host DIR] [--nand DIR] [--png-every N] [--frames N] [--lockstep] "
                     "[--input FILE] [--window] [--trace-anim] [--trace-actions] [--trace-flow] "
                     "[--capture-frames FILE N,N,...] [--raster-threads N] [--nand-cut-write N] [--nand-full]\n");
#endif
        return 2;
    }
    if (options.input) {
        std::string error;
        KPADSetCoverHandlerForHost(OpenCover);
        if (!KPADLoadInputScriptForHost(options.input, &error)) {
            std::fprintf(stderr, "voks: input script: %s\n", error.c_str());
            return 2;
        }
    }
    std::string nand;
    if (options.nand) nand = options.nand;
    else if (options.host) nand = (std::filesystem::path(options.host) / "nand").string();
    if (!MakeFolder(options.host)) return 1;
    // A window asked for and not to be had ends the run before it starts.
    std::string windowError;
    if (options.window && !VIOpenWindowForHost(options.input == nullptr, &windowError)) {
        std::fprintf(stderr, "voks: cannot open a window: %s\n", windowError.c_str());
        return 1;
    }
    if (options.window) VIOpenAudioDeviceForHost();
    BuildConsoleStaticObjects();
#if !defined(OV_VOKS_DEMO) && !defined(OV_VOKS_MOVIE) && !defined(OV_VOKS_UI)
    EVoksApp& app = *BuildGameStaticObjects();
#endif
    ENgcSetBackgroundSaveFlag(&g_backgroundSaveInProgress);
    ENgcSetDiskEjectUpdate(HomeButton_DiskEjectUpdate);
    SetDbgTraceCapture(EchoTrace, stdout);
    if (options.lockstep) {
        OSSetClockMode(OSClockMode::Lockstep);
        OSSetTime(kLockstepStart);
    }
    DVDSetRootForHost(options.disc);
    NANDSetRootForHost(nand.empty() ? nullptr : nand.c_str());
    if (options.nandCutWrite > 0) NANDCutWriteForTest(options.nandCutWrite);
    if (options.nandFull) NANDSetNoSpaceForTest(true);
    OSSetHostFolder(options.host);
    if (options.host) VISetFrameSinkForHost(options.pngEvery);
    if (options.capture) GXCaptureFramesForHost(options.capture, options.captureCopies);
    GXSetRasterThreadsForHost(options.rasterThreads);

    if (!ENgcEngine::InitMemoryManager()) return Failed("the memory window is too small for the heaps");
    Ov::Allocator::SetHeapRouting(true);
    OSAttachCurrentThread(kEntryPriority);
    if (options.host) {
        // The sink's buffers stay until the process ends, as its writer may be joined late.
        const size_t before = MainHeap()->GetBytesInUse();
        if (!AXStartWaveSinkForHost()) {
            std::fprintf(stderr, "voks: cannot write %s into %s; the run goes on without it\n", AX_WAVE_FILE_NAME,
                         options.host);
        } else if (MainHeap()->GetBytesInUse() > before) {
            OvHeap::NoteKeptForLife(MainHeap(), "audio capture", MainHeap()->GetBytesInUse() - before);
        }
    }
    if (!ENgcEngine::InitConsole()) {
        EndConsole();
        std::fprintf(stderr, "voks: start-up failed: the console: \"%s\" did not open (disc %s%s)\n",
                     ENgcEngine::kIndexPath, options.disc,
                     DVDIsMountedForHost() ? "" : (": " + DVDGetMountErrorForHost()).c_str());
        return 1;
    }
    if (!EGlobalManager::Startup()) {
        EGlobalManager::Shutdown();
        EndConsole();
        return Failed("a global manager");
    }

    EEngine* const engine = _pEngine;
#ifdef OV_VOKS_DEMO
    EDemoApp app(options.frames);
    app.SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
#elif defined(OV_VOKS_MOVIE)
    EVoksMovieApp app(options.movie, options.frames);
#elif defined(OV_VOKS_UI)
    EVoksUIApp app(options.frames);
#else
    app.SetFrameLimitForHost(options.frames);
#endif
    app.SetArgs(argc, argv);
    _idleThread.AttachToCallingThread();
    _idleThread.SetName("Idle");
    app.UseLargeHostStack();
    if (!app.Create(kApplicationPriority, app.GetAppStackSize(), nullptr)) {
        EGlobalManager::Shutdown();
        EndConsole();
        return Failed("the application thread");
    }
    app.Start();
    _idleThread.SetPriority(kIdlePriority);
    engine->Idle();
    // Counted before the video stops, which starts its count again.
    const uint32_t framesShown = VIGetRetraceCount();
    const VIFramePacing pacing = VIGetFramePacingForHost();

    // An engine that failed to start left its threads to the entry thread.
    const bool started = engine->IsInitialized();
    if (!started) engine->ShutdownThreads(false);
    EGlobalManager::Shutdown();
    EndConsole();
    app.Destroy();
    _idleThread.Destroy();
    const int left = EThread::GetThreadList(nullptr, 0);
    std::printf("console threads left: %d\n", left);
    // Blocks a sanitizer build still holds back are freed ones, not the heaps' use.
    OvHeap::FlushQuarantine();
    OvHeap::PrintUsageReport(stdout);
    SetDbgTraceCapture(nullptr, nullptr);
    std::string captureError;
    if (options.capture && !GXCaptureFinishedForHost(&captureError)) {
        std::fprintf(stderr, "voks: frames not kept in %s: %s\n", options.capture, captureError.c_str());
    }
    // A lockstep run's output is compared between runs; the host's time is not.
    if (framesShown > 0 && !options.lockstep) {
        std::fprintf(stderr, "voks: %.2f ms of CPU a frame over %u frames\n",
                     OSGetProcessCpuMillisecondsForHost() / double(framesShown), framesShown);
    }
    // Whether the window kept real time: a retrace with no new frame, or one
    // a late host timer passed by, is a frame dropped.
    if (options.window) {
        std::fprintf(stderr, "voks: %u frames shown, %u dropped (%u repeated, %u retraces missed), %u waited for\n",
                     pacing.shown, pacing.repeated + pacing.missed, pacing.repeated, pacing.missed, pacing.waits);
    }
    if (!started) return Failed("the engine's initialisation");
#ifdef OV_VOKS_MOVIE
    if (app.Failed()) {
        std::fprintf(stderr, "voks-movie: movie %s did not load\n", options.movie);
        return 1;
    }
#elif defined(OV_VOKS_UI)
    if (app.Failed()) return 1;
#endif
    return left == 0 ? 0 : 1;
}
