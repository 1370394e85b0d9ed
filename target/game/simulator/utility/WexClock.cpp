/*
 * Derives counter values and milliseconds from the seconds of one shared engine clock, and packs
 * the calendar date separately from the system time. The started flag decides whether the clock
 * may be read: the counter answers 0 without it, while timeGetTime starts the clock itself.
 */
#include "target/game/simulator/utility/WexClock.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/EClock.h"
#include "platform/os/OSTime.h"

namespace {

bool _bInitialized = false;
EClock _clock;

constexpr int64_t kCounterFrequency = 16141;
constexpr float kCounterRate = 16141.872f;

uint64_t FloatToU64(float v)
{
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0.0f)) return 0;
    // This is 2 to the 64th, the first float too large for the cast, whose result would be
    // undefined.
    if (v >= 18446744073709551616.0f) return UINT64_MAX;
    return static_cast<uint64_t>(v);
}

}  // namespace

void InitPerformanceCounter()
{
    if (_bInitialized) return;
    _clock.Start();
    _bInitialized = true;
}

bool QueryPerformanceFrequency(int64_t* out)
{
    *out = kCounterFrequency;
    return true;
}

bool QueryPerformanceCounter(int64_t* out)
{
    *out = _bInitialized ? static_cast<int64_t>(FloatToU64(_clock.GetSec() * kCounterRate)) : 0;
    return true;
}

uint32_t timeGetTime()
{
    // Tools and tests that run the simulator without the console's clock
    // (the sound player's ambient score asks the time as it is made).
    if (!_pClockMan) return 0;
    if (!_bInitialized) {
        InitPerformanceCounter();
        return 0;
    }
    return ConsoleFloatToU32(_clock.GetSec() * 1000.0f);
}

uint32_t GetTimeDate()
{
    OSCalendarTime td;
    OSTicksToCalendarTime(OSGetTime(), &td);
    const uint32_t seconds = uint32_t(td.hour * 3600 + td.min * 60 + td.sec);
    // The last second of a day, 86399, fits in 17 bits (up to 131071). The year keeps its
    // remainder by 64, so 2001 is stored as 17.
    return (uint32_t(td.year & 63) << 26) | (uint32_t(td.mon & 15) << 22) | (uint32_t(td.mday & 31) << 17) |
           (seconds & 0x1FFFFu);
}

void ResetPerformanceCounterForTest()
{
    _bInitialized = false;
    _clock = EClock{};
}
