// Weather as damage: the hourly damage of the shown lot, earthquakes, and
// the damage a lot took while the player was away.
#include "target/game/weather/WeatherManager.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/Rand.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cSimulator.h"

#include <cmath>

namespace {

// The flag word of the behaviour trees; bit 1 says an earthquake struck.
constexpr int32_t kWorldFlagsGlobal = 44;
constexpr int16_t kEarthquakeStruck = 0x2;
// The first three damage types, cutting, corrosion and time; an earthquake deals no sun damage.
constexpr int32_t kEarthquakeDamageTypes = 3;

// Whole points of an accumulator as the event's amount, the fraction kept.
void TakeWholePoints(float& accumulator, Weather::DamageEvent& event, int32_t type, bool& any)
{
    // An accumulator of 2.75 puts 2 in the event and keeps 0.75 for later hours, so small rates
    // are not lost to rounding.
    const float whole = std::floor(accumulator);
    event.nAmount[type] = ConsoleFloatToS16(whole);
    accumulator -= whole;
    any = true;
}

}  // namespace

void WeatherManager::ResetDamageAccumulation()
{
    for (float& a : m_fAccumulatedDamage) a = 0.0f;
}

void WeatherManager::UpdateHourlyDamage()
{
    if (!(m_nCurrentTime >= m_nextDamageTime)) return;
    // A late call makes up the hours since the due time: due at 10:00 and called at 12:30 gives
    // 9000 / 3600 = 2 rounds. A call less than an hour late still owes one.
    int32_t hours = m_nextDamageTime.GetDeltaSeconds(m_nCurrentTime) / GameTime::SecondsInAnHour;
    if (hours < 1) hours = 1;
    // The timer moves on before the lot's switch is tested, so hours spent with damage switched
    // off are not owed later.
    m_nextDamageTime = m_nCurrentTime + GameTime::SecondsInAnHour;
    if ((m_nCurrentLevelFlags & kLotNoWeatherDamage) || !GetSimulator() || !EGlobal::GetHouse()) return;
    for (int32_t i = 0; i < hours; ++i) ApplyGlobalDamage();
}

void WeatherManager::ApplyGlobalDamage()
{
    cSimulator* const sim = GetSimulator();
    if ((m_nCurrentLevelFlags & kLotNoWeatherDamage) || !sim || !EGlobal::GetHouse()) return;
    const VECTOR<float> multipliers = m_pCurrentLevelData.weatherDamageMultiplier();
    const VECTOR<float> rain = m_pRainLevelData.damagePerHour();
    const VECTOR<float> wind = m_pWindLevelData.damagePerHour();
    // Sunrise itself counts as day and sunset as night; outside that span the sun's accumulator is
    // left untouched.
    const bool daylight = m_nCurrentTime >= m_sunMoon.GetSunriseTime() && m_nCurrentTime < m_sunMoon.GetSunsetTime();
    Weather::DamageEvent event;
    bool any = false;
    for (int32_t i = 0; i < kNumDamageTypes; ++i) {
        if (i == kDAMAGE_TYPE_SUN && !daylight) continue;
        const float m = m_pCurrentLevelData ? multipliers[uint32_t(i)] : 1.0f;
        // Rain and wind feed the same accumulator, which lasts between hours. At a multiplier of 1
        // and rates of 0.25 each, it gains 0.5 an hour and pays one point every second hour.
        m_fAccumulatedDamage[i] += m * rain[uint32_t(i)];
        m_fAccumulatedDamage[i] += m * wind[uint32_t(i)];
        // Exactly one point is owed here, unlike the replay of time away.
        if (m_fAccumulatedDamage[i] >= 1.0f) TakeWholePoints(m_fAccumulatedDamage[i], event, i, any);
    }
    if (any) sim->ApplyGlobalDamage(event);
}

void WeatherManager::UpdateEarthquakeCheck(int32_t elapsed)
{
    if (elapsed <= 0 || !m_pCurrentLevelData || !(m_nCurrentTime >= m_nextEarthquakeCheckTime)) return;
    // The row is fetched again before use and may come back null, hence the second test.
    FetchCurrentLevelData();
    if (!m_pCurrentLevelData) return;
    m_nextEarthquakeCheckTime = m_nCurrentTime + m_pCurrentLevelData.earthquakeCheckInterval();
    if (RandomFraction() < m_pCurrentLevelData.earthquakeChance()) TriggerEarthquakeEffect();
}

