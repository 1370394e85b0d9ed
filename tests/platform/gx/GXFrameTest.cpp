// From the embedded buffer to a picture: a frame drawn, copied to an
// external buffer, shown at a retrace and written by the frame sink.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIFrameSink.h"
#include "tests/platform/gx/GXTestScene.h"
#include "tests/platform/os/ConsoleTest.h"
#include "tests/platform/os/HostFolder.h"
#include "tests/platform/vi/PngFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GXFrameTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        // The console is set up first and, in TearDown, taken down last, after the video output,
        // the frame sink and the graphics library that run on it.
        ConsoleTest::SetUp();
        GXTestSetUpScene();
        VISetFrameSinkForHost(1);
        VIInit();
        VISetBlack(false);
    }
    void TearDown() override
    {
        VIStopForHost();
        VISetFrameSinkForHost(0);
        GXResetForHost();
        ConsoleTest::TearDown();
    }
};

TEST_F(GXFrameTest, WhiteFrameCopiedAndShownIsAWhitePng)
{
    HostFolder folder;
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, {255, 255, 255, 255});
    std::vector<uint8_t> xfb(VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 2);
    // The buffer has 528 rows and the picture 512, so 8 are left out at the top and 8 at the
    // bottom.
    GXSetDispCopySrc(0, 8, 640, 512);
    GXSetDispCopyDst(640, 512);
    GXCopyDisp(xfb.data(), GX_TRUE);
    // The new buffer is staged here, committed by VIFlush and shown at a retrace, which the
    // fiftieth of a second below brings about. The sink is flushed before the picture is read, so
    // that the file is complete.
    VISetNextFrameBuffer(xfb.data());
    VIFlush();
    OSAdvanceLockstep(OS_TIMER_CLOCK / 50);
    VIFlushFrameSinkForHost();
    const PngImage png = ReadPng((folder.Root() / "frame00001.png").string());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 512u);
    uint32_t off = 0;
    // Counts channel values, not pixels. 254 passes too, which allows for rounding on the way
    // through luma and chroma.
    for (const uint8_t v : png.rgb) off += v < 254;
    EXPECT_EQ(off, 0u);
}

// The first frame draws over what the start-up leaves: a depth of 0 there
// would hide everything behind it.
TEST_F(GXFrameTest, StartUpLeavesTheEmbeddedBufferBlackAtTheFarDepth)
{
    // Spoils one pixel's colour and depth first, so the values read below must come from the
    // GXInit call.
    GXPokeARGB(3, 4, 0xFFFFFFFF);
    GXPokeZ(3, 4, 0);
    uint8_t fifo[64];
    ASSERT_NE(GXInit(fifo, sizeof fifo), nullptr);
    // Both start at values the checks reject, so a peek that stored nothing would fail.
    uint32_t color = 1;
    uint32_t z = 0;
    GXPeekARGB(3, 4, &color);
    GXPeekZ(3, 4, &z);
    EXPECT_EQ(color, 0u);
    EXPECT_EQ(z, 0xFFFFFFu);
}

int s_breakPoints = 0;
bool s_breakPointUnderLock = false;

void OnBreakPoint()
{
    ++s_breakPoints;
    const bool level = OSDisableInterrupts();
    s_breakPointUnderLock = level;
    // Puts back the level found on entry, so the callback leaves interrupts as they were.
    OSRestoreInterrupts(level);
}

TEST_F(GXFrameTest, ArmedBreakpointIsReachedAtOnceAndCallsBackAsAnInterrupt)
{
    // The counter outlives a test, so a repeated run has to start it from zero.
    s_breakPoints = 0;
    GXSetBreakPtCallback(OnBreakPoint);
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &read, &write);
    EXPECT_EQ(read, write) << "nothing waits in the FIFO";
    // Read and write pointers are equal, so a breakpoint at the write pointer is already reached
    // when it is armed.
    GXEnableBreakPt(write);
    OSAdvanceLockstep(1);
    EXPECT_EQ(s_breakPoints, 1);
    EXPECT_TRUE(s_breakPointUnderLock);
    GXDisableBreakPt();
    OSAdvanceLockstep(OS_TIMER_CLOCK / 50);
    EXPECT_EQ(s_breakPoints, 1) << "reached once per arming";
    GXSetBreakPtCallback(nullptr);
}

}  // namespace
