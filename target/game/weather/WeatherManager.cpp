// The weather's life, its states and sequence clock, the blend between
// sequences, its levels, lightning and drawing. Damage and earthquakes are in
// WeatherDamage.cpp, the ring and the save record in WeatherEvents.cpp, the
// windy plants in WeatherPlants.cpp.
#include "target/game/weather/WeatherManager.h"
#include "target/game/weather/WeatherLevel.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/Rand.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HubTables.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/animation/TreeManager.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/RainEffect.h"

#include <cstring>

const char* const WeatherManager::ms_szWeatherStateNames[NUM_WEATHER_STATES] = {"clear", "hurricane", "rainy",
                                                                                "stormy"};
// These names are the keys into the wind table, indexed by level, so their order must follow the
// enumeration; the rain and fog names below work the same way.
const char* const WeatherManager::ms_szWindLevelNames[Weather::NUM_WIND_LEVELS] = {"Calm", "Light", "Moderate",
                                                                                   "Heavy", "VeryHeavy"};
const char* const WeatherManager::ms_szRainLevelNames[Weather::NUM_RAIN_LEVELS] = {"None", "Light", "Moderate",
                                                                                   "Heavy", "VeryHeavy"};
const char* const WeatherManager::ms_szFogLevelNames[Weather::NUM_FOG_LEVELS] = {"None", "Light", "Moderate",
                                                                                 "Heavy"};

namespace {

constexpr float kRainBlendDuration = 2.0f;
// Lightning strikes only in rain heavier than this blend.
constexpr float kLightningRainBlend = 0.75f;

// A null table or an unknown name both give an empty row, so callers need only one test.
template <class Row>
Row RowByName(const ERQTable<Row>& table, const char* name)
{
    Row row;
    return !table.IsNull() && ERQuickdata::GetRow(table, name, &row) ? row : Row();
}

void TellAnimatorsRaining(bool raining) { SAnimator2::SetIsRaining(raining); }

}  // namespace

WeatherManager::WeatherManager() = default;

// The divisor keeps a 15-bit draw below 1: the largest, 32767, gives just under it.
float WeatherManager::RandomFraction() { return float(Rand()) / 32768.0f; }

WeatherManager::~WeatherManager()
{
    DeleteRain();
    TellAnimatorsRaining(false);
    // The views read their rows in place, so once this reference is given up they are all emptied
    // before anything can read through them.
    if (m_pWeatherQData) m_pWeatherQData->DelRef();
    m_pWeatherQData = nullptr;
    m_pWeatherStateTable = {};
    m_pWindLevelRefTable = {};
    m_pRainLevelRefTable = {};
    m_pFogLevelRefTable = {};
    m_pWeatherSoundsTable = {};
    m_pWorldData = {};
    m_pCurrentWeatherState = {};
    m_pCurrentWeatherSequence = {};
    m_pPreviousWeatherSequence = {};
    m_sunMoon.DeallocateSunMoon();
    ReleaseWindyPlantAssets();
    if (m_pRainModel) m_pRainModel->DelRef();
    if (m_pRainCharacter) m_pRainCharacter->DelRef();
    // A level without an animation left a null slot in Init, so each is tested before its
    // reference is dropped.
    for (ERAnim*& anim : m_pRainAnimations) {
        if (anim) anim->DelRef();
        anim = nullptr;
    }
}

