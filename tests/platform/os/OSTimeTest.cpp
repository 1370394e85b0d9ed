// The three clocks: tick counter, time base and calendar, real and lockstep.
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Each test starts on the stepped clock, where time moves only when told to, and resets the OS
// state again afterwards.
class OSTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSResetForTest();
        OSSetClockMode(OSClockMode::Lockstep);
    }
    void TearDown() override { OSResetForTest(); }
};

// One microsecond is 60.75 ticks, so 123,456 of them give exactly 7,499,952. A conversion that
// first rounded the rate to whole ticks would miss this.
TEST_F(OSTimeTest, TickRateIsAQuarterOfTheBusClock)
{
    EXPECT_EQ(OS_TIMER_CLOCK, 60'750'000);
    EXPECT_EQ(OSMillisecondsToTicks(10), 607'500);
    EXPECT_EQ(OSMicrosecondsToTicks(123'456), 7'499'952);
    EXPECT_EQ(OSTicksToMilliseconds(OSSecondsToTicks(3)), 3000);
}

TEST_F(OSTimeTest, TickCounterWrapsAt32BitsWithDeltasRightAcrossTheWrap)
{
    // Three seconds, or 182,250,000 ticks, before the 32-bit wrap. Stepping five seconds leaves
    // the counter at 121,500,000, below its earlier value, yet the unsigned difference is still
    // 303,750,000 ticks.
    const OSTime start = (OSTime(1) << 32) - OSSecondsToTicks(3);
    OSSetTime(start);
    const OSTick before = OSGetTick();
    EXPECT_EQ(before, uint32_t(start));
    ASSERT_TRUE(OSAdvanceLockstep(OSSecondsToTicks(5)));
    const OSTick after = OSGetTick();
    EXPECT_LT(after, before) << "the counter wrapped";
    EXPECT_EQ(OSDiffTick(after, before), uint32_t(OSSecondsToTicks(5)));
    EXPECT_EQ(OSGetTime(), start + OSSecondsToTicks(5)) << "the time base does not wrap";
}

TEST_F(OSTimeTest, LockstepClockStandsStillUntilStepped)
{
    OSSetTime(1234);
    EXPECT_EQ(OSGetTime(), 1234);
    EXPECT_EQ(OSGetTime(), 1234);
    ASSERT_TRUE(OSAdvanceLockstep(66));
    EXPECT_EQ(OSGetTime(), 1300);
}

// Months, weekdays and days of the year count from 0 and days of the month from 1, so month 1 with
// day 29 is 29 February, day 59 of the year.
struct CalendarCase {
    OSTime ticks;
    OSCalendarTime expected;  // sec, min, hour, mday, mon, year, wday, yday, msec, usec
};

TEST_F(OSTimeTest, CalendarTimeInUtcFromTheTimeBase)
{
    // The third case is the last second of 2000, a leap year, hence day 365. In 2100 the first of
    // March is day 59; a wrong leap day would make it 29 February. The tick before the epoch must
    // round down, giving 999 ms and 999 us of the previous second rather than zeros.
    const CalendarCase cases[] = {
        {0, {0, 0, 0, 1, 0, 2000, 6, 0, 0, 0}},  // the epoch, a Saturday
        {OSSecondsToTicks(762'527'109) + OSMicrosecondsToTicks(123'456), {9, 5, 13, 29, 1, 2024, 4, 59, 123, 456}},
        {OSSecondsToTicks(31'622'399) + OSMillisecondsToTicks(999), {59, 59, 23, 31, 11, 2000, 0, 365, 999, 0}},
        {OSSecondsToTicks(3'160'857'600), {0, 0, 0, 1, 2, 2100, 1, 59, 0, 0}},  // 2100 is no leap year
        {-1, {59, 59, 23, 31, 11, 1999, 5, 364, 999, 999}},                       // before the epoch
    };
    for (const CalendarCase& c : cases) {
        OSCalendarTime td{};
        OSTicksToCalendarTime(c.ticks, &td);
        const OSCalendarTime& e = c.expected;
        // Adds the tick value to any failure below, which shows which row of the table it came
        // from.
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(td.year, e.year);
        EXPECT_EQ(td.mon, e.mon);
        EXPECT_EQ(td.mday, e.mday);
        EXPECT_EQ(td.hour, e.hour);
        EXPECT_EQ(td.min, e.min);
        EXPECT_EQ(td.sec, e.sec);
        EXPECT_EQ(td.wday, e.wday);
        EXPECT_EQ(td.yday, e.yday);
        EXPECT_EQ(td.msec, e.msec);
        EXPECT_EQ(td.usec, e.usec);
    }
}

TEST_F(OSTimeTest, TimeZoneShiftsTheCalendar)
{
    // The offset is in seconds: an hour less moves the epoch's midnight to 23:00 on the last day
    // of 1999.
    OSSetTimeZoneOffset(-3600);
    OSCalendarTime td{};
    OSTicksToCalendarTime(0, &td);
    EXPECT_EQ(td.year, 1999);
    EXPECT_EQ(td.hour, 23);
    EXPECT_EQ(td.mday, 31);
}

TEST_F(OSTimeTest, RealTimeFollowsTheWallClockFromTheConsoleEpoch)
{
    OSSetClockMode(OSClockMode::RealTime);
    // The host counts seconds from 1970 and the time base from 2000; 946,684,800 seconds lie
    // between the two epochs.
    const int64_t hostSeconds = int64_t(std::time(nullptr)) - 946'684'800;
    const OSTime first = OSGetTime();
    EXPECT_NEAR(double(first / OS_TIMER_CLOCK), double(hostSeconds), 5.0);
    EXPECT_GE(OSGetTime(), first);
    EXPECT_FALSE(OSAdvanceLockstep(1)) << "only the stepped clock can be stepped";
}

// Runs in a process of its own (the thread-safe death-test style starts the
// program afresh), so the reading under test is the process's first.
TEST(OSTimeFirstReading, TheFirstRealTimeReadingOfAProcessCountsFromTheEpoch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit status: 1 if the reading is over five seconds off the
    // host clock, 2 if the second reading goes back or jumps by a second or more, 3 for both. Only
    // 0 passes.
    EXPECT_EXIT(
        {
            const OSTime first = OSGetTime();
            const OSTime second = OSGetTime();
            const int64_t hostSeconds = int64_t(std::time(nullptr)) - 946'684'800;
            const bool today = std::llabs(first / OS_TIMER_CLOCK - hostSeconds) <= 5;
            const bool steady = second >= first && second - first < OSSecondsToTicks(1);
            std::_Exit((today ? 0 : 1) | (steady ? 0 : 2));
        },
        testing::ExitedWithCode(0), "");
}

// The time base must carry over in both directions. It may not fall behind the value read before a
// switch, and the ten-second margin allows for the real time that passes during the test.
TEST_F(OSTimeTest, SwitchingModesKeepsTheTimeBase)
{
    OSSetTime(OSSecondsToTicks(1000));
    OSSetClockMode(OSClockMode::RealTime);
    const OSTime real = OSGetTime();
    EXPECT_GE(real, OSSecondsToTicks(1000));
    EXPECT_LT(real, OSSecondsToTicks(1010));
    OSSetClockMode(OSClockMode::Lockstep);
    EXPECT_GE(OSGetTime(), real);
    EXPECT_LT(OSGetTime(), OSSecondsToTicks(1010));
}

}  // namespace
