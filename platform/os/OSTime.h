// The console's three clocks: the 32-bit wrapping tick counter, the 64-bit
// time base counted from 2000-01-01 00:00:00, and the calendar derived from it.
//
// All three read one source. Real time follows the host's monotonic clock from
// a wall-clock offset taken once; lockstep time moves only when the scheduler
// or a driver steps it (OSAlarm.h), so a run is a function of its inputs.
#pragma once

#include <cstdint>

using OSTime = int64_t;   // time base ticks
using OSTick = uint32_t;  // the low 32 bits of the time base

inline constexpr int64_t OS_BUS_CLOCK = 243'000'000;
inline constexpr int64_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;  // 60,750,000 ticks per second

constexpr OSTime OSSecondsToTicks(int64_t seconds) { return seconds * OS_TIMER_CLOCK; }
constexpr OSTime OSMillisecondsToTicks(int64_t ms) { return ms * (OS_TIMER_CLOCK / 1000); }
constexpr OSTime OSMicrosecondsToTicks(int64_t us) { return us * (OS_TIMER_CLOCK / 250'000) / 4; }
constexpr int64_t OSTicksToMilliseconds(OSTime ticks) { return ticks / (OS_TIMER_CLOCK / 1000); }

// Differences of tick counter readings are taken in 32 bits, so they stay right
// across the counter's wrap.
constexpr uint32_t OSDiffTick(OSTick later, OSTick earlier) { return later - earlier; }

OSTime OSGetTime();
OSTick OSGetTick();

struct OSCalendarTime {
    int32_t sec;   // 0..59
    int32_t min;   // 0..59
    int32_t hour;  // 0..23
    int32_t mday;  // 1..31
    int32_t mon;   // 0..11
    int32_t year;  // e.g. 2024
    int32_t wday;  // 0..6, Sunday first
    int32_t yday;  // 0..365
    int32_t msec;  // 0..999
    int32_t usec;  // 0..999
};

// Converts a time base value to calendar time in the configured time zone.
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);

// Seconds east of UTC added before the calendar conversion; 0 (UTC) unless set.
void OSSetTimeZoneOffset(int32_t seconds);

enum class OSClockMode {
    RealTime,  // the host's monotonic clock, host timer threads fire the alarms
    Lockstep,  // the stepped clock; alarms fire inside the scheduler
};

// Switching keeps the time base where it is at that moment.
void OSSetClockMode(OSClockMode mode);
OSClockMode OSGetClockMode();

// Moves the time base to a value (tests start it near a counter wrap or at a
// known date). Armed alarms keep their absolute times.
void OSSetTime(OSTime now);

// The CPU time the whole process (every host thread) has used, in
// milliseconds: a host measurement for the run's closing figures, never an
// input to the game.
double OSGetProcessCpuMillisecondsForHost();
