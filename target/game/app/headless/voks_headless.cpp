// voks-headless: the simulator from a new game on the demo world to a saved
// game and back, with no picture, sound or player.
//
//   voks-headless [--people N] [--objects M] [--ticks T] [--seed S] [--raster-threads R] [--dir DIR]
//
// N people (4) and M objects (40) on lot 1, T frames of one tick (3000), the
// simulator's generators seeded with S (1). DIR is the work folder (the disc,
// the internal memory and the kept saves), made when missing; by default
// "voks-headless" in the system's temporary folder, emptied of an earlier save
// and left in place so the saves can be looked at. N is 1 to 8, M 0 to 400.
// R host threads fill the screen's tiles, one per core with 0 (the default).
// Exits 0 when every save reloads as it was saved, otherwise 1 after naming
// the first difference, 2 for bad options. Each heap's use is printed last.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/gx/GX.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "target/game/app/headless/HeadlessRun.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "voks-headless: %s\n%s\n", error.c_str(), HeadlessUsage().c_str());
        return 2;
    }
    if (options.dir.empty()) options.dir = (std::filesystem::temp_directory_path() / "voks-headless").string();
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "voks-headless: the memory window could not be carved into the heaps\n");
        return 1;
    }
    // As the game runs: the program's thread is the application thread and
    // the game's allocations come from the heaps.
    constexpr int32_t kApplicationPriority = 24;
    // On the stepped clock the loader's work lands at the same point of
    // every run, so two runs with one seed stay identical.
    OSSetClockMode(OSClockMode::Lockstep);
    OSSetTime(0);
    GXSetRasterThreadsForHost(uint32_t(options.rasterThreads));
    OSAttachCurrentThread(kApplicationPriority);
    Ov::Allocator::SetHeapRouting(true);
    std::printf("voks-headless: %d people, %d objects, %d ticks, seed %u, in %s\n", int(options.people),
                int(options.objects), int(options.ticks), unsigned(options.seed), options.dir.c_str());
    const int32_t status = RunHeadless(options);
    Ov::Allocator::SetHeapRouting(false);
    OvHeap::PrintUsageReport(stdout);
    OSDetachCurrentThread();
    return status;
}
