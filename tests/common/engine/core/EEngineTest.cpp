// The engine's frames on the stepped clock: frame times in whole retraces,
// each frame's buffer shown, frames skipped while the drive reports a disc
// error or the console resets, a full-screen movie through its states until
// its device movie finishes, and a start-up that stops at a failing
// subsystem before the game's own.
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Movie.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/common/engine/core/EngineWorld.h"
#include "tools/DemoDisc.h"
#include "tools/ThpWriter/ThpWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines of a trace that begin with prefix, without it and the line end.
std::vector<std::string> LinesAfter(const std::vector<std::string>& trace, const std::string& prefix)
{
    // A search from the end that may match only at position 0 is a test for the prefix alone, so a
    // line with the prefix further in is left out. Matches keep the order of the trace, which lets
    // the callers compare sequences.
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        // The extra 1 taken off drops the line end. A line of 31 characters behind a prefix of 23
        // gives 31 - 23 - 1 = 7, which is "fonts" with its quotes, so the expected names carry
        // quotes too.
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return out;
}

class EngineFrameTest : public EngineWorld {};

// Drives PreFrameUpdate and PostFrameUpdate by hand with known gaps between them, then checks the
// frame globals that PreFrameUpdate leaves behind.
TEST_F(EngineFrameTest, AFramesTimeBecomesWholeRetracesFromOneToFifteen)
{
    StartFrames();
    // A retrace is 1/50 s. A gap of 45 ms is 2.25 retraces and counts as 2, giving 0.04 s; a whole
    // second is 50 and is held to 15, giving 0.3 s. The limited times are the smaller of dt and
    // 1/30, 1/20 or 1/15 s, so 0.04 is cut only by the first. The closing zero gap shows that the
    // 35 retraces cut off before it are not carried over.
    const struct {
        OSTime gap;
        int32_t retraces;
        float dt;
        float dtlim30;
        float dtlim20;
        float dtlim15;
    } frames[] = {
        {0, 1, 0.02f, 0.02f, 0.02f, 0.02f},
        {OS_TIMER_CLOCK * 45 / 1000, 2, 0.04f, 1.0f / 30.0f, 0.04f, 0.04f},
        {OS_TIMER_CLOCK, 15, 0.3f, 1.0f / 30.0f, 0.05f, 1.0f / 15.0f},
        {0, 1, 0.02f, 0.02f, 0.02f, 0.02f},
    };
    // The counters are process-wide and may not start at zero, so the test compares differences.
    const uint32_t firstFrame = _framecount;
    const int32_t firstParity = _evenodd;
    const double firstTime = _time;
    double seconds = 0.0;
    for (const auto& f : frames) {
        // The time has to pass before PreFrameUpdate, which measures it. The first gap counts from
        // the frame clock that StartFrames started.
        OSAdvanceLockstep(f.gap);
        _pEngine->PreFrameUpdate();
        seconds += double(f.gap) / double(OS_TIMER_CLOCK);
        EXPECT_EQ(_d_retraces, f.retraces) << "after " << f.gap << " ticks";
        EXPECT_FLOAT_EQ(_dt, f.dt);
        EXPECT_FLOAT_EQ(_invdt, 1.0f / f.dt);
        EXPECT_FLOAT_EQ(_dtlim30, f.dtlim30);
        EXPECT_FLOAT_EQ(_dtlim20, f.dtlim20);
        EXPECT_FLOAT_EQ(_dtlim15, f.dtlim15);
        // Drawing is open only between the two calls: PreFrameUpdate begins the scene and
        // PostFrameUpdate ends it.
        EXPECT_TRUE(_pGfx->IsInsideBeginEnd());
        _pEngine->PostFrameUpdate();
        EXPECT_FALSE(_pGfx->IsInsideBeginEnd());
    }
    EXPECT_EQ(_framecount - firstFrame, 4u);
    EXPECT_EQ(_evenodd, firstParity) << "four flips";
    // The running time adds up the real gaps, not the rounded and capped steps: 0.045 + 1 = 1.045
    // s, where the dt values would add up to 0.38 s.
    EXPECT_NEAR(_time - firstTime, seconds, 1e-5);
}