// Meant to run once: each call takes new references and adds to the month totals. Doubled totals
// would let ChooseNewWeatherState draw numbers that no row covers.
void WeatherManager::Init()
{
    m_pWeatherQData = static_cast<ERQuickdata*>(_quickdataman.AddRef(EGlobal::kWorldQuickdataID));
    if (!m_pWeatherQData || !FindHubTable(m_pWeatherQData, "WeatherState", &m_pWeatherStateTable)) {
        // Once, here: Update then quietly finds no state each frame.
        ULMDbgTrace("Weather: no weather tables, the island plays without weather\n");
        m_pWeatherStateTable = {};
    }
    for (uint32_t i = 0; i < m_pWeatherStateTable.GetNumRows(); ++i) {
        const VECTOR<int32_t> weights = m_pWeatherStateTable.GetRow(i).weights();
        // The totals are the range of the monthly draw in ChooseNewWeatherState, which walks the
        // same rows and weights again.
        for (uint32_t month = 0; month < GameTime::MonthsInAYear; ++month) m_nTotalWeights[month] += weights[month];
    }
    m_pWorldData = FirstHubRow<Level::WorldData>(m_pWeatherQData, "WorldData");
    FindHubTable(m_pWeatherQData, "RainLevelRef", &m_pRainLevelRefTable);
    FindHubTable(m_pWeatherQData, "WindLevelRef", &m_pWindLevelRefTable);
    FindHubTable(m_pWeatherQData, "FogLevelRef", &m_pFogLevelRefTable);
    FindHubTable(m_pWeatherQData, "WeatherSounds", &m_pWeatherSoundsTable);
    if (m_pWorldData) {
        // Held for the run, so that rain starts without a load.
        if (const uint32_t id = m_pWorldData.rainModel()) m_pRainModel = static_cast<ERModel*>(_modelman.AddRef(id));
        if (const uint32_t id = m_pWorldData.rainCharacter())
            m_pRainCharacter = static_cast<ERCharacter*>(_characterman.AddRef(id));
        for (int32_t level = 0; level < Weather::NUM_RAIN_LEVELS; ++level) {
            const uint32_t id = RowByName(m_pRainLevelRefTable, ms_szRainLevelNames[level]).rainAnimation();
            if (id) m_pRainAnimations[level] = static_cast<ERAnim*>(_animman.AddRef(id));
        }
    }
    const float x = Effects::Rand2f();
    const float y = Effects::Rand2f();
    // Only the bearing of this start matters, since ChangeWind turns the vector and then brings it
    // to length 1.
    m_v3WindDirection = EVec3(x, y, 0.0f);
}

void WeatherManager::Reset()
{
    // The clock goes first, because a state set afterwards stamps its sequence and its event with
    // it.
    m_nCurrentTime = GameTime::GetGameStartTime();
    ClearWeatherEvents();
    ResetDamageAccumulation();
    SetToDefaultWeather();
}

Weather::WeatherState WeatherManager::FindState(const char* name) const
{
    return name ? RowByName(m_pWeatherStateTable, name) : Weather::WeatherState();
}

// Finds the name by comparing row views. A null state or one not in the table gives null, which
// SetWeatherState treats as an unknown state.
const char* WeatherManager::StateRowName(const Weather::WeatherState& state) const
{
    for (uint32_t i = 0; state && i < m_pWeatherStateTable.GetNumRows(); ++i)
        if (m_pWeatherStateTable.GetRow(i) == state) return m_pWeatherStateTable.GetRowName(i);
    return nullptr;
}

const char* WeatherManager::GetWeatherStateName(int32_t id) const
{
    for (uint32_t i = 0; i < m_pWeatherStateTable.GetNumRows(); ++i)
        if (m_pWeatherStateTable.GetRow(i).ID() == id) return m_pWeatherStateTable.GetRowName(i);
    return nullptr;
}

// An unknown name counts 0 sequences.
int32_t WeatherManager::GetNumWeatherSequences(const char* name) const
{
    return int32_t(FindState(name).sequences().size());
}

