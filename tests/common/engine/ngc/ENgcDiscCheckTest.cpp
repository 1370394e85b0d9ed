// The disc-error screen: an error status freezes the game's threads and
// draws its message once into the frame buffer on screen; a clearing status
// puts the game back; the statuses in between change nothing. While the
// error shows, the drive is probed and the home-button menu asked to draw,
// once a tick.
#include "common/engine/ngc/XOSFont.h"
#include "platform/vi/VIFrameSink.h"
#include "tests/common/engine/ngc/ConsoleResetWorld.h"
#include "tests/platform/os/HostFolder.h"
#include "tests/platform/vi/PngFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kGamePriority = 24;

// At file scope because the status callback is a lambda without captures, which can reach only
// statics. SetUp clears it, so a test sees only its own statuses.
std::vector<int32_t> s_statuses;
int s_countedRetraces = 0;

void CountRetrace(uint32_t) { ++s_countedRetraces; }

// A game thread that records each wake.
struct GameThread {
    OSThread thread;
    OSSemaphore wake;
    int runs = 0;

    // Each signal of the semaphore lets the loop run once. The loop has no exit, so the thread
    // lasts until TearDown cancels it.
    static void* Main(void* param)
    {
        auto* const self = static_cast<GameThread*>(param);
        for (;;) {
            OSWaitSemaphore(&self->wake);
            ++self->runs;
        }
    }
};

class ENgcDiscCheckTest : public ConsoleResetWorld {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the engine and the renderer are used just below.
        ConsoleResetWorld::SetUp();
        s_statuses.clear();
        s_countedRetraces = 0;
        static_cast<ENgcEngine*>(_pEngine)->statusCallback = [](int32_t status) { s_statuses.push_back(status); };
        int width = 0;
        int height = 0;
        ASSERT_TRUE(_pNgcRend->InitVideo(width, height));
        // The width matters beyond this check: Expected and the row arithmetic in the tests use
        // 640 pixels as the length of a line.
        ASSERT_EQ(width, 640);
        // Stands in for the game's own retrace callback; RetracesReachTheGame watches its counter
        // to tell whether it is still installed.
        VISetPreRetraceCallback(CountRetrace);
        // Starts at zero so that the thread blocks on its first wait, and is set up before the
        // thread can run and touch it.
        OSInitSemaphore(&m_game.wake, 0);
        ASSERT_TRUE(OSCreateThread(&m_game.thread, GameThread::Main, &m_game, nullptr, 0, kGamePriority, 0));
        // A created thread stays suspended until it is resumed. The short run after this lets it
        // reach its wait, so the first GameRuns measures a wake and not the start.
        OSResumeThread(&m_game.thread);
        RunFor(10 * kOneMs);
    }
    void TearDown() override
    {
        // The thread lives inside the fixture and waits on a semaphore there, so it must be gone
        // before the fixture is torn down.
        OSCancelThread(&m_game.thread);
        ConsoleResetWorld::TearDown();
    }

    // Whether the game thread runs when woken.
    bool GameRuns()
    {
        const int before = m_game.runs;
        // A signal given while the threads are frozen stays in the semaphore's count, so a thawed
        // thread may run more than once for one call. That is why the result asks for more runs,
        // not for exactly one more.
        OSSignalSemaphore(&m_game.wake);
        RunFor(20 * kOneMs);
        return m_game.runs > before;
    }

    bool RetracesReachTheGame()
    {
        const int before = s_countedRetraces;
        // At 50 or 60 retraces a second, 60 ms spans about three, so an installed callback has
        // time to be called.
        RunFor(60 * kOneMs);
        return s_countedRetraces > before;
    }

    // Returns a copy, so a picture taken earlier can be compared after the engine has had the
    // chance to draw again. The video must be up, or there is no buffer to copy.
    std::vector<uint8_t> Picture() const
    {
        const uint8_t* const xfb = _pNgcRend->GetExternalFrameBuffer();
        return std::vector<uint8_t>(xfb, xfb + _pNgcRend->m_xFBSize);
    }

    // The message drawn as the screen should show it, into a buffer of our own.
    std::vector<uint8_t> Expected(const char16_t* message) const
    {
        // The tests call this while the error is showing: clearing the error unloads the font, as
        // BusyOrCoverClosedPutsTheGameBack checks.
        std::vector<uint8_t> picture(_pNgcRend->m_xFBSize);
        uint8_t* const shown = _pNgcRend->GetExternalFrameBuffer();
        XOSFontSetXFB(picture.data(), 640, uint32_t(picture.size()));
        XOSFontClearScreen();
        int32_t widest = 0;
        int32_t longest = 0;
        XOSFontGetStringLineSize(message, &widest, &longest);
        // Centred by the widest line: a widest line of 400 would start at (640 - 400) / 2 = 120.
        XOSFontDrawString((640 - widest) / 2, 180, message);
        // The font draws into one global target, so it is pointed back at the buffer on screen.
        // Otherwise later drawing by the engine would go to a vector that the caller may already
        // have freed.
        XOSFontSetXFB(shown, 640, _pNgcRend->m_xFBSize);
        return picture;
    }

    GameThread m_game;
};

