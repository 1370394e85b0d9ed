// The retrace on the stepped clock: its rhythm, its callbacks, the threads
// that wait for it, and the frame buffer it shows.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr OSTime kPeriod = OS_TIMER_CLOCK / 50;

// What the callbacks record. The lock flag starts true and is only ever and-ed, so a single call
// without the lock leaves it false.
struct Seen {
    std::vector<uint32_t> pre;
    std::vector<uint32_t> post;
    std::vector<OSTime> preAt;
    bool underInterruptLock = true;
};
// The callbacks are plain functions and cannot capture the fixture, so they reach the running
// test's record through this pointer.
Seen* s_seen = nullptr;

void OnPre(uint32_t count)
{
    s_seen->pre.push_back(count);
    s_seen->preAt.push_back(OSGetTime());
    // Owning the interrupt lock already, the handler is told so.
    const bool level = OSDisableInterrupts();
    s_seen->underInterruptLock = s_seen->underInterruptLock && level;
    OSRestoreInterrupts(level);
}

void OnPost(uint32_t count) { s_seen->post.push_back(count); }

class VITest : public ConsoleTest {
protected:
    // Every test has its own fixture object, so the pointer is set again here before a callback
    // can run.
    VITest() { s_seen = &m_seen; }
    void TearDown() override
    {
        VIStopForHost();
        ConsoleTest::TearDown();
    }

    Seen m_seen;
};

TEST_F(VITest, FiftyRetracesASecondEachCountedToItsCallbacks)
{
    const OSTime start = OSGetTime();
    VIInit();
    VISetPreRetraceCallback(OnPre);
    EXPECT_EQ(VISetPostRetraceCallback(OnPost), nullptr);
    OSAdvanceLockstep(OSSecondsToTicks(1));
    EXPECT_EQ(VIGetRetraceCount(), 50u);
    ASSERT_EQ(m_seen.pre.size(), 50u);
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(m_seen.pre[i], i + 1);
        // The first retrace comes one full period after VIInit, not at once. The fiftieth falls
        // exactly on the end of the second, and the advance includes it.
        EXPECT_EQ(m_seen.preAt[i], start + OSTime(i + 1) * kPeriod) << "retrace " << i + 1;
    }
    EXPECT_EQ(m_seen.post, m_seen.pre);
    EXPECT_TRUE(m_seen.underInterruptLock);
    // Setting a callback returns the one it replaces, which is why the first post callback gave
    // null and this gives OnPre.
    EXPECT_EQ(VISetPreRetraceCallback(nullptr), OnPre);
}

TEST_F(VITest, ASecondInitKeepsTheRhythm)
{
    VIInit();
    OSAdvanceLockstep(kPeriod / 2);
    VIInit();
    OSAdvanceLockstep(kPeriod / 2);
    // The two half periods add up to one retrace counted from the first init. Had the second init
    // restarted the rhythm, the retrace would be due at one and a half periods and the count would
    // still be 0.
    EXPECT_EQ(VIGetRetraceCount(), 1u) << "the retrace was not restarted";
}

TEST_F(VITest, AWaitingThreadWakesAtTheNextRetrace)
{
    VIInit();
    OSAdvanceLockstep(kPeriod / 4);
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 1u);
    EXPECT_EQ(OSGetTime(), kPeriod) << "the clock stepped straight to the retrace";
    VIWaitForRetrace();
    EXPECT_EQ(VIGetRetraceCount(), 2u);
}