// The way into a new sequence: it copies the row's levels into the live weather, restarts the
// sequence clock and arms the blend. A name without sequences keeps the present weather, though
// timers not yet set are still started.
void WeatherManager::SetWeatherState(const char* name, int32_t nSequenceNumber, bool bSkipTransition)
{
    if (!HasTables()) return;
    const Weather::WeatherState state = FindState(name);
    const VECTOR<Weather::WeatherSequence> sequences = state.sequences();
    if (!sequences.empty()) {
        // Kept before the current one is replaced, since SetTransitionVariables blends from its
        // gloom, fog and rain.
        m_pPreviousWeatherSequence = m_pCurrentWeatherSequence;
        m_pCurrentWeatherState = state;
        const int32_t last = int32_t(sequences.size()) - 1;
        // The number may come from a save or a script, so it is held within the row: with three
        // sequences, 7 becomes 2 and -1 becomes 0.
        m_nCurrentSequenceNumber = nSequenceNumber < 0 ? 0 : (nSequenceNumber > last ? last : nSequenceNumber);
        m_pCurrentWeatherSequence = sequences[uint32_t(m_nCurrentSequenceNumber)];
        m_currentSequenceStartTime = m_nCurrentTime;
        const Weather::WeatherSequence& seq = m_pCurrentWeatherSequence;
        SetRainLevel(seq.rainLevel());
        SetWindLevel(seq.windLevel());
        m_nextLightningCheckTime = m_currentSequenceStartTime + seq.lightningCheckInterval();
        SetTargetGloomLevel(seq.gloomLevel());
        SetCloudLevel(seq.cloudLevel());
        SetFogLevel(seq.fogLevel());
        SetFlag(kTransitionFinished, bSkipTransition);
        // This must follow the level setters, because the blend at 1 lands on the gloom and fog
        // targets they have just set.
        if (bSkipTransition) SetTransitionVariables(1.0f);
        // Comes after the wind and rain are set, since it compares them with the last event and
        // records nothing when both are the same.
        AddPossibleWeatherEvent();
    }
    // A default time means not yet started. Testing for it keeps a change of state from pushing
    // back a damage hour already running.
    if (m_nextDamageTime == GameTime()) m_nextDamageTime = m_nCurrentTime + GameTime::SecondsInAnHour;
    if (!m_pCurrentLevelData || m_nextEarthquakeCheckTime == GameTime()) {
        FetchCurrentLevelData();
        if (m_pCurrentLevelData)
            m_nextEarthquakeCheckTime = m_nCurrentTime + m_pCurrentLevelData.earthquakeCheckInterval();
    }
}

void WeatherManager::ChooseNewWeatherState()
{
    int16_t year, month, day, hour, minute, second;
    m_nCurrentTime.GetTimeParts(year, month, day, hour, minute, second);
    int32_t index = month - 1;
    if (index < 0) index = 0;
    if (index >= GameTime::MonthsInAYear) index = GameTime::MonthsInAYear - 1;
    const int32_t total = m_nTotalWeights[index];
    // A month the tables give no weight cannot draw: it stays clear.
    if (total <= 0) {
        SetToDefaultWeather();
        return;
    }
    // A weighted draw: with weights 5, 3 and 2 and r = 6, the running sum is 5, then 8, so the
    // second row wins. A row of weight 0 cannot be picked.
    const int32_t r = Rand() % total;
    int32_t sum = 0;
    for (uint32_t i = 0; i < m_pWeatherStateTable.GetNumRows(); ++i) {
        sum += m_pWeatherStateTable.GetRow(i).weights()[uint32_t(index)];
        if (r < sum) {
            SetWeatherState(m_pWeatherStateTable.GetRowName(i), 0, false);
            return;
        }
    }
}

// Steps the sequence clock without moving m_nCurrentTime, and logs the time asked for. A sequence
// begun here is stamped with m_nCurrentTime, not with t.
int32_t WeatherManager::AdvanceTime(GameTime t)
{
    m_Advances.push_back(t);
    return StepSequenceClock(t);
}

