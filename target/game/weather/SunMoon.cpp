/*
 * Turns a moment of game time into positions and light directions for the sun and moon.
 * UpdateSunMoon splits the clock into calendar parts, picks the month and day rows, and asks the
 * lighting sequence whether it is day. Rise and set times are worked out by CalculateSunData and
 * CalculateMoonData, about once per day or night, and kept in members. Arc then reads those times
 * at every update to get two angles per body, and PlaceBody turns the angles into a position and a
 * direction. The month's sunset shift found for the sun also moves the moonrise.
 */
#include "target/game/weather/SunMoon.h"
#include "target/game/weather/WeatherLevel.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/effects/EffectsMath.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cFixedWorld.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = kPi / 2.0f;
// How far out a body stands on the horizon and how high at its zenith.
constexpr float kHorizonDistance = 100.0f;
constexpr float kZenithHeight = 50.0f;

template <class Row>
Row RowAt(const VECTOR<Row>& rows, int32_t i)
{
    // A negative index gives a null row; the upper end is not tested here.
    return i < 0 ? Row() : Row(rows.ElementBytes(uint32_t(i)));
}

float TimeInHours(const Level::LightingSequence& lighting, int32_t index)
{
    const VECTOR<Level::LightingEntry> entries = lighting.entries();
    // An index outside the entries gives hour 0, so the caller's result is midnight plus its own
    // shift.
    if (index < 0 || uint32_t(index) >= entries.size()) return 0.0f;
    return entries[uint32_t(index)].Get<LevelLightingEntryLayout::timeInHours>();
}

GameTime Midnight(int16_t year, int16_t month, int16_t day)
{
    GameTime t;
    t.SetTime(year, month, day, 0, 0, 0);
    return t;
}

// Horizon to zenith to horizon between rise and set; before the rise the
// body waits on the horizon at its rising bearing, after the set on the
// opposite one. A day without length leaves the angles alone.
void Arc(const GameTime& now, const GameTime& rise, const GameTime& set, float declinationDegrees, float& phi,
         float& theta)
{
    // With rise at 6:00, set at 18:00 and now 9:00, p is 10800 / 43200 = 0.25 and phi is about
    // 0.46, a little under a third of the way down from the zenith.
    const int32_t d = rise.GetDeltaSeconds(set);
    if (d <= 0) return;
    float p = float(rise.GetDeltaSeconds(now)) / float(d);
    p = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    phi = kHalfPi - kHalfPi * MathSin(kPi * p);
    const float bearing = ANGLE_DTOR(declinationDegrees);
    // The bearing flips by half a turn at p = 0.5, where phi is 0 and the body has no horizontal
    // distance, so the flip causes no visible jump.
    theta = p < 0.5f ? bearing : kPi + bearing;
}

}  // namespace

void SunMoon::UpdateSunMoon(const Inputs& in)
{
    // Returning here keeps the last calendar parts, angles and directions.
    if ((in.levelFlags & kLotSwitchNoSunMoon) != 0 || in.lighting.IsNull()) return;

    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    in.now.GetTimeParts(year, month, day, hour, minute, second);
    // The clock counts months and days from 1, the rows from 0.
    m_nCurrentMonth = int16_t(month - 1);
    m_nCurrentDay = int16_t(day - 1);
    m_nCurrentHour = hour;
    m_nCurrentMinute = minute;
    m_pMonthData = RowAt(in.months, m_nCurrentMonth);
    m_pDayData = RowAt(in.days, m_nCurrentDay);

    const float hours = float(hour * 3600 + minute * 60 + second) / 3600.0f;
    int32_t previous = -1;
    int32_t next = -1;
    in.lighting.GetIndices(hours, m_fSunriseAdd, m_fSunsetAdd, previous, next);
    const VECTOR<Level::LightingEntry> entries = in.lighting.entries();
    // Bit 0 of the entry last passed marks daylight; with no such entry it counts as night.
    const bool daylight =
        previous >= 0 && uint32_t(previous) < entries.size() && entries[uint32_t(previous)].Flags().testFlag(0);

    // The day row that drives the moon is held for a full day from this moment, so phase and
    // moonrise do not switch at midnight.
    if (in.now >= m_nextMoonPhaseUpdateTime) {
        m_nextMoonPhaseUpdateTime = in.now + SECONDS_BETWEEN_MOON_PHASE_UPDATE;
        m_pMoonPhaseDayData = m_pDayData;
        m_moonPhase = MoonPhase(m_pMoonPhaseDayData.moonPhase());
        CalculateMoonData(in, year, month, day);
        CalculateSunData(in, year, month, day);
    }

    // Setting one flag clears the other, so each change between day and night computes its body
    // once and the updates between reuse the result.
    if (daylight) {
        if ((m_nFlags & kSunDataComputed) == 0) {
            CalculateSunData(in, year, month, day);
            m_nFlags = (m_nFlags | kSunDataComputed) & ~kMoonDataComputed;
        }
    } else if ((m_nFlags & kMoonDataComputed) == 0) {
        CalculateMoonData(in, year, month, day);
        m_nFlags = (m_nFlags | kMoonDataComputed) & ~kSunDataComputed;
    }

    Arc(in.now, m_sunriseTime, m_sunsetTime, m_fSunDeclination, m_fSunPhi, m_fSunTheta);
    Arc(in.now, m_moonriseTime, m_moonsetTime, m_fMoonDeclination, m_fMoonPhi, m_fMoonTheta);
    PlaceBody(in, m_fSunPhi, m_fSunTheta, m_sunPos, m_sunlightDir);
    PlaceBody(in, m_fMoonPhi, m_fMoonTheta, m_moonPos, m_moonlightDir);

    // The light directions have just been rewritten, so the level's light grid must be told.
    if (ERLevel* const level = WeatherLevel()) level->m_lightGrid.SetOutdated(true);
}

