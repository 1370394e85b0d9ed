// The simulator's clocks on the stepped console clock: the millisecond
// clock's first call, the counter's start and rate, the micro timer and the
// packed calendar stamp.
#include "common/engine/ngc/ENgcClockMan.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "target/game/simulator/utility/WexClock.h"
#include "target/game/simulator/utility/WexMicroTimer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// 2026-12-31 13:05:09 UTC: 9,861 days after the console's epoch.
constexpr int64_t kLastDayOf2026 = 9861;
// 46800 + 300 + 9 = 47109 seconds since midnight, the number expected in the stamp's low 17 bits.
constexpr int64_t kFivePastOne = 13 * 3600 + 5 * 60 + 9;

// Lends the global clock pointer a clock of its own and clears the counter's start on both sides
// of a test. Time moves when a test advances it, so readings can be compared exactly. The
// destructor body runs before the members go, so the pointer is null before the clock is
// destroyed.
class WexClockTest : public testing::Test {
protected:
    WexClockTest()
    {
        _pClockMan = &m_clockMan;
        ResetPerformanceCounterForTest();
    }
    ~WexClockTest() override
    {
        ResetPerformanceCounterForTest();
        _pClockMan = nullptr;
    }

    OSTestWorld m_world{24, OSSecondsToTicks(1000)};
    ENgcClockMan m_clockMan;
};

TEST_F(WexClockTest, TheFirstMillisecondReadingStartsTheClock)
{
    OSAdvanceLockstep(OSSecondsToTicks(5));
    // The five seconds before this call are not counted, as the first reading sets the zero point.
    EXPECT_EQ(timeGetTime(), 0u);
    OSAdvanceLockstep(OSSecondsToTicks(1));
    EXPECT_EQ(timeGetTime(), 1000u);
    OSAdvanceLockstep(OSMillisecondsToTicks(250));
    EXPECT_EQ(timeGetTime(), 1250u);

    int64_t counter = 0;
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    // 1.25 s * 16141.872 is 20177.34, cut to a whole count.
    EXPECT_EQ(counter, 20177) << "the counter shares the clock the first reading started";
}

TEST_F(WexClockTest, TheCounterRunsAtItsOwnRateFromItsFirstStart)
{
    int64_t counter = -1;
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_EQ(counter, 0) << "not started";

    InitPerformanceCounter();
    OSAdvanceLockstep(OSSecondsToTicks(1));
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_EQ(counter, 16141);
    // A restart would have brought the next reading back to 16141.
    InitPerformanceCounter();
    OSAdvanceLockstep(OSSecondsToTicks(1));
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_EQ(counter, 32283) << "a second start changes nothing; 2 x 16141.872";

    int64_t frequency = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // Dividing counts by this number overstates time slightly: 32283 / 16141 is about 2.00006 s
    // for 2 s.
    EXPECT_EQ(frequency, 16141) << "reported below the counter's true rate";
}

TEST_F(WexClockTest, MicroTimerBracketsWork)
{
    // Without this start the counter stays at 0 and both ends of the bracket would be equal.
    InitPerformanceCounter();
    WexMicroTimer timer;
    EXPECT_EQ(timer.mStart, 0);
    EXPECT_EQ(timer.mStop, 0);
    EXPECT_EQ(timer.mFrequency, 16141);
    EXPECT_FALSE(timer.mIsRunning);
    timer.Start();
    EXPECT_TRUE(timer.mIsRunning);
    OSAdvanceLockstep(OSSecondsToTicks(2));
    timer.Stop();
    EXPECT_FALSE(timer.mIsRunning);
    EXPECT_EQ(timer.mStop - timer.mStart, 32283);
}

TEST_F(WexClockTest, TimeDatePacksTheCalendar)
{
    OSSetTime(OSSecondsToTicks(kLastDayOf2026 * 86400 + kFivePastOne));
    const uint32_t stamp = GetTimeDate();
    // From the top: 6 bits of year, 4 of month, 5 of day, 17 of seconds. 2026 & 63 is 42, so the
    // year repeats after 64 years, and a stamp from 2048 sorts below one from 2047.
    EXPECT_EQ(stamp, 0xAAFEB805u);
    EXPECT_EQ(stamp & 0x1FFFFu, 47109u);
    EXPECT_EQ((stamp >> 17) & 31u, 31u);
    EXPECT_EQ((stamp >> 22) & 15u, 11u) << "December as the calendar counts it";
    EXPECT_EQ(stamp >> 26, 2026u & 63u);

    OSSetTime(0);
    EXPECT_EQ(GetTimeDate(), ((2000u & 63u) << 26) | (1u << 17)) << "the epoch, 2000-01-01: January is 0";
}

}  // namespace