// Returns the seconds spent in the current sequence, or 0 when there is none or a new one has just
// begun. At most one sequence is passed per call, however long the gap.
int32_t WeatherManager::StepSequenceClock(const GameTime& t)
{
    if (!m_pCurrentWeatherSequence) return 0;
    const int32_t since = m_currentSequenceStartTime.GetDeltaSeconds(t);
    // A start later than t counts as no time elapsed.
    const int32_t elapsed = since > 0 ? since : 0;
    if (elapsed < m_pCurrentWeatherSequence.length()) return elapsed;
    const int32_t count = int32_t(m_pCurrentWeatherState.sequences().size());
    // The sequences of a state play in order; after the last, the month's weights choose the next
    // state.
    if (m_nCurrentSequenceNumber + 1 < count)
        SetWeatherState(StateRowName(m_pCurrentWeatherState), m_nCurrentSequenceNumber + 1, false);
    else
        ChooseNewWeatherState();
    SetFlag(kTransitionFinished, false);
    return 0;
}

void WeatherManager::MoveSequenceStartBack(int32_t seconds)
{
    const int32_t start = m_currentSequenceStartTime.GetSecondsSinceEpoch() - seconds;
    // Held at the epoch, so a start near zero cannot turn negative.
    m_currentSequenceStartTime = GameTime(start > 0 ? start : 0);
}

void WeatherManager::SetCurrentTime(const GameTime& t)
{
    // Compared before the clock is overwritten. Moving the start by the same step keeps the
    // progress: start 1000, clock 1300 set to 1200 gives start 900, still 300 seconds in.
    if (t < m_nCurrentTime) MoveSequenceStartBack(t.GetDeltaSeconds(m_nCurrentTime));
    m_nCurrentTime = t;
    SetWaitTimes();
}

// Makes wind, lightning, earthquake and sky due at once, while damage waits a full hour so that a
// clock change costs the lot nothing by itself.
void WeatherManager::SetWaitTimes()
{
    m_nextWindChangeTime = m_nCurrentTime;
    m_nextLightningCheckTime = m_nCurrentTime;
    m_nextEarthquakeCheckTime = m_nCurrentTime;
    m_sunMoon.SetWaitTimes(m_nCurrentTime);
    m_nextDamageTime = m_nCurrentTime + GameTime::SecondsInAnHour;
}

void WeatherManager::Update(const GameTime& now)
{
    if (IsSuspended()) return;
    if (now < m_nCurrentTime) {
        const int32_t back = now.GetDeltaSeconds(m_nCurrentTime);
        m_nCurrentTime = now;
        // The timers were set against the later clock and would otherwise stay silent until it
        // came round again.
        SetWaitTimes();
        MoveSequenceStartBack(back);
    } else {
        m_nCurrentTime = now;
    }
    if (!m_pCurrentWeatherSequence) SetToDefaultWeather();
    // Without weather tables there is still no sequence here, and the rest of the update has
    // nothing to work from.
    if (!m_pCurrentWeatherSequence) return;

    // Runs before the transition length is read, since it may replace the current sequence.
    const int32_t elapsed = StepSequenceClock(m_nCurrentTime);
    const int32_t transition = m_pCurrentWeatherSequence.transitionLength();
    // At 30 seconds into a transition of 120 the blend is 0.25. Past the end, one last call at 1
    // lands on the targets, and the flag stops it from repeating each frame.
    if (elapsed > 0 && elapsed < transition) {
        SetTransitionVariables(float(elapsed) / float(transition));
    } else if (!(m_nWeatherFlags & kTransitionFinished)) {
        SetTransitionVariables(1.0f);
        SetFlag(kTransitionFinished, true);
    }

    UpdateLightningCheck();
    // An interval of 0 means steady wind; without that test it would change at every update.
    if (m_pWindLevelData.changeInterval() > 0 && m_nCurrentTime >= m_nextWindChangeTime) {
        m_nextWindChangeTime = m_nCurrentTime + m_pWindLevelData.changeInterval();
        ChangeWind();
    }
    if (m_nWindyPlantBlendAnimID) UpdateWindyPlantAssetLoad();
    if (m_nWeatherFlags & kWindyPlantAnimationWaiting) StartWindyPlantAnimation();
    UpdateEarthquakeCheck(elapsed);
    UpdateHourlyDamage();
    if (m_pRain) {
        m_pRain->Update();
        // On a lot without rain the effect is still updated, but neither animated nor drawn.
        if (!(m_nCurrentLevelFlags & kLotNoRain)) m_pRain->DoAnimation();
    }
    if (m_sunMoon.IsUpdateDue(m_nCurrentTime)) {
        // The next time is set first, so an update that returns early still waits its full
        // interval.
        m_sunMoon.SetNextUpdate(m_nCurrentTime);
        UpdateSunMoon();
    }
}