TEST_F(EngineFrameTest, AtMostTwoFramesAreInFlightAndEachIsShownAtARetrace)
{
    StartFrames();
    // The clock moves only in lockstep, so the elapsed time can be compared exactly and not within
    // a tolerance.
    const OSTime start = OSGetTime();
    const int shownBefore = _pSched->m_frameCount;
    for (int i = 0; i < 5; ++i) {
        _pEngine->PreFrameUpdate();
        _pEngine->PostFrameUpdate();
    }
    // The first frame is handed over at once; each one after it waits for
    // the retrace that shows the one before.
    EXPECT_EQ(OSGetTime() - start, 4 * kRetrace);
    // The fifth frame has been handed over, but the retrace that would show it has not come yet,
    // so four are counted.
    EXPECT_EQ(_pSched->m_frameCount - shownBefore, 4);
    // One frame was shown at each retrace of 1/50 s.
    EXPECT_EQ(_fps, 50);
}

// Whether a frame runs depends on the drive's state and, for DVD_STATE_PAUSING, on what came
// before it.
TEST_F(EngineFrameTest, ADiscErrorSkipsFramesUntilTheDriveReportsAnotherState)
{
    StartFrames();
    CountingApp app;
    // Pausing keeps the last answer: after an open cover or a retry it still skips frames, after
    // idle it lets them run. The order of the rows therefore matters, and each one starts from the
    // state the row above left.
    const struct {
        int32_t status;
        bool runs;
    } steps[] = {
        {DVD_STATE_BUSY, true},       {DVD_STATE_COVER_OPEN, false}, {DVD_STATE_PAUSING, false},
        {DVD_STATE_COVER_CLOSED, true}, {DVD_STATE_NO_DISC, false}, {DVD_STATE_IDLE, true},
        {DVD_STATE_WRONG_DISC, false}, {DVD_STATE_RETRY, false},     {DVD_STATE_PAUSING, false},
        {DVD_STATE_IDLE, true},       {DVD_STATE_PAUSING, true},
    };
    for (const auto& s : steps) {
        DVDSetDriveStatusForTest(s.status);
        const uint32_t before = _framecount;
        app.SystemUpdate();
        // A skipped frame must not advance the frame counter either, so the counter is compared
        // around each single update.
        EXPECT_EQ(_framecount - before, s.runs ? 1u : 0u) << "status " << s.status;
        EXPECT_EQ(EApp::IsDiscErrorShown(), !s.runs) << "status " << s.status;
    }
    // Five rows have runs set, and the application's own Update is reached in just those.
    EXPECT_EQ(app.m_updates, 5);
}

TEST_F(EngineFrameTest, TheVideoShowsEachFinishedFramesBufferAndDrawsIntoTheOther)
{
    StartFrames();
    const GXRenderModeObj mode = _pNgcRend->GetCurrentRenderMode();
    EXPECT_EQ(mode.fbWidth, 640);
    EXPECT_EQ(mode.xfbHeight, 512) << "eight lines of overscan at the top and bottom";
    EXPECT_EQ(mode.viWidth, 680);
    // The picture is centred in the 720 columns of the video interface: 20 + 680 + 20.
    EXPECT_EQ(mode.viXOrigin, 20);
    EXPECT_FALSE(_pGfx->GetWiiWideScreen()) << "a 4:3 television unless configured";
    // The external frame buffer holds two bytes for each pixel, so a line of 640 pixels takes 1280
    // bytes.
    EXPECT_EQ(_pNgcRend->m_xFBPitch, 1280u);
    EXPECT_EQ(_pNgcRend->m_xFBSize, 1280u * 512u);
    for (int i = 0; i < 3; ++i) {
        // Read before the frame, because finishing the frame moves m_xFrameBuffer on to the other
        // buffer.
        uint8_t* const drawn = _pNgcRend->m_xFrameBuffer;
        _pEngine->PreFrameUpdate();
        _pEngine->PostFrameUpdate();
        // A new buffer address takes effect at a retrace, so the screen is looked at only after
        // one has passed.
        VIWaitForRetrace();
        EXPECT_EQ(VIGetFrameBufferForHost(), drawn) << "frame " << i;
        EXPECT_EQ(_pNgcRend->GetExternalFrameBuffer(), drawn) << "the one on screen is not drawn into";
        EXPECT_NE(_pNgcRend->m_xFrameBuffer, drawn);
    }
}