TEST_F(ENgcDiscCheckTest, AnOpenCoverDrawsItsMessageOnceOverAFrozenGame)
{
    ASSERT_TRUE(GameRuns());
    ASSERT_TRUE(RetracesReachTheGame());
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    RunFor(60 * kOneMs);
    ASSERT_EQ(s_DiskError, 1);
    EXPECT_EQ(gNumDiskErrors, 1);
    EXPECT_EQ(s_statuses, std::vector<int32_t>{DVD_STATE_COVER_OPEN});
    EXPECT_FALSE(GameRuns()) << "the game's threads are frozen";
    EXPECT_FALSE(RetracesReachTheGame()) << "the game's retrace callbacks are set aside";
    EXPECT_EQ(VIGetFrameBufferForHost(), _pNgcRend->GetExternalFrameBuffer());

    const std::vector<uint8_t> picture = Picture();
    EXPECT_EQ(picture, Expected(ENgcGetDVDErrorString(DVD_STATE_COVER_OPEN)))
        << "the cover-open text, centred, from line 180";
    bool litAbove = false;
    bool litBelow = false;
    // A pixel takes two bytes with its luminance first, and 0x10 is black, so only the even bytes
    // are looked at. The row is at / 2 / 640: byte 230400 is pixel 115200, the first of row 180,
    // and counts as below.
    for (uint32_t at = 0; at < picture.size(); at += 2) {
        if (picture[at] == 0x10) continue;
        (at / 2 / 640 < 180 ? litAbove : litBelow) = true;
    }
    EXPECT_FALSE(litAbove);
    EXPECT_TRUE(litBelow);

    // A second error status while one is showing: it is not drawn, not counted and not passed to
    // the status callback.
    DVDSetDriveStatusForTest(DVD_STATE_NO_DISC);
    RunFor(60 * kOneMs);
    EXPECT_EQ(Picture(), picture) << "removing the disc keeps the cover-open text";
    EXPECT_EQ(gNumDiskErrors, 1);
    EXPECT_EQ(s_statuses.size(), 1u);
}

TEST_F(ENgcDiscCheckTest, TheCoverOpenScreenBecomesAPictureLitOnlyInItsMessageRows)
{
    HostFolder folder;
    VISetFrameSinkForHost(1);
    ASSERT_TRUE(GameRuns());
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    RunFor(60 * kOneMs);
    ASSERT_EQ(s_DiskError, 1);
    // The flush comes before the frame count is read and the file is opened, so that the picture
    // looked for has been written.
    VIFlushFrameSinkForHost();
    const uint32_t shown = VIGetFramesShownForHost();
    VISetFrameSinkForHost(0);
    char name[32];
    // The number is padded to five digits, so frame 7 is frame00007.png. Even a ten-digit number
    // fits in the 32 bytes.
    std::snprintf(name, sizeof name, "frame%05u.png", shown);
    const PngImage png = ReadPng((folder.Root() / name).string());
    ASSERT_TRUE(png.ok) << name;
    ASSERT_EQ(png.height, 512u);

    const std::vector<uint8_t> expected = Expected(ENgcGetDVDErrorString(DVD_STATE_COVER_OPEN));
    uint32_t litRows = 0;
    for (uint32_t y = 0; y < png.height; ++y) {
        bool messageRow = false;
        bool litRow = false;
        for (uint32_t x = 0; x < png.width; ++x) {
            // Compared by whole rows, not by pixels: a row must be lit in the picture exactly when
            // the expected buffer has a pixel other than black in it. Colour values up to 1 still
            // pass as black, which leaves room for rounding in the conversion to RGB.
            messageRow = messageRow || expected[(size_t(y) * 640 + x) * 2] != 0x10;
            const uint8_t* rgb = png.At(x, y);
            litRow = litRow || rgb[0] > 1 || rgb[1] > 1 || rgb[2] > 1;
        }
        EXPECT_EQ(litRow, messageRow) << "row " << y;
        litRows += litRow;
    }
    // Two pictures that are black throughout would agree in each row, so some lit rows are
    // required too.
    EXPECT_GT(litRows, 8u);
}

