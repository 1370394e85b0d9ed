// SunMoon: the weather's calendar position of the day and the sun and moon
// over the lot. From the weather clock it keeps month, day, hour and minute,
// shifts sunrise and sunset by the month, takes the moon's rise and phase
// from the day's row, and moves both along an arc from horizon to zenith to
// horizon; the level lighting reads the light directions, the hourly sun
// damage the sunrise and sunset, the clock on screen the hour and minute.
// The weather manager owns one, hands it what it reads each update (Inputs)
// and calls UpdateSunMoon every 15 game seconds.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/QuickDataVector.h"
#include "target/game/level/Level.h"
#include "target/game/simulator/core/GameTime.h"

#include <cstdint>

class SunMoon {
public:
    using MonthRow = Level::MonthData;
    using DayRow = Level::DayData;

    enum MoonPhase : int32_t {
        MOON_PHASE_NEW = 0,
        MOON_PHASE_CRESCENT_WAXING = 1,
        MOON_PHASE_HALF_WAXING = 2,
        MOON_PHASE_GIBBOUS_WAXING = 3,
        MOON_PHASE_FULL = 4,
        MOON_PHASE_GIBBOUS_WANING = 5,
        MOON_PHASE_HALF_WANING = 6,
        MOON_PHASE_CRESCENT_WANING = 7,
    };

    static constexpr int32_t SECONDS_BETWEEN_MOON_PHASE_UPDATE = GameTime::SecondsInADay;
    static constexpr int32_t kSecondsBetweenUpdates = 15;
    // The weather's flag bits this part owns: the sun's data is computed for
    // the current daylight period, the moon's for the current night.
    static constexpr uint32_t kSunDataComputed = 1u << 3;
    static constexpr uint32_t kMoonDataComputed = 1u << 4;
    // The lot switch that freezes the sky.
    static constexpr uint32_t kLotSwitchNoSunMoon = 1u << 11;

    // What the weather manager reads for the sky at each update: its clock,
    // the lot's switches and level data, the lot's lighting sequence and the
    // world row's month and day rows. Any of them may be missing.
    struct Inputs {
        GameTime now;
        uint32_t levelFlags = 0;
        Level::LevelData levelData;
        Level::LightingSequence lighting;
        VECTOR<MonthRow> months;
        VECTOR<DayRow> days;
    };

    void UpdateSunMoon(const Inputs& in);
    // year from 2000, month and day from 1, as the clock's parts give them.
    void CalculateSunData(const Inputs& in, int16_t year, int16_t month, int16_t day);
    void CalculateMoonData(const Inputs& in, int16_t year, int16_t month, int16_t day);
    // Both are computed again at the next update.
    void DeallocateSunMoon() { m_nFlags &= ~(kSunDataComputed | kMoonDataComputed); }
    // A clock change recomputes everything at the next frame.
    void SetWaitTimes(const GameTime& now)
    {
        m_nextSunMoonUpdateTime = now;
        m_nextMoonPhaseUpdateTime = now;
    }
    // The update is due at now; the next one is set 15 seconds ahead.
    bool IsUpdateDue(const GameTime& now) const { return now >= m_nextSunMoonUpdateTime; }
    void SetNextUpdate(const GameTime& now) { m_nextSunMoonUpdateTime = now + kSecondsBetweenUpdates; }

    EVec3 GetSunDirection() const { return m_sunlightDir; }
    EVec3 GetMoonDirection() const { return m_moonlightDir; }
    MoonPhase GetMoonPhase() const { return m_moonPhase; }
    int32_t GetCurrentHour() const { return m_nCurrentHour; }
    int32_t GetCurrentMinute() const { return m_nCurrentMinute; }
    int32_t GetCurrentMonth() const { return m_nCurrentMonth; }
    int32_t GetCurrentDay() const { return m_nCurrentDay; }
    void SetSunMoonAdditionalOffset(const EVec3& offset) { m_sunMoonAdditionalOffset = offset; }
    const EVec3& GetSunMoonAdditionalOffset() const { return m_sunMoonAdditionalOffset; }
    uint32_t GetFlags() const { return m_nFlags; }

    const GameTime& GetSunriseTime() const { return m_sunriseTime; }
    const GameTime& GetSunsetTime() const { return m_sunsetTime; }
    const GameTime& GetMoonriseTime() const { return m_moonriseTime; }
    const GameTime& GetMoonsetTime() const { return m_moonsetTime; }
    float GetSunriseAdd() const { return m_fSunriseAdd; }
    float GetSunsetAdd() const { return m_fSunsetAdd; }
    float GetSunDeclination() const { return m_fSunDeclination; }
    float GetSunPhi() const { return m_fSunPhi; }
    float GetSunTheta() const { return m_fSunTheta; }
    float GetMoonPhi() const { return m_fMoonPhi; }
    float GetMoonTheta() const { return m_fMoonTheta; }
    const EVec3& GetSunPosition() const { return m_sunPos; }
    const EVec3& GetMoonPosition() const { return m_moonPos; }

    // What the lighting's and the shader clock's tests set.
    void SetSunDirection(const EVec3& v) { m_sunlightDir = v; }
    void SetMoonDirection(const EVec3& v) { m_moonlightDir = v; }
    void SetCurrentHourMinuteForTest(int32_t hour, int32_t minute)
    {
        m_nCurrentHour = int16_t(hour);
        m_nCurrentMinute = int16_t(minute);
    }

private:
    // The position of a body at angles phi and theta over the lot, and its
    // light direction.
    void PlaceBody(const Inputs& in, float phi, float theta, EVec3& pos, EVec3& dir) const;

    int16_t m_nCurrentMonth = 0;
    int16_t m_nCurrentDay = 0;
    int16_t m_nCurrentHour = 0;
    int16_t m_nCurrentMinute = 0;
    MonthRow m_pMonthData;
    DayRow m_pDayData;
    uint32_t m_nFlags = 0;

    GameTime m_nextSunMoonUpdateTime;
    float m_fSunriseAdd = 0.0f;
    float m_fSunsetAdd = 0.0f;
    float m_fSunDeclination = 0.0f;
    GameTime m_sunriseTime;
    GameTime m_sunsetTime;
    float m_fSunPhi = 0.0f;
    float m_fSunTheta = 0.0f;
    EVec3 m_sunPos{0.0f};
    // Straight down until the sky has moved.
    EVec3 m_sunlightDir{0.0f, 0.0f, -1.0f};
    MoonPhase m_moonPhase = MOON_PHASE_NEW;
    DayRow m_pMoonPhaseDayData;
    GameTime m_moonriseTime;
    GameTime m_moonsetTime;
    float m_fMoonPhi = 0.0f;
    float m_fMoonTheta = 0.0f;
    EVec3 m_moonPos{0.0f};
    EVec3 m_moonlightDir{0.0f, 0.0f, -1.0f};
    float m_fMoonDeclination = 0.0f;
    EVec3 m_sunMoonAdditionalOffset{0.0f};
    GameTime m_nextMoonPhaseUpdateTime;
};