void WeatherManager::TriggerEarthquakeEffect()
{
    cSimulator* const sim = GetSimulator();
    if ((m_nCurrentLevelFlags & kLotNoEarthquakes) || !sim) return;
    // The bit is added to the flag word with the other bits kept; nothing here clears it.
    sim->SetGlobal(kWorldFlagsGlobal, int16_t(sim->GetGlobal(kWorldFlagsGlobal) | kEarthquakeStruck));
    const VECTOR<float> damage = m_pWorldData.earthquakeDamage();
    for (uint32_t i = 0; i < kEarthquakeDamageTypes && i < damage.size(); ++i)
        m_fAccumulatedDamage[i] += RandomFraction() * damage[i];
    m_nextDamageTime = m_nCurrentTime + m_pWorldData.earthquakeDamageTimeDelay();
    AddWeatherEvent({m_nCurrentTime, 2, 0, 0});
    // The earthquake's event carries zero wind and rain. This second one restates the real levels,
    // so the next comparison in AddPossibleWeatherEvent and a later replay find the weather that
    // goes on.
    AddWeatherEvent({m_nCurrentTime, 0, uint8_t(m_windLevel), uint8_t(m_rainLevel)});
}

void WeatherManager::GetDamageEvents(WeatherEvent* event, GameTime start, GameTime end, int32_t lotNumber,
                                     std::vector<Weather::DamageEvent>& out)
{
    int32_t index = -1;
    for (int32_t i = 0; event && i < m_nNumWeatherEvents && index < 0; ++i)
        if (GetWeatherEvent(i) == event) index = i;
    // The request is recorded before any test can refuse it; the index is -1 for a null event or
    // one not in the ring.
    m_DamageAsks.push_back({index, start, end, lotNumber});

    if (!event || !(start < end)) return;
    if (m_bDamagePerStretchForTest) {
        out.insert(out.end(), m_DamagePerStretch.begin(), m_DamagePerStretch.end());
        return;
    }
    if (event->windLevel >= Weather::NUM_WIND_LEVELS || event->rainLevel >= Weather::NUM_RAIN_LEVELS) return;
    if (!m_pWeatherQData) return;
    const Level::LevelData level = EGlobal::GetLevelData(lotNumber);
    if (!level) return;

    float rates[kNumDamageTypes] = {};
    int32_t hours = 0;
    if (event->eventType == 0 || event->eventType == 1) {
        if (level.flags() & kLotNoWeatherDamage) return;
        // Only whole hours count, so a stretch of 90 minutes is replayed as one.
        hours = start.GetDeltaSeconds(end) / GameTime::SecondsInAnHour;
        const VECTOR<float> m = level.weatherDamageMultiplier();
        const VECTOR<float> wind = WindRow(event->windLevel).damagePerHour();
        const VECTOR<float> rain = RainRow(event->rainLevel).damagePerHour();
        for (uint32_t i = 0; i < kNumDamageTypes; ++i) rates[i] = m[i] * wind[i] + m[i] * rain[i];
    } else if (event->eventType == 2) {
        if (level.flags() & kLotNoEarthquakes) return;
        const VECTOR<float> damage = m_pWorldData.earthquakeDamage();
        for (uint32_t i = 0; i < kEarthquakeDamageTypes && i < damage.size(); ++i) {
            rates[i] = RandomFraction() * damage[i];
            // An earthquake is replayed as a single hour, and as none when the table holds no
            // damage.
            hours = 1;
        }
    } else {
        return;
    }

    // The replay starts from empty accumulators of its own, leaves the live ones alone and drops
    // whatever fraction remains at the end.
    float accumulated[kNumDamageTypes] = {};
    for (int32_t h = 0; h < hours; ++h) {
        Weather::DamageEvent damage;
        bool any = false;
        for (int32_t i = 0; i < kNumDamageTypes; ++i) {
            accumulated[i] += rates[i];
            // The sum must pass 1, not just reach it: at 0.5 an hour the first point comes in the
            // third hour, at 1.5, and leaves 0.5.
            if (accumulated[i] > 1.0f) TakeWholePoints(accumulated[i], damage, i, any);
        }
        if (any) out.push_back(damage);
    }
}
