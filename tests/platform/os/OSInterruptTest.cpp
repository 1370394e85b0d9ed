// The interrupt lock: its levels, its exclusion, and handlers under it.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using OSInterruptTest = ConsoleTest;

// Both calls return the level found on entry. The inner level is true, so restoring it keeps the
// lock; the outer one is false, so restoring it releases the lock at once, without counting the
// disables in between.
TEST_F(OSInterruptTest, NestedDisableAndRestoreReturnThePreviousLevel)
{
    const bool outer = OSDisableInterrupts();
    EXPECT_FALSE(outer) << "not owned before";
    const bool inner = OSDisableInterrupts();
    EXPECT_TRUE(inner) << "already owned";
    EXPECT_TRUE(OSRestoreInterrupts(inner));
    EXPECT_TRUE(OSDisableInterrupts()) << "the inner restore kept it";
    EXPECT_TRUE(OSRestoreInterrupts(outer));
    EXPECT_FALSE(OSDisableInterrupts()) << "the outer restore released it";
    EXPECT_TRUE(OSEnableInterrupts());
    EXPECT_FALSE(OSEnableInterrupts()) << "nothing left to release";
    EXPECT_FALSE(OSRestoreInterrupts(false));
}

TEST_F(OSInterruptTest, AnotherThreadWaitsWhileTheLockIsOwned)
{
    const bool level = OSDisableInterrupts();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        const bool otherLevel = OSDisableInterrupts();
        entered = true;
        OSRestoreInterrupts(otherLevel);
    });
    // Gives the other thread time to reach its disable call, which must block there until the
    // restore below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    OSRestoreInterrupts(level);
    other.join();
    EXPECT_TRUE(entered);
}

// Passed to the handler through the alarm's tag as an address, so the probe must stay alive until
// the alarm has fired.
struct HandlerProbe {
    OSSemaphore* wake;
    std::atomic<bool> ranUnderLock{false};
};

void ProbeHandler(OSAlarm* alarm, OSContext*)
{
    auto* const probe = reinterpret_cast<HandlerProbe*>(OSGetAlarmTag(alarm));
    // Disabling reports whether the lock was already owned, which is how the handler learns that
    // it was entered under it.
    const bool level = OSDisableInterrupts();
    // Stored before the signal, since the signal lets the test thread go on and read it.
    probe->ranUnderLock = level;
    OSRestoreInterrupts(level);
    OSSignalSemaphore(probe->wake);
}

// Runs the handler tests once per clock mode, because an alarm must find the lock held whether
// time is stepped or real.
class OSInterruptModeTest : public ConsoleTest, public ::testing::WithParamInterface<OSClockMode> {
};

TEST_P(OSInterruptModeTest, AHandlerRunsUnderTheLock)
{
    OSSetClockMode(GetParam());
    HandlerProbe probe{&m_done};
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&probe));
    OSSetAlarm(&alarm, OSMillisecondsToTicks(1), ProbeHandler);
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_TRUE(probe.ranUnderLock);
}

TEST_P(OSInterruptModeTest, AThreadWaitingWhileItOwnsTheLockDoesNotBlockAHandler)
{
    OSSetClockMode(GetParam());
    HandlerProbe probe{&m_done};
    OSAlarm alarm;
    OSCreateAlarm(&alarm);
    OSSetAlarmTag(&alarm, reinterpret_cast<uintptr_t>(&probe));

    // Taken before the alarm is set, so the handler can only get the lock if the wait below gives
    // it up. A wait that kept it would stall until its limit.
    const bool level = OSDisableInterrupts();
    OSSetAlarm(&alarm, OSMillisecondsToTicks(1), ProbeHandler);
    ASSERT_TRUE(AwaitDone(1)) << "the handler never got the lock";
    EXPECT_TRUE(probe.ranUnderLock);
    EXPECT_TRUE(OSDisableInterrupts()) << "the waiter took the lock back before returning";
    OSRestoreInterrupts(level);
}

INSTANTIATE_TEST_SUITE_P(BothClocks, OSInterruptModeTest,
                         ::testing::Values(OSClockMode::Lockstep, OSClockMode::RealTime),
                         [](const auto& info) { return info.param == OSClockMode::Lockstep ? "Lockstep" : "RealTime"; });

// The lock belongs to the thread that runs. When the test thread blocks in its wait, the other
// console thread must find the interrupts enabled, and the test thread must own the lock again
// when it resumes.
TEST_F(OSInterruptTest, AThreadThatLosesTheTokenGivesTheLockToTheNextOne)
{
    bool otherSawItFree = false;
    ConsoleThread other(10, [&] {
        // A false return means that the lock was free on entry.
        otherSawItFree = !OSDisableInterrupts();
        OSEnableInterrupts();
        OSSignalSemaphore(&m_done);
    });
    const bool level = OSDisableInterrupts();
    other.Resume();
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_TRUE(otherSawItFree);
    EXPECT_TRUE(OSDisableInterrupts()) << "owned again once the token came back";
    OSRestoreInterrupts(level);
}

// Released early, the lock would let a console thread run beside the rest
// of the handler, and the handler's return would then take it from that thread.
TEST(OSInterruptDeathTest, AHandlerThatReleasesTheLockStopsTheProgram)
{
    // This style starts the program afresh for the death test, so the child does not inherit a
    // process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The alarm is due after one tick and the clock is stepped by one tick, so the handler runs
    // inside the statement and its enable call must end the child with the message below.
    EXPECT_DEATH(
        {
            OSTestWorld world(kTestPriority);
            OSAlarm alarm;
            OSCreateAlarm(&alarm);
            OSSetAlarm(&alarm, 1, [](OSAlarm*, OSContext*) { OSEnableInterrupts(); });
            OSAdvanceLockstep(1);
        },
        "an interrupt handler must not release the interrupt lock");
}

}  // namespace