void WeatherManager::UpdateSunMoon()
{
    // Gathered afresh for each update, so the sky sees the lot and lighting of the moment.
    SunMoon::Inputs in;
    in.now = m_nCurrentTime;
    in.levelFlags = m_nCurrentLevelFlags;
    in.levelData = m_pCurrentLevelData;
    in.lighting = EGlobal::GetCurrentHouseLightingSequence();
    in.months = m_pWorldData.monthData();
    in.days = m_pWorldData.dayData();
    m_sunMoon.UpdateSunMoon(in);
}

void WeatherManager::UpdateLightningCheck()
{
    const int32_t interval = m_pCurrentWeatherSequence.lightningCheckInterval();
    const float chance = m_pCurrentWeatherSequence.lightningChance();
    if (interval <= 0 || !(chance > 0.0f) || !(m_nCurrentTime >= m_nextLightningCheckTime)) return;
    const float r1 = RandomFraction();
    // The wait is a random part of the interval: 60 seconds, a draw of 0.5 and a multiplier of 2
    // give 15 seconds.
    m_nextLightningCheckTime = m_nCurrentTime + ConsoleFloatToS32(float(interval) * r1 / m_fLightningRateMultiplier);
    const float r2 = RandomFraction();
    // The second draw is made even when the rain is too light, so each due check uses two random
    // numbers whatever the rain.
    if (m_fRainBlend > kLightningRainBlend && r2 < chance) TriggerLightningEffect();
}

// Sets gloom, fog and rain to the point f between the previous sequence at 0 and the current one
// at 1. Each value is computed from those ends and not from the last frame, so repeated calls do
// not add up.
void WeatherManager::SetTransitionVariables(float f)
{
    float fromGloom = 0.0f;
    float fromFog = 0.0f;
    // Without a previous sequence the rain counts as already falling, so a first rainy sequence
    // starts at full strength; gloom and fog rise from 0.
    int32_t fromRain = m_pCurrentWeatherSequence.rainLevel();
    if (m_pPreviousWeatherSequence) {
        fromGloom = m_pPreviousWeatherSequence.gloomLevel();
        fromRain = m_pPreviousWeatherSequence.rainLevel();
        fromFog = FogRow(m_pPreviousWeatherSequence.fogLevel()).intensity();
    }

    if (m_nCurrentLevelFlags & kLotNoGloom)
        m_fCurrentGloomLevel = 0.0f;
    else if (m_fCurrentGloomLevel != m_fTargetGloomLevel)
        m_fCurrentGloomLevel = fromGloom + f * (m_fTargetGloomLevel - fromGloom);

    m_fCurrentFogIntensity = fromFog + f * (m_fTargetFogIntensity - fromFog);
    if (m_pCurrentLevelData) {
        // The lot's own fog is added after the blend, so it is there in full from the start, and
        // the sum is held between 0 and 1.
        const float fog = m_fCurrentFogIntensity + m_pCurrentLevelData.levelFogIntensity();
        m_fCurrentFogIntensity = fog < 0.0f ? 0.0f : (fog > 1.0f ? 1.0f : fog);
    }

    if (!m_pRain) {
        m_fRainBlend = 0.0f;
    } else if (m_nCurrentLevelFlags & kLotNoRain) {
        m_fRainBlend = 0.0f;
        TellAnimatorsRaining(false);
    } else if (m_rainLevel == Weather::RAIN_LEVEL_NONE) {
        // The rain effect outlives the change to a dry level so that it can fade; only at f = 1 is
        // it deleted and the animators told.
        m_fRainBlend = 1.0f - f;
        if (f >= 1.0f) {
            DeleteRain();
            TellAnimatorsRaining(false);
            m_fRainBlend = 0.0f;
        }
    } else if (fromRain != Weather::RAIN_LEVEL_NONE) {
        // From one rain to another there is no fade: the strength stays full and SetRainRate
        // changes the animation.
        m_fRainBlend = 1.0f;
    } else {
        m_fRainBlend = f;
    }
    // Told in every case, so the level's value also drops to 0 when there is no rain effect.
    if (ERLevel* const level = WeatherLevel()) level->SetRainBlend(m_fRainBlend);
}

