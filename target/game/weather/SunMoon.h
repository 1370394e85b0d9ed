// SunMoon: the weather's calendar position of the day and the sun and moon
// over the lot, owned by the weather manager, which refreshes it every 15
// game seconds (UpdateSunMoon) and drops its computed data on suspend
// (DeallocateSunMoon). The lighting reads the light directions, the hourly
// sun damage today's sunrise and sunset, the clock the hour and minute.
//
// Least form: today's sunrise and sunset come straight from the lot's
// lighting, the calendar parts follow the clock, and both bodies shine
// straight down. The full sky replaces SunMoonLeast.cpp.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/core/GameTime.h"

#include <cstdint>

class SunMoon {
public:
    static constexpr int32_t SECONDS_BETWEEN_MOON_PHASE_UPDATE = GameTime::SecondsInADay;
    // The weather's flags this keeps: the sun's data computed for the day,
    // the moon's for the night.
    static constexpr uint32_t kSunDataFlag = 1u << 3;
    static constexpr uint32_t kMoonDataFlag = 1u << 4;
    // The lot switch that turns the sky off.
    static constexpr uint32_t kNoSunMoonSwitch = 1u << 11;

    void UpdateSunMoon(const GameTime& now, uint32_t levelFlags, uint32_t& weatherFlags);
    void DeallocateSunMoon(uint32_t& weatherFlags);
    // A moved clock recomputes the phase at the next update.
    void SetWaitTimes(const GameTime& now) { m_nextMoonPhaseUpdateTime = now; }

    EVec3 GetSunDirection() const { return m_sunlightDir; }
    EVec3 GetMoonDirection() const { return m_moonlightDir; }
    int32_t GetMoonPhase() const { return m_moonPhase; }
    int32_t GetCurrentHour() const { return m_nCurrentHour; }
    int32_t GetCurrentMinute() const { return m_nCurrentMinute; }
    const GameTime& GetSunriseTime() const { return m_sunriseTime; }
    const GameTime& GetSunsetTime() const { return m_sunsetTime; }
    void SetSunMoonAdditionalOffset(const EVec3& offset) { m_sunMoonAdditionalOffset = offset; }
    const EVec3& GetSunMoonAdditionalOffset() const { return m_sunMoonAdditionalOffset; }

    // What the lighting's and the shader clock's tests set.
    void SetSunDirection(const EVec3& v) { m_sunlightDir = v; }
    void SetMoonDirection(const EVec3& v) { m_moonlightDir = v; }
    void SetCurrentHourMinuteForTest(int32_t hour, int32_t minute)
    {
        m_nCurrentHour = int16_t(hour);
        m_nCurrentMinute = int16_t(minute);
    }

private:
    int16_t m_nCurrentMonth = 0;
    int16_t m_nCurrentDay = 0;
    int16_t m_nCurrentHour = 0;
    int16_t m_nCurrentMinute = 0;
    GameTime m_sunriseTime;
    GameTime m_sunsetTime;
    // Straight down until the sky moves them.
    EVec3 m_sunlightDir{0.0f, 0.0f, -1.0f};
    EVec3 m_moonlightDir{0.0f, 0.0f, -1.0f};
    int32_t m_moonPhase = 0;
    EVec3 m_sunMoonAdditionalOffset{0.0f};
    GameTime m_nextMoonPhaseUpdateTime;
};