TEST_F(ENgcDiscCheckTest, BusyOrCoverClosedPutsTheGameBack)
{
    // Both clearing statuses run in one test, each after a fresh error, so the second pass also
    // shows that an error can come back after the game was restored.
    for (const int32_t clearing : {DVD_STATE_BUSY, DVD_STATE_COVER_CLOSED}) {
        SCOPED_TRACE(clearing);
        DVDSetDriveStatusForTest(DVD_STATE_WRONG_DISC);
        RunFor(60 * kOneMs);
        ASSERT_EQ(s_DiskError, 1);
        DVDSetDriveStatusForTest(clearing);
        RunFor(20 * kOneMs);
        EXPECT_EQ(s_DiskError, 0);
        EXPECT_FALSE(OSIsSchedulerFrozen());
        EXPECT_FALSE(XOSFontIsLoaded());
        EXPECT_TRUE(GameRuns());
        EXPECT_TRUE(RetracesReachTheGame()) << "the game's retrace callback is back";
    }
    // One for each pass: clearing an error does not take it off the count.
    EXPECT_EQ(gNumDiskErrors, 2);
}

TEST_F(ENgcDiscCheckTest, IdleWaitingAndPausingChangeNothing)
{
    // The pass without an error has to come first, since nothing here clears the error that the
    // second pass raises.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        if (shown) {
            DVDSetDriveStatusForTest(DVD_STATE_RETRY);
            RunFor(60 * kOneMs);
        }
        // Taken after the error has been drawn, so the three statuses are measured against the
        // finished screen, or against the untouched one in the first pass.
        const std::vector<uint8_t> picture = Picture();
        for (const int32_t status : {DVD_STATE_IDLE, DVD_STATE_WAITING, DVD_STATE_PAUSING}) {
            DVDSetDriveStatusForTest(status);
            RunFor(30 * kOneMs);
            EXPECT_EQ(s_DiskError, shown ? 1 : 0) << status;
            EXPECT_EQ(Picture(), picture) << status;
        }
        EXPECT_EQ(gNumDiskErrors, shown ? 1 : 0);
    }
}

TEST_F(ENgcDiscCheckTest, WhileTheErrorShowsTheDriveIsProbedAndTheMenuAskedOnceATick)
{
    static int s_updates;
    // The static is there for the captureless lambda and outlives the test, so it is reset in case
    // the test is run again in the same process.
    s_updates = 0;
    // Answers true on each second call, so that half the checks lead to a drawing and the flushes
    // can be told apart from the checks.
    ENgcSetDiskEjectUpdate([] { return ++s_updates % 2 == 0; });
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    RunFor(60 * kOneMs);
    // The counts are taken once the error is up, so the work of showing it is left out of the 100
    // ms measured below.
    const uint32_t probes = ENgcGetProbeReadsForTest();
    const int updates = s_updates;
    const uint32_t flushes = VIGetFlushCountForHost();
    RunFor(100 * kOneMs);
    EXPECT_GE(s_updates - updates, 9) << "one check each 10-ms tick";
    EXPECT_LE(s_updates - updates, 11) << "not a loop without a wait";
    EXPECT_GE(ENgcGetProbeReadsForTest() - probes, 9u);
    // The number of even values the counter passed through: from 5 to 15 it is 7 - 2 = 5, for 6,
    // 8, 10, 12 and 14. Halving the difference would be off by one for some starting values.
    const uint32_t drawn = uint32_t(s_updates / 2 - updates / 2);
    EXPECT_EQ(VIGetFlushCountForHost() - flushes, drawn) << "the error picture is shown again after each drawing";
}

TEST_F(ENgcDiscCheckTest, AnErrorBeforeTheVideoIsUpSetsItUpFirst)
{
    // SetUp has already brought the video up, so it is dropped here to get the state before
    // InitVideo.
    ENgcRenderer::ResetForTest();
    ASSERT_EQ(_pNgcRend->GetExternalFrameBuffer(), nullptr);
    DVDSetDriveStatusForTest(DVD_STATE_NO_DISC);
    RunFor(60 * kOneMs);
    ASSERT_NE(_pNgcRend->GetExternalFrameBuffer(), nullptr);
    EXPECT_EQ(Picture(), Expected(ENgcGetDVDErrorString(DVD_STATE_NO_DISC)));
}

}  // namespace