TEST_F(EngineFrameTest, TheGraphicsStartUpMakesTheShadowMapAndTheClearDepthShaderOnce)
{
    StartFrames();
    auto* const gfx = static_cast<ENgcGraphics*>(_pGfx);
    ETexture* const shadowMap = gfx->GetShadowMapTexture();
    ASSERT_NE(shadowMap, nullptr);
    // 640 by 528 is the full size of the embedded frame buffer.
    EXPECT_EQ(shadowMap->GetXSize(), 640);
    EXPECT_EQ(shadowMap->GetYSize(), 528);
    EXPECT_EQ(shadowMap->GetBitsPerImagePixel(), 32);
    EXPECT_TRUE(shadowMap->GetTextureDef().flags & ETextureDef::kSwizzled) << "kept tiled for the copy";
    EShader* const clearZ = gfx->GetClearZShader();
    ASSERT_NE(clearZ, nullptr);
    ASSERT_TRUE(clearZ->HasPass(0));
    EXPECT_EQ(clearZ->GetShaderDef().rp[0].blendSettings, 106) << "the destination colour is kept";
    EXPECT_EQ(clearZ->GetShaderDef().geometryModes, 0u);
    const int32_t textures = _pGfx->GetTextureCount();
    // A second Init has to succeed and keep what the first one made. The texture count would show
    // an extra texture even if the pointers had stayed the same.
    ASSERT_TRUE(_pGfx->Init());
    EXPECT_EQ(gfx->GetShadowMapTexture(), shadowMap);
    EXPECT_EQ(gfx->GetClearZShader(), clearZ);
    EXPECT_EQ(_pGfx->GetTextureCount(), textures);
}

TEST_F(EngineFrameTest, NoFrameRunsWhileTheConsoleResets)
{
    StartFrames();
    CountingApp app;
    // While the flag is set, SystemUpdate returns without reaching Update. The flag outlives this
    // test, so it is cleared again below, which also shows that frames resume.
    s_bShuttingDown = 1;
    app.SystemUpdate();
    EXPECT_EQ(app.m_updates, 0);
    s_bShuttingDown = 0;
    app.SystemUpdate();
    EXPECT_EQ(app.m_updates, 1);
}

// An application that counts its movie's set-up and clean-up.
class MovieApp : public CountingApp {
public:
    void SetupForMovie() override { ++m_setups; }
    void CleanupAfterMovie() override { ++m_cleanups; }

    int m_setups = 0;
    int m_cleanups = 0;
};