Weather::WindLevelRef WeatherManager::WindRow(int32_t level) const
{
    // The level indexes the name array, so it is tested before the lookup; one outside gives an
    // empty row.
    if (level < 0 || level >= Weather::NUM_WIND_LEVELS) return {};
    return RowByName(m_pWindLevelRefTable, ms_szWindLevelNames[level]);
}

Weather::RainLevelRef WeatherManager::RainRow(int32_t level) const
{
    if (level < 0 || level >= Weather::NUM_RAIN_LEVELS) return {};
    return RowByName(m_pRainLevelRefTable, ms_szRainLevelNames[level]);
}

Weather::FogLevelRef WeatherManager::FogRow(int32_t level) const
{
    if (level < 0 || level >= Weather::NUM_FOG_LEVELS) return {};
    return RowByName(m_pFogLevelRefTable, ms_szFogLevelNames[level]);
}

// Levels come from trees and table rows: one outside its enumeration names
// no row and changes nothing.
void WeatherManager::SetWindLevel(int32_t level)
{
    if (level < 0 || level >= Weather::NUM_WIND_LEVELS) return;
    const int32_t old = m_windLevel;
    m_windLevel = level;
    m_pWindLevelData = WindRow(level);
    m_nextWindChangeTime = m_nCurrentTime + m_pWindLevelData.changeInterval();
    ChangeWind();
    // The plants depend on the wind level, so they are loaded again only when it changes or when
    // they have not been built yet.
    if (!(m_nWeatherFlags & kWindyPlantsBuilt) || old != level) LoadWindyPlants();
}

void WeatherManager::ChangeWind()
{
    if (m_nCurrentLevelFlags & kLotNoWind) {
        m_fWindSpeed = 0.0f;
        // A lot without wind gets a fixed direction of length 1, so readers still find a usable
        // vector.
        m_v3WindDirection = EVec3(0.0f, 1.0f, 0.0f);
    } else {
        const float d = m_pWindLevelData.maxDeltaSpeed();
        // A random step between -d and +d: with d = 2 and a draw of 0.75 the speed gains 1. The
        // limits below then pull it into the level's range, which also lifts a calm speed to a
        // stronger level's minimum.
        m_fWindSpeed += -d + 2.0f * d * RandomFraction();
        if (m_fWindSpeed < m_pWindLevelData.minSpeed()) m_fWindSpeed = m_pWindLevelData.minSpeed();
        if (m_fWindSpeed > m_pWindLevelData.maxSpeed()) m_fWindSpeed = m_pWindLevelData.maxSpeed();
        const float a = m_pWindLevelData.maxDeltaDirectionSide();
        const float angle = -a + 2.0f * a * RandomFraction();
        float s = 0.0f;
        float c = 1.0f;
        SinCos(angle, s, c);
        const EVec3 w = m_v3WindDirection;
        // Turns the wind about the vertical axis by the random angle. The old vector is copied
        // first, because both new parts need both old ones.
        m_v3WindDirection = EVec3(w.x * c - w.y * s, w.x * s + w.y * c, w.z);
        // Stops rounding from changing the length over many turns.
        m_v3WindDirection.Normalize();
    }
    // Falling rain takes its drift from the wind, so it follows each change, on a windless lot
    // too.
    if (m_pRain) m_pRain->SetWindAcceleration();
}