void SunMoon::PlaceBody(const Inputs& in, float phi, float theta, EVec3& pos, EVec3& dir) const
{
    const cFixedWorld* const world = cFixedWorld::GetTheWorld();
    // The engine's x runs along the grid's y.
    const float x0 = world ? float((world->GetYSize() + 1) / 2) : 0.0f;
    const float y0 = world ? float((world->GetXSize() + 1) / 2) : 0.0f;
    float sp = 0.0f, cp = 0.0f, st = 0.0f, ct = 0.0f;
    Effects::SinCosf(phi, sp, cp);
    Effects::SinCosf(theta, st, ct);
    // Phi is measured from the zenith: 0 puts the body straight above the centre at height 50, a
    // quarter turn puts it 100 out at height 0.
    pos = EVec3(x0 + kHorizonDistance * sp * ct, y0 + kHorizonDistance * sp * st, kZenithHeight * cp);
    if (in.levelData) pos.z += in.levelData.sunMoonZOffset();
    // Both offsets go in before the direction is derived, so they tilt the light as well as move
    // the body.
    pos = pos + m_sunMoonAdditionalOffset;
    dir = EVec3(-pos.x, -pos.y, -pos.z);
    dir.Normalize();
}

void SunMoon::CalculateSunData(const Inputs& in, int16_t year, int16_t month, int16_t day)
{
    const int32_t nextMonth = m_nCurrentMonth + 1 < GameTime::MonthsInAYear ? m_nCurrentMonth + 1 : 0;
    const MonthRow next = RowAt(in.months, nextMonth);
    // The weight slides from this month's row to the next: it is 1 on the first day, and halfway
    // through, shifts of 1.0 and 0.0 hours give 0.5.
    const float w = float(GameTime::DaysInAMonth - m_nCurrentDay) / float(GameTime::DaysInAMonth);
    m_fSunriseAdd = m_pMonthData.sunRiseTimeAdd() * w + next.sunRiseTimeAdd() * (1.0f - w);
    m_fSunsetAdd = m_pMonthData.sunSetTimeAdd() * w + next.sunSetTimeAdd() * (1.0f - w);
    m_fSunDeclination = m_pMonthData.sunDeclinationMod() * w + next.sunDeclinationMod() * (1.0f - w);

    if (in.lighting.IsNull()) return;
    const float sunriseHours = TimeInHours(in.lighting, in.lighting.sunriseIndex()) + m_fSunriseAdd;
    const float sunsetHours = TimeInHours(in.lighting, in.lighting.sunsetIndex()) + m_fSunsetAdd;
    const GameTime midnight = Midnight(year, month, day);
    // An entry at 6.5 hours with a shift of 0.25 gives 6.75 * 3600 = 24300 seconds after midnight.
    m_sunriseTime = midnight + ConsoleFloatToS32(sunriseHours * 3600.0f);
    m_sunsetTime = midnight + ConsoleFloatToS32(sunsetHours * 3600.0f);
    if (ERLevel* const level = WeatherLevel()) level->SetSunTimes(m_fSunriseAdd, m_fSunsetAdd);
}

void SunMoon::CalculateMoonData(const Inputs& in, int16_t year, int16_t month, int16_t day)
{
    // A call before any day row was taken picks today's row and starts the daily timer itself.
    if (m_pMoonPhaseDayData.IsNull()) {
        m_nextMoonPhaseUpdateTime = in.now + SECONDS_BETWEEN_MOON_PHASE_UPDATE;
        m_pMoonPhaseDayData = m_pDayData;
        m_moonPhase = MoonPhase(m_pMoonPhaseDayData.moonPhase());
    }
    const float riseHours = m_pMoonPhaseDayData.moonRiseTime() + m_fSunsetAdd;
    m_moonriseTime = Midnight(year, month, day) + ConsoleFloatToS32(riseHours * 3600.0f);
    // Added as seconds, so the set may fall on the next day: a rise at 19:30 sets at 7:30.
    m_moonsetTime = m_moonriseTime + 12 * GameTime::SecondsInAnHour;
    m_fMoonDeclination = m_pMoonPhaseDayData.moonDeclinationMod();
}
