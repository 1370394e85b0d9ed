/*
 * Turns host clocks into console time-base ticks and calendar fields. A reading in real time is
 * the ticks elapsed on the monotonic clock plus a stored offset; in lockstep it is one stored
 * value. Setting the time therefore rewrites either that offset or that value, depending on the
 * mode. Both, with the mode and the zone offset, are separate atomics shared by all callers. The
 * calendar conversion splits ticks into days, seconds and microseconds with floor division, so
 * times before the epoch convert too.
 */
#include "platform/os/OSTime.h"

#include "platform/os/OSClockSource.h"

#include <atomic>
#include <ctime>

namespace {

// Seconds from 1970-01-01 to the console's epoch, 2000-01-01.
constexpr int64_t kEpochUnixSeconds = 946'684'800;
constexpr int64_t kSecondsPerDay = 86'400;

std::atomic<int> s_mode{static_cast<int>(OSClockMode::RealTime)};
std::atomic<OSTime> s_lockstepNow{0};
std::atomic<OSTime> s_realOffset{0};  // time base at the monotonic start
std::atomic<int32_t> s_zoneOffset{0};

int64_t HostNanoseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Exact for any uptime: 60.75 ticks per microsecond is 243 ticks per 4,000 ns.
OSTime NanosecondsToTicks(int64_t ns) { return (ns / 4000) * 243 + (ns % 4000) * 243 / 4000; }

void TakeWallClockOffset(int64_t monoStart)
{
    const int64_t sinceStart = HostNanoseconds(CLOCK_MONOTONIC) - monoStart;
    const int64_t wall = HostNanoseconds(CLOCK_REALTIME) - kEpochUnixSeconds * 1'000'000'000;
    s_realOffset.store(NanosecondsToTicks(wall) - NanosecondsToTicks(sinceStart));
}

// The constructor hands its own monoStart to TakeWallClockOffset; going through RealBase() there
// would re-enter a static that is still being initialised.
struct RealTimeBase {
    int64_t monoStart;
    RealTimeBase() : monoStart(HostNanoseconds(CLOCK_MONOTONIC)) { TakeWallClockOffset(monoStart); }
};

const RealTimeBase& RealBase()
{
    static const RealTimeBase base;
    return base;
}

OSTime RealTicksSinceStart() { return NanosecondsToTicks(HostNanoseconds(CLOCK_MONOTONIC) - RealBase().monoStart); }

// Rounds towards negative infinity where C++ division truncates towards zero: -1 by 86,400 gives
// -1, not 0, which leaves a remainder of 86,399 rather than a negative one.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Civil date from days since 1970-01-01 (proleptic Gregorian, 400-year eras).
void CivilFromDays(int64_t days, int32_t* year, int32_t* mon, int32_t* mday)
{
    // Counts from 1 March of year 0 instead, so the leap day falls at the end of each counted
    // year. For 2000-01-01, day 10,957 becomes 730,425: era 4, day 146,037 of it.
    days += 719'468;
    const int64_t era = FloorDiv(days, 146'097);
    const int64_t doe = days - era * 146'097;
    // The corrections remove leap days before dividing by 365; the last one keeps an era's final
    // day, 146,096, in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Months count from March, so 10 and 11 are January and February of the next civil year, hence
    // the added year below.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    *year = int32_t(yoe + era * 400 + (m <= 2 ? 1 : 0));
    *mon = int32_t(m - 1);
    *mday = int32_t(d);
}

int64_t DaysBeforeYear(int32_t year)  // days from 1970-01-01 to 1 January of year
{
    const int64_t y = int64_t(year) - 1;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + 306;  // 1 March of y, then to 1 January of year
    return era * 146'097 + doe - 719'468;
}

}  // namespace

namespace os_internal {

void SetLockstepNow(OSTime now) { s_lockstepNow.store(now); }

// The monotonic start stays as first taken; only the offset is measured again, which drops any
// time set since.
void ResetClock()
{
    s_mode.store(static_cast<int>(OSClockMode::RealTime));
    TakeWallClockOffset(RealBase().monoStart);
    s_lockstepNow.store(0);
    s_zoneOffset.store(0);
}
bool IsLockstep() { return s_mode.load() == static_cast<int>(OSClockMode::Lockstep); }

// Inverse of NanosecondsToTicks, rounding down: 1 tick gives 16 ns. Splitting off whole groups of
// 243 keeps the product small for long spans.
int64_t TicksToHostNanoseconds(OSTime ticks)
{
    if (ticks <= 0) return 0;
    return (ticks / 243) * 4000 + (ticks % 243) * 4000 / 243;
}

}  // namespace os_internal

OSTime OSGetTime()
{
    if (os_internal::IsLockstep()) return s_lockstepNow.load();
    // The process's first reading takes the wall-clock offset, so the offset
    // is read only after it: in one expression the order would be unspecified.
    const OSTime sinceStart = RealTicksSinceStart();
    return s_realOffset.load() + sinceStart;
}

// Wraps about every 70.7 seconds.
OSTick OSGetTick() { return static_cast<OSTick>(static_cast<uint64_t>(OSGetTime())); }

void OSSetTime(OSTime now)
{
    if (os_internal::IsLockstep()) {
        s_lockstepNow.store(now);
        return;
    }
    // Solves for the offset that makes offset plus elapsed ticks equal now.
    s_realOffset.store(now - RealTicksSinceStart());
}

void OSSetClockMode(OSClockMode mode)
{
    // Read under the old mode and written back under the new one; after the switch, OSGetTime
    // would already answer from the other clock.
    const OSTime now = OSGetTime();
    s_mode.store(static_cast<int>(mode));
    OSSetTime(now);
}

OSClockMode OSGetClockMode() { return static_cast<OSClockMode>(s_mode.load()); }

void OSSetTimeZoneOffset(int32_t seconds) { s_zoneOffset.store(seconds); }

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td)
{
    if (!td) return;
    const OSTime local = ticks + OSSecondsToTicks(s_zoneOffset.load());
    // With no zone offset, tick -1 is second -1 with 60,749,999 ticks left over, which comes out
    // as 23:59:59, 999 ms and 999 us on 1999-12-31.
    const int64_t seconds = FloorDiv(local, OS_TIMER_CLOCK);
    const int64_t subTicks = local - seconds * OS_TIMER_CLOCK;
    const int64_t micros = subTicks * 1'000'000 / OS_TIMER_CLOCK;
    td->msec = int32_t(micros / 1000);
    td->usec = int32_t(micros % 1000);

    const int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const int64_t secondOfDay = seconds - days * kSecondsPerDay;
    td->hour = int32_t(secondOfDay / 3600);
    td->min = int32_t(secondOfDay / 60 % 60);
    td->sec = int32_t(secondOfDay % 60);
    td->wday = int32_t(days + 6 - FloorDiv(days + 6, 7) * 7);  // 2000-01-01 was a Saturday

    const int64_t unixDays = days + kEpochUnixSeconds / kSecondsPerDay;
    CivilFromDays(unixDays, &td->year, &td->mon, &td->mday);
    td->yday = int32_t(unixDays - DaysBeforeYear(td->year));
}

double OSGetProcessCpuMillisecondsForHost()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}