void WeatherManager::SetRainLevel(int32_t level)
{
    if (!m_pWorldData || level < 0 || level >= Weather::NUM_RAIN_LEVELS) return;
    m_rainLevel = level;
    m_pRainLevelData = RainRow(level);
    // A dry level leaves the running effect in place; SetTransitionVariables fades it out and
    // deletes it.
    if (level == Weather::RAIN_LEVEL_NONE) return;
    const uint32_t anim = m_pRainLevelData.rainAnimation();
    // A running effect is kept and given the new rate; a second one would lose the pointer to the
    // first.
    if (m_pRain)
        m_pRain->SetRainRate(anim, kRainBlendDuration);
    else
        m_pRain = new RainEffect(m_pWorldData.rainModel(), m_pWorldData.rainCharacter(), anim);
    // While suspended or on a lot without rain the level is still stored, but the animators must
    // not act as if it rained.
    if (!IsSuspended() && !(m_nCurrentLevelFlags & kLotNoRain)) TellAnimatorsRaining(true);
}

void WeatherManager::SetFogLevel(int32_t level)
{
    if (level < 0 || level >= Weather::NUM_FOG_LEVELS) return;
    m_fogLevel = level;
    m_pFogLevelData = FogRow(level);
    m_fTargetFogIntensity = m_pFogLevelData.intensity();
    const VECTOR<float> color = m_pFogLevelData.color();
    float rgb[3] = {color[0], color[1], color[2]};
    if (m_pCurrentLevelData) {
        const VECTOR<float> level = m_pCurrentLevelData.levelFogColor();
        // The lot's colour is added to the fog level's, so the sum can leave the range and each
        // part is clamped: 0.75 plus 0.5 becomes 1.
        for (uint32_t i = 0; i < 3; ++i) rgb[i] += level[i];
    }
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    m_fogColor = EVec4(clamp01(rgb[0]), clamp01(rgb[1]), clamp01(rgb[2]), 1.0f);
}

void WeatherManager::DeleteRain()
{
    delete m_pRain;
    // The null pointer is how the other methods know there is no rain.
    m_pRain = nullptr;
}

bool WeatherManager::IsRaining() const
{
    return !IsSuspended() && !(m_nCurrentLevelFlags & kLotNoRain) && m_rainLevel > Weather::RAIN_LEVEL_NONE;
}

int32_t WeatherManager::GetWindLevelForAmbientSound() const
{
    // The stored level is kept for later and only reported as 0, so the sound falls silent without
    // a change of weather.
    return IsSuspended() || (m_nCurrentLevelFlags & kLotNoWind) ? 0 : m_windLevel;
}

int32_t WeatherManager::GetRainLevelForAmbientSound() const
{
    return IsSuspended() || (m_nCurrentLevelFlags & kLotNoRain) ? 0 : m_rainLevel;
}

// Refreshes the row alone; the lot's switches in m_nCurrentLevelFlags change only in UseLevelData.
void WeatherManager::FetchCurrentLevelData() { m_pCurrentLevelData = EGlobal::GetCurrentLevelData(); }

void WeatherManager::SetLevelData(int32_t lotNumber) { UseLevelData(EGlobal::GetLevelData(lotNumber)); }

void WeatherManager::UseLevelData(const Level::LevelData& level)
{
    m_pCurrentLevelData = level;
    // No level means no switches, so nothing is held back.
    m_nCurrentLevelFlags = level ? level.flags() : 0;
}

