// ESleep: the caller blocks for its time on the clock while others run.
#include "common/base/core/ESleep.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

namespace {

using ESleepTest = ConsoleTest;

TEST_F(ESleepTest, SleepsExactlyItsTimeOnTheSteppedClock)
{
    ESleep sleep;
    // Zero is included: it must return without moving the clock. Equality holds for 2500 ms too,
    // so no rounding to ticks builds up.
    for (unsigned ms : {10u, 0u, 1u, 2500u}) {
        const OSTime before = OSGetTime();
        sleep.Sleep(ms);
        EXPECT_EQ(OSGetTime() - before, OSMillisecondsToTicks(ms)) << ms << " ms";
    }
}

TEST_F(ESleepTest, OtherThreadsRunWhileTheCallerSleeps)
{
    ConsoleThread other(20, Logger("other ran"));
    other.Resume();
    ESleep sleep;
    sleep.Sleep(10);
    EXPECT_EQ(m_log, (Log{"other ran"}));
}

TEST_F(ESleepTest, SleepsAtLeastItsTimeOnTheRealClock)
{
    OSSetClockMode(OSClockMode::RealTime);
    ESleep sleep;
    const OSTime before = OSGetTime();
    sleep.Sleep(10);
    // Only a lower bound holds here, since a thread on a real clock may be woken late but must not
    // return early.
    EXPECT_GE(OSGetTime() - before, OSMillisecondsToTicks(10));
}

}  // namespace