// Follows a movie from the request through its first update, its frames and its end, and checks
// that set-up and clean-up are each called once.
TEST_F(EngineFrameTest, AMoviePlaysUntilItsDeviceMovieFinishesAndIsCleanedUpOnce)
{
    std::vector<ResourceEntry> entries;
    ASSERT_TRUE(BuildDemoDiscEntries(entries).Ok());
    // A short intro of four frames, so that the frames drawn stay few.
    for (ResourceEntry& e : entries) {
        if (e.kind != "movies" || e.name != "intro") continue;
        ThpWriterMovie movie;
        movie.width = movie.height = 16;
        movie.frameRate = 25.0f;
        // The planes fit a 16 by 16 picture: 16 * 16 = 256 luma bytes, and two chroma planes at
        // half the size each way, 8 * 8 = 64 bytes.
        movie.frames.resize(4, ThpWriterFrame{std::vector<uint8_t>(256, 80), std::vector<uint8_t>(64, 128),
                                              std::vector<uint8_t>(64, 128), {}});
        ASSERT_TRUE(WriteThpMovie(movie, e.payload).Ok());
    }
    // The payload is replaced before the disc is built, since the movie is read back from the
    // built archive.
    BuildDisc(entries);
    // The loader starts before the movie manager that reads through it, and at the end the two
    // stop in the opposite order.
    ASSERT_TRUE(_pResLoader->Init());
    _movieman.Init("movies");
    StartFrames();
    MovieApp app;
    // PlayMovie only notes the request. The movie counts as starting but not playing until the
    // next SystemUpdate creates it.
    app.PlayMovie(EResourceManager::CalcId("intro"), 3, 4);
    EXPECT_TRUE(app.IsMovieStarting());
    EXPECT_FALSE(app.IsMoviePlaying());
    app.SystemUpdate();
    ASSERT_NE(app.m_pRMovie, nullptr);
    ASSERT_NE(app.m_pRMovie->m_pMovie, nullptr) << "the intro's video loads";
    const auto* const device = static_cast<const ENgcMovie*>(app.m_pRMovie->m_pMovie);
    EXPECT_EQ(device->m_MovieX, 3);
    EXPECT_EQ(device->m_MovieY, 4);
    // Four frames at 25 a second: eight retraces and a few more.
    int frames = 1;
    // The limit of 40 keeps a movie that never ends from hanging the test; the check after the
    // loop then fails instead.
    for (; frames < 40 && app.IsMoviePlaying(); ++frames) {
        EXPECT_EQ(app.m_cleanups, 0);
        app.SystemUpdate();
    }
    EXPECT_FALSE(app.IsMoviePlaying());
    // Four frames at 25 a second last 0.16 s, which is 8 retraces of 0.02 s, with one update to a
    // retrace.
    EXPECT_GE(frames, 8) << "the movie plays before it finishes";
    EXPECT_EQ(app.m_setups, 1);
    EXPECT_EQ(app.m_pRMovie, nullptr);
    EXPECT_EQ(app.m_cleanups, 1);
    EXPECT_FALSE(_movieman.IsLoaded(EResourceManager::CalcId("intro"))) << "released and, not cached, deleted";
    // One more update after the end must not run the clean-up again.
    app.SystemUpdate();
    EXPECT_EQ(app.m_cleanups, 1);
    _movieman.Shutdown();
    _pResLoader->Shutdown();
}

// A controller manager whose start fails.
class FailingControllers : public EControllerManager {
public:
    bool Init() override { return false; }
};

// Runs the whole of Main with one subsystem that refuses to start, then reads from the trace what
// was started and stopped around it.
TEST_F(EngineFrameTest, AFailingControllerStartKeepsTheGamesInitFromRunning)
{
    std::vector<ResourceEntry> entries;
    ASSERT_TRUE(BuildDemoDiscEntries(entries).Ok());
    BuildDisc(entries);
    FailingControllers controllers;
    EControllerManager* const consoles = _pCtrlMan;
    // Main reaches the controllers through this global. It must be put back before the local
    // object goes out of scope.
    _pCtrlMan = &controllers;
    CountingApp app;
    // Capturing begins before Main so that the first start-up lines are in it.
    TraceCapture trace;
    app.Main();
    EXPECT_EQ(app.m_inits, 0);
    EXPECT_EQ(app.m_updates, 0);
    // A game whose Init never ran is not shut down either.
    EXPECT_EQ(app.m_shutdowns, 0);
    EXPECT_FALSE(_pEngine->IsInitialized());

    // Called before the trace is taken, so that any line it writes is part of what is compared.
    _pEngine->ShutdownThreads(false);
    _pCtrlMan = consoles;
    const std::vector<std::string> lines = trace.Take();
    // The comparison is by position, so a kind started earlier or later fails as surely as a
    // missing one.
    const std::vector<std::string> started = {
        "\"shaders\"",           "\"textures\"",      "\"animations\"",    "\"models\"",
        "\"samples\"",           "\"characters\"",        "\"datasets\"",      "\"quickdatas\"",    "\"flashes\"",
        "\"effectsAttachments\"", "\"effectsEmitters\"", "\"effectsSequencers\"", "\"fonts\"",
        "\"orveltreesets\"",     "\"audiostreams\"",  "\"movies\"",        "\"binaries\"",
        "\"socialanimationsets\"", "\"ambientscores\"", "\"soundtrackdatas\"", "\"soundevents\"",
    };
    EXPECT_EQ(LinesAfter(lines, "EResourceManager: init "), started) << "the console's samples among them";
    // The same 21 kinds as above, but in an order of its own and not the reverse of the start:
    // models go before the shaders and textures, for example, though they also start after them.
    const std::vector<std::string> stopped = {
        "\"flashes\"",           "\"datasets\"",      "\"samples\"",       "\"audiostreams\"",  "\"quickdatas\"",
        "\"binaries\"",          "\"movies\"",        "\"animations\"",    "\"characters\"",
        "\"models\"",            "\"fonts\"",         "\"shaders\"",       "\"textures\"",
        "\"ambientscores\"",     "\"socialanimationsets\"", "\"soundtrackdatas\"", "\"soundevents\"",
        "\"effectsAttachments\"", "\"effectsEmitters\"", "\"effectsSequencers\"", "\"orveltreesets\"",
    };
    EXPECT_EQ(LinesAfter(lines, "EResourceManager: shutdown "), stopped);

    // The loader and the background thread first, the prefetcher last; at
    // shut-down the prefetcher first, then the kinds, then the two.
    std::vector<std::string> order;
    for (const std::string& line : lines) {
        // Each run of 21 kinds is reduced to a single mark, placed at its first name: shaders when
        // starting, flashes when stopping.
        if (line.rfind("EResourceManager: init \"shaders\"", 0) == 0) order.push_back("kinds");
        if (line.rfind("EResourceManager: shutdown \"flashes\"", 0) == 0) order.push_back("kinds");
        for (const char* service : {"EResourceLoader: ", "Background: ", "EResPrefetch: "}) {
            // Service lines are kept whole apart from the line end, so the text after the colon
            // tells a start from a stop.
            if (line.rfind(service, 0) == 0) order.push_back(line.substr(0, line.size() - 1));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"EResourceLoader: init", "Background: init", "kinds",
                                               "EResPrefetch: init", "EResPrefetch: shutdown", "kinds",
                                               "Background: shutdown", "EResourceLoader: shutdown"}));
}