void WeatherManager::TriggerLightningEffect()
{
    if (m_nCurrentLevelFlags & kLotNoLightning) return;
    // A flash starts between half and full brightness, and DecayLightning brings it down from
    // there as frames are drawn.
    m_fCurrentLightningLevel = 0.5f + 0.5f * RandomFraction();
    const int32_t pitch = Rand() % 31 - 64;
    const int32_t yaw = Rand() % 95;
    m_v2LightningPitchYaw = EVec2(float(pitch), float(yaw));
    // For a non-negative draw the delay runs from -400 to 1599. It picks the sound as well as its
    // timing: 300 plays near thunder, 1200 far thunder.
    const int32_t delay = Rand() % 2000 - 400;
    const Weather::WeatherSounds row =
        RowByName(m_pWeatherSoundsTable, delay < 1000 ? "thunder-near" : "thunder-far");
    const VECTOR<uint32_t> events = row.soundevents();
    // An empty row would pick modulo 0: it plays nothing instead.
    if (events.empty()) return;
    const uint32_t id = events[uint32_t(Rand()) % events.size()];
    if (cSoundPlayer* const player = GetSoundPlayer()) player->PlayBySource(id, 0, delay, false);
}

void WeatherManager::DecayLightning()
{
    if (!(m_fCurrentLightningLevel > 0.0f)) return;
    // Each drawn frame takes away between 0.075 and 0.15, scaled by the speed below: from 0.8, a
    // change of -0.1 at speed 3 leaves 0.5.
    float change = -0.075f - 0.075f * RandomFraction();
    const cSimulator* const sim = GetSimulator();
    // With no simulator, or under forced rain, the weather's own multiplier stands in for the game
    // speed.
    const float speed = sim && !IsForceRain() ? sim->GetSpeedMultiplier() : m_fLightningSpeedMultiplier;
    // About one frame in four brightens by half the drawn step instead, which makes the flash
    // flicker. At faster speeds it only falls.
    if (RandomFraction() < 0.25f && speed <= 1.0f) change = -change * 0.5f;
    const float level = m_fCurrentLightningLevel + change * speed;
    m_fCurrentLightningLevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}

void WeatherManager::Draw(ERC* rc)
{
    if (IsSuspended()) return;
    if (m_pRain && !(m_nCurrentLevelFlags & kLotNoRain)) m_pRain->Draw(rc);
    if (rc && !(m_nCurrentLevelFlags & kLotNoFog)) rc->SetFogValues(m_fCurrentFogIntensity, m_fogColor);
    // The flash fades per drawn frame, not by game time, and does not fade while suspended.
    DecayLightning();
}

// Frees the rain and plant assets and marks the sky for computing again, but keeps the state and
// sequence number, which Resume needs to enter the same weather.
void WeatherManager::Suspend()
{
    SetFlag(kSuspended, true);
    if (m_pRain) {
        m_fRainBlend = 0.0f;
        DeleteRain();
        TellAnimatorsRaining(false);
        // Told directly, because Update and its blend do not run while suspended.
        if (ERLevel* const level = WeatherLevel()) level->SetRainBlend(0.0f);
    }
    m_sunMoon.DeallocateSunMoon();
    ReleaseWindyPlantAssets();
}

void WeatherManager::Resume(const GameTime& t)
{
    m_sunMoon.SetSunMoonAdditionalOffset(EVec3(0.0f));
    // Cleared before the state is set again, since SetRainLevel tells the animators of rain only
    // when not suspended.
    SetFlag(kSuspended, false);
    if (m_pWeatherQData && m_pCurrentWeatherState)
        SetWeatherState(StateRowName(m_pCurrentWeatherState), m_nCurrentSequenceNumber, false);
    UseLevelData(EGlobal::GetCurrentLevelData());
    // Comes after the state is set, so its timers replace those just started, and a t earlier than
    // the old clock shifts the new sequence start with it.
    SetCurrentTime(t);
    // The trees sway from rest in the weather that comes back.
    TreeBranchManager::GetManager()->Reset();
    TreeManager::GetManager()->Reset();
}