TEST_F(VITest, EveryWaiterOfARetraceWakes)
{
    VIInit();
    int woken = 0;
    ConsoleThread a(kTestPriority + 1, [&] {
        VIWaitForRetrace();
        ++woken;
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread b(kTestPriority + 1, [&] {
        VIWaitForRetrace();
        ++woken;
        OSSignalSemaphore(&m_done);
    });
    a.Resume();
    b.Resume();
    LetOthersRun();
    // Zero says something only once both threads have had the chance to reach their wait, so the
    // others run first.
    EXPECT_EQ(woken, 0);
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(woken, 2);
    // Both waiters were released by the same retrace; waking one at a time would have taken two.
    EXPECT_EQ(VIGetRetraceCount(), 1u);
}

TEST_F(VITest, WithoutARetraceAWaitReturnsAtOnceAndStoppingReleasesWaiters)
{
    VIWaitForRetrace();
    EXPECT_EQ(OSGetTime(), 0) << "no retrace runs, so none is waited for";
    EXPECT_FALSE(VIIsRetraceRunningForHost());

    VIInit();
    ASSERT_TRUE(VIIsRetraceRunningForHost());
    ConsoleThread waiter(kTestPriority - 1, [&] {
        VIWaitForRetrace();
        OSSignalSemaphore(&m_done);
    });
    waiter.Resume();
    VIStopForHost();
    // The waiter signals only after its wait returns, and the count of 0 below shows that no
    // retrace came to end it.
    EXPECT_TRUE(AwaitDone(1));
    EXPECT_EQ(VIGetRetraceCount(), 0u);
    OSAdvanceLockstep(kPeriod * 3);
    EXPECT_EQ(VIGetRetraceCount(), 0u) << "stopped";
}

TEST_F(VITest, AFlushedFrameBufferIsShownFromTheNextRetrace)
{
    // Only the addresses are compared, so the buffers need not hold a picture.
    uint8_t first[32];
    uint8_t second[32];
    VIInit();
    EXPECT_TRUE(VIIsBlackForHost()) << "black until told otherwise";
    VISetNextFrameBuffer(first);
    VISetBlack(false);
    // A whole retrace passes with the settings made but not flushed, to show that the retrace
    // alone does not take them up.
    OSAdvanceLockstep(kPeriod);
    EXPECT_EQ(VIGetFrameBufferForHost(), nullptr) << "nothing changes before a flush";
    VIFlush();
    EXPECT_EQ(VIGetFrameBufferForHost(), nullptr) << "a flushed setting waits for the retrace";
    OSAdvanceLockstep(kPeriod);
    EXPECT_EQ(VIGetFrameBufferForHost(), first);
    EXPECT_FALSE(VIIsBlackForHost());
    VISetNextFrameBuffer(second);
    VISetBlack(true);
    VIFlush();
    OSAdvanceLockstep(kPeriod);
    EXPECT_EQ(VIGetFrameBufferForHost(), second);
    EXPECT_TRUE(VIIsBlackForHost());
    // Flushes are counted, not settings: four settings went out in two flushes.
    EXPECT_EQ(VIGetFlushCountForHost(), 2u);
}

// A frame flushed every other retrace: the retraces between show the last
// frame again, and each wait for a retrace is counted.
TEST_F(VITest, RetracesWithoutANewFrameAreCountedAsRepeats)
{
    uint8_t frame[32];
    VIInit();
    VISetNextFrameBuffer(frame);
    // Each round is one flush and two retraces: the first shows the frame, the second repeats it.
    // Five rounds give 5 shown and 5 repeated, and the two waits below add a repeat each, making
    // 7. Flushing the same buffer again still counts as a new frame.
    for (int i = 0; i < 5; ++i) {
        VIFlush();
        OSAdvanceLockstep(kPeriod * 2);
    }
    VIWaitForRetrace();
    VIWaitForRetrace();
    // Read before the stop, which clears these counts.
    const VIFramePacing pacing = VIGetFramePacingForHost();
    EXPECT_EQ(pacing.shown, 5u);
    EXPECT_EQ(pacing.repeated, 7u) << "five between the flushes, two waited for";
    EXPECT_EQ(pacing.missed, 0u) << "the stepped clock is never late";
    EXPECT_EQ(pacing.waits, 2u);
    VIStopForHost();
    EXPECT_EQ(VIGetFramePacingForHost().shown, 0u) << "stopping starts the count again";
}

}  // namespace