TEST_F(EngineFrameTest, TheMemoryInformationNamesTheSystemHeapAndTheTwoRingsWithZeroFigures)
{
    using Get = void (EEngine::*)(EMemoryInfo&);
    const struct {
        Get get;
        const char* name;
        int32_t kind;
        uint32_t first;
    } cases[] = {
        {&EEngine::GetMemoryUseSystemInfo, "System Heap", 23, 1},
        {&EEngine::GetSystemHeapInfo, "System Heap", 23, 0},
        {&EEngine::GetDMARingMemoryUseInfo, "DMA Ring", 20, 0},
        {&EEngine::GetDMARingHeapInfo, "DMA Ring", 20, 0},
        {&EEngine::GetTextureRingMemoryUseInfo, "Texture Ring", 21, 0},
        {&EEngine::GetTextureRingHeapInfo, "Texture Ring", 21, 0},
    };
    for (const auto& c : cases) {
        EMemoryInfo info;
        // Every figure and the kind are filled with values that are not expected, so a getter that
        // leaves one unwritten is caught.
        info.kind = -1;
        for (uint32_t& figure : info.figures) figure = 0xDEAD;
        (_pEngine->*c.get)(info);
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.kind, c.kind) << c.name;
        // Figure 0 is checked apart from the rest because GetMemoryUseSystemInfo sets it to 1; the
        // other getters give 0.
        EXPECT_EQ(info.figures[0], c.first) << c.name;
        for (int i = 1; i < EMemoryInfo::kFigures; ++i) EXPECT_EQ(info.figures[i], 0u) << c.name << " figure " << i;
    }
}

TEST_F(EngineFrameTest, TheMathsConstantsAreTheIdentitiesTheZeroVectorAndTheUnitAxes)
{
    EMat4 id;
    id.Id();
    // Exact comparison is right here, since ones and zeros have exact float values.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(_mId.d[i], id.d[i]) << i;
    EXPECT_EQ(_qId.w, 1.0f);
    EXPECT_EQ(_qId.x + _qId.y + _qId.z, 0.0f);
    EXPECT_EQ(_vZero.x + _vZero.y + _vZero.z, 0.0f);
    const EVec3 axes[3] = {_X_AXIS, _Y_AXIS, _Z_AXIS};
    // The array must hold the axes in the order X, Y, Z, so that an index of 0 to 2 picks the
    // matching axis.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(_vAxes[i].x, axes[i].x) << i;
        EXPECT_EQ(_vAxes[i].y, axes[i].y) << i;
        EXPECT_EQ(_vAxes[i].z, axes[i].z) << i;
    }
}

}  // namespace
