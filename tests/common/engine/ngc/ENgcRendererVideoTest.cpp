// The renderer's presentation: the frame end hands its buffer to the retrace
// once the breakpoint marks the copy done, the retrace shows it and counts
// the frame's retraces, and the watchdog shows a copy whose breakpoint never
// came, but only while one is pending.
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/gx/GX.h"
#include "tests/common/engine/ngc/RendererWorld.h"

#include <string>
#include <vector>

namespace {

class ENgcRendererVideoTest : public RendererWorld {
protected:
    void SetUp() override
    {
        RendererWorld::SetUp();
        ENgcRenderer::s_copyMutex.Create(1, 1);
        m_event.Create(2, 0);
        m_command.pEvent = &m_event;
    }
    void TearDown() override
    {
        ENgcRenderer::ResetForTest();
        RendererWorld::TearDown();
    }

    // The frame's end, and the processor passing its copy's breakpoint.
    void EndFrameReached()
    {
        rend->EndFrame(&m_command);
        ENgcRenderer::BreakPtCallback();
    }
    // Whether the frame event was signalled since the last look.
    bool Signalled() { return m_event.Acquire(0); }
    void Retraces(uint32_t from, uint32_t to)
    {
        for (uint32_t n = from; n <= to; ++n) {
            ENgcRenderer::VIPreRetraceCallback(n);
            CheckRenderFIFOError();
        }
    }

    ESemaphore m_event;
    ENgcRendCommand m_command;
};

TEST_F(ENgcRendererVideoTest, TheModeIsPalWithItsWindowAndPitchesArePaddedTo16Pixels)
{
    EXPECT_EQ(_tvHZ, 50);
    EXPECT_EQ(ENgcRenderer::FrameBufferPitch(640), 1280u);
    EXPECT_EQ(ENgcRenderer::FrameBufferPitch(650), 1312u);
}

TEST_F(ENgcRendererVideoTest, AFrameShownTwoRetracesAfterTheLastCountsTwoRetracesAt25Fps)
{
    EndFrameReached();
    Retraces(1, 1);
    EXPECT_TRUE(Signalled());
    EndFrameReached();
    Retraces(2, 2);
    EXPECT_EQ(_d_retraces, 1);
    EXPECT_EQ(_fps, 50);
    EXPECT_TRUE(Signalled());
    Retraces(3, 3);
    EndFrameReached();
    Retraces(4, 4);
    EXPECT_TRUE(Signalled());
    EXPECT_EQ(_d_retraces, 2);
    EXPECT_EQ(_fps, 25);
}

TEST_F(ENgcRendererVideoTest, ARetraceCountNotAboveTheLastSwapDoesNotSwapButClearsTheMissedCount)
{
    EndFrameReached();
    Retraces(5, 5);
    ASSERT_TRUE(Signalled());
    Retraces(6, 8);
    EXPECT_EQ(ENgcRenderer::s_missedVBlanks, 3);
    EndFrameReached();
    ENgcRenderer::VIPreRetraceCallback(5);
    EXPECT_FALSE(Signalled()) << "not after the last swap";
    EXPECT_TRUE(ENgcRenderer::s_frameAvailable);
    EXPECT_EQ(ENgcRenderer::s_missedVBlanks, 0);
    ENgcRenderer::VIPreRetraceCallback(9);
    EXPECT_TRUE(Signalled());
}

TEST_F(ENgcRendererVideoTest, AHeldBreakpointIsShownAtTheFirstRetraceAfter61Missed)
{
    EndFrameReached();
    Retraces(1, 1);
    ASSERT_TRUE(Signalled());
    // The processor never reaches this frame's breakpoint.
    uint8_t* const pending = rend->m_xFrameBuffer;
    rend->EndFrame(&m_command);
    Retraces(2, 61);
    EXPECT_FALSE(Signalled()) << "60 missed";
    Retraces(62, 62);
    EXPECT_FALSE(Signalled()) << "61 missed: the watchdog marks the copy available";
    EXPECT_TRUE(ENgcRenderer::s_frameAvailable);
    Retraces(63, 63);
    EXPECT_TRUE(Signalled());
    EXPECT_EQ(ENgcRenderer::s_frameXfb, pending);
}

TEST_F(ENgcRendererVideoTest, IdleRetracesWithNoCopyPendingSignalNothing)
{
    EndFrameReached();
    Retraces(1, 1);
    ASSERT_TRUE(Signalled());
    Retraces(2, 101);
    EXPECT_FALSE(Signalled());
    EXPECT_FALSE(ENgcRenderer::s_frameAvailable);
    EXPECT_TRUE(ENgcRenderer::s_copyMutex.Acquire(0)) << "the copy lock is free, not released twice";
    EXPECT_FALSE(ENgcRenderer::s_copyMutex.Acquire(0));
}

// Each allocation the start-up makes refused in turn: the half-size frame
// copy (which it does without), each frame buffer, the command FIFO.
TEST_F(ENgcRendererVideoTest, ARefusedAllocationFailsTheVideoStartUpWithOneMessage)
{
    for (int32_t served = 0; served < 4; ++served) {
        SCOPED_TRACE(served);
        ENgcRenderer::ResetForTest();
        std::vector<std::string> lines;
        SetDbgTraceCapture([](const char* text, int length, void* user) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(text, length);
        }, &lines);
        OvHeap::FailWrappersAfterForTest(served);
        int width = 0;
        int height = 0;
        const bool started = rend->InitVideo(width, height);
        OvHeap::FailWrappersAfterForTest(-1);
        SetDbgTraceCapture(nullptr, nullptr);
        EXPECT_FALSE(started);
        EXPECT_FALSE(rend->IsInitialized());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("InitVideo"), std::string::npos) << lines[0];
    }
}

}  // namespace
