// WeatherManager: the island's weather, one for the run, made and
// initialised by the simulator's start-up. It plays the states of the
// weather tables (quick data 0xCD23D3F3), each a list of timed sequences
// that set wind, rain, lightning, gloom, cloud and fog, and draws the next
// state by the month's weights when one ends; varies the wind, fires
// lightning with thunder and earthquakes, keeps a ring of the last 100
// weather changes (saved with the neighbourhood), turns weather into hourly
// damage for the simulator, owns the rain effect and the sky (SunMoon), and
// sways the lot's windy plants. The house calls Update each frame, the level
// calls Draw before it draws; the lighting, the trees, the ambient sound and
// the behaviour trees read and set its levels. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/resource/Quickdata.h"
#include "target/game/level/Level.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/weather/SunMoon.h"
#include "target/game/weather/Weather.h"
#include "target/game/weather/WeatherTables.h"

#include <cstdint>
#include <utility>
#include <vector>

class ERAnim;
class ERC;
class ERCharacter;
class ERModel;
class EMidLotInstance;
class RainEffect;
class ReconBuffer;

class WeatherManager {
public:
    static constexpr int32_t kMaxWeatherEvents = 100;
    // The record's state, sequence and accumulated damage come with it from
    // this save version on.
    static constexpr int32_t kStateVersion = 130;
    static constexpr int32_t kNumDamageTypes = kNUM_DAMAGE_TYPES;
    static constexpr int32_t kNumWeatherStates = NUM_WEATHER_STATES;
    static constexpr float MAX_WIND_SPEED = 100.0f;

    // Bits of m_nWeatherFlags.
    enum : uint32_t {
        kTransitionFinished = 1u << 0,
        kWeatherCannotChange = 1u << 1,
        kSuspended = 1u << 2,
        // Bits 3 and 4, the sky's data computed, are the sky's own (SunMoon).
        kWindyPlantsBuilt = 1u << 5,
        kWindyPlantAnimationWaiting = 1u << 6,
        kForceRain = 1u << 7,
    };
    // The lot switches: bits of the lot's level data.
    enum : uint32_t {
        kLotNoWind = 1u << 0,
        kLotNoWindyPlants = 1u << 1,
        kLotNoTrunkSway = 1u << 2,
        kLotNoBranchSway = 1u << 3,
        kLotNoRain = 1u << 4,
        kLotNoLightning = 1u << 5,
        kLotNoGloom = 1u << 6,
        kLotNoFog = 1u << 8,
        kLotNoWeatherDamage = 1u << 9,
        kLotNoEarthquakes = 1u << 10,
        kLotNoSunMoon = SunMoon::kLotSwitchNoSunMoon,
    };

    // One weather change: type 0 a change of wind (or the first), 1 of rain
    // alone, 2 an earthquake.
    struct WeatherEvent {
        GameTime startTime;
        uint16_t eventType = 0;
        uint8_t windLevel = 0;
        uint8_t rainLevel = 0;
    };

    struct WindyPlantInfo {
        EMidLotInstance* pMidLotInstance = nullptr;
        int32_t nBucketNumber = 0;
    };

    static const char* const ms_szWeatherStateNames[NUM_WEATHER_STATES];
    static const char* const ms_szWindLevelNames[Weather::NUM_WIND_LEVELS];
    static const char* const ms_szRainLevelNames[Weather::NUM_RAIN_LEVELS];
    static const char* const ms_szFogLevelNames[Weather::NUM_FOG_LEVELS];

    WeatherManager();
    ~WeatherManager();
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    // Loads the tables and keeps the rain's assets; enters no state.
    void Init();
    // A new neighbourhood: the game's start time, no history, no damage
    // owed, the default weather.
    void Reset();
    void Update(const GameTime& now);
    void Draw(ERC* rc);
    void DoStream(ReconBuffer* rb, int32_t version);

    // States. A missing table, a missing row or a row without sequences
    // leaves the weather as it is.
    void SetWeatherState(const char* name, int32_t nSequenceNumber, bool bSkipTransition);
    void SetToDefaultWeather() { SetWeatherState(ms_szWeatherStateNames[WEATHER_STATE_CLEAR], 0, false); }
    int32_t GetWeatherState() const { return m_pCurrentWeatherState ? m_pCurrentWeatherState.ID() : 0; }
    const char* GetWeatherStateName(int32_t id) const;
    int32_t GetNumWeatherSequences(const char* name) const;
    int32_t GetWeatherStateSequenceNumber() const { return m_nCurrentSequenceNumber; }
    // One step of the sequence clock, at most one sequence crossed; the
    // seconds into the current sequence.
    int32_t AdvanceTime(GameTime t);
    void SetCurrentTime(const GameTime& t);
    const GameTime& GetCurrentTime() const { return m_nCurrentTime; }

    void Suspend();
    void Resume(const GameTime& t);
    bool IsSuspended() const { return (m_nWeatherFlags & kSuspended) != 0; }
    // The lot's level data and switches; none gives switches 0.
    void SetLevelData(int32_t lotNumber);

    // Levels. A level outside its enumeration changes nothing.
    void SetWindLevel(int32_t level);
    void SetRainLevel(int32_t level);
    void SetFogLevel(int32_t level);
    void SetCloudLevel(int32_t level) { m_cloudLevel = level; }
    void SetGloomLevel(float v) { m_fCurrentGloomLevel = m_fTargetGloomLevel = v; }
    void SetTargetGloomLevel(float v) { m_fTargetGloomLevel = v; }
    void SetWindSpeed(float v) { m_fWindSpeed = v; }
    void SetWindDirection(const EVec3& v) { m_v3WindDirection = v; }
    void SetFogIntensity(float v) { m_fCurrentFogIntensity = v; }
    void SetWeatherCanChange(bool on) { SetFlag(kWeatherCannotChange, on); }
    bool GetWeatherCanChange() const { return (m_nWeatherFlags & kWeatherCannotChange) != 0; }
    void SetForceRain(bool on) { SetFlag(kForceRain, on); }
    bool IsForceRain() const { return (m_nWeatherFlags & kForceRain) != 0; }
    void SetLightningRateMultiplier(float v) { m_fLightningRateMultiplier = v; }
    void SetLightningSpeedMultiplier(float v) { m_fLightningSpeedMultiplier = v; }
    void SetShaderDT(float dt) { m_fShaderDT = dt; }
    void SetSunMoonAdditionalOffset(const EVec3& offset) { m_sunMoon.SetSunMoonAdditionalOffset(offset); }
    const EVec3& GetSunMoonAdditionalOffset() const { return m_sunMoon.GetSunMoonAdditionalOffset(); }
    void TriggerLightningEffect();
    void TriggerEarthquakeEffect();

    int32_t GetWindLevel() const { return m_windLevel; }
    const EVec3& GetWindDirection() const { return m_v3WindDirection; }
    float GetWindSpeed() const { return m_fWindSpeed; }
    int32_t GetRainLevel() const { return m_rainLevel; }
    float GetRainBlend() const { return m_fRainBlend; }
    int32_t GetCloudLevel() const { return m_cloudLevel; }
    uint8_t GetWeather() const { return uint8_t(m_cloudLevel); }
    float GetGloomLevel() const { return m_fCurrentGloomLevel; }
    float GetTargetGloomLevel() const { return m_fTargetGloomLevel; }
    float GetFogIntensity() const { return m_fCurrentFogIntensity; }
    const EVec4& GetFogColor() const { return m_fogColor; }
    float GetLightningLevel() const { return m_fCurrentLightningLevel; }
    EVec2 GetLightningPitchYaw() const { return m_v2LightningPitchYaw; }
    float GetMaxOutsideGloomIntensity() const { return m_fMaxOutsideGloomIntensity; }
    float GetMaxSkylightGloomIntensity() const { return m_fMaxSkylightGloomIntensity; }
    float GetShaderDT() const { return m_fShaderDT; }
    int32_t GetCurrentHour() const { return m_sunMoon.GetCurrentHour(); }
    int32_t GetCurrentMinute() const { return m_sunMoon.GetCurrentMinute(); }
    int32_t GetMoonPhase() const { return m_sunMoon.GetMoonPhase(); }
    EVec3 GetSunDirection() const { return m_sunMoon.GetSunDirection(); }
    EVec3 GetMoonDirection() const { return m_sunMoon.GetMoonDirection(); }
    uint32_t GetCurrentLevelFlags() const { return m_nCurrentLevelFlags; }
    bool HasRainEffect() const { return m_pRain != nullptr; }
    const RainEffect* GetRainEffect() const { return m_pRain; }
    float GetAccumulatedDamage(int32_t type) const
    {
        return type >= 0 && type < kNumDamageTypes ? m_fAccumulatedDamage[type] : 0.0f;
    }
    void ResetDamageAccumulation();

    bool IsRaining() const;
    bool IsWindDisabled() const { return IsSuspended() || (m_nCurrentLevelFlags & kLotNoWind); }
    bool IsTreeTrunkAnimationDisabled() const { return IsSuspended() || (m_nCurrentLevelFlags & kLotNoTrunkSway); }
    bool IsTreeBranchAnimationDisabled() const { return IsSuspended() || (m_nCurrentLevelFlags & kLotNoBranchSway); }
    int32_t GetWindLevelForAmbientSound() const;
    int32_t GetRainLevelForAmbientSound() const;

    // The ring, oldest first; null outside 0..count - 1. A full ring drops
    // its oldest event for a new one.
    int32_t GetNumWeatherEvents() const { return m_nNumWeatherEvents; }
    WeatherEvent* GetWeatherEvent(int32_t i);
    WeatherEvent* GetLastWeatherEvent() { return GetWeatherEvent(m_nNumWeatherEvents - 1); }
    void AddWeatherEvent(const WeatherEvent& e);
    void ClearWeatherEvents();

    // The damage the event did to the lot over [start, end), an hour at a
    // time, appended to out.
    void GetDamageEvents(WeatherEvent* event, GameTime start, GameTime end, int32_t lotNumber,
                         std::vector<Weather::DamageEvent>& out);
    // Once per hour due: the lot's weather damage, applied by the simulator
    // when a whole point of some kind is owed.
    void ApplyGlobalDamage();

    // Setters the lighting's and the shader clock's tests use.
    void SetLightningLevel(float v) { m_fCurrentLightningLevel = v; }
    void SetLightningPitchYaw(const EVec2& v) { m_v2LightningPitchYaw = v; }
    void SetMaxOutsideGloomIntensity(float v) { m_fMaxOutsideGloomIntensity = v; }
    void SetMaxSkylightGloomIntensity(float v) { m_fMaxSkylightGloomIntensity = v; }
    void SetSunDirection(const EVec3& v) { m_sunMoon.SetSunDirection(v); }
    void SetMoonDirection(const EVec3& v) { m_sunMoon.SetMoonDirection(v); }
    void SetCurrentHourMinuteForTest(int32_t hour, int32_t minute)
    {
        m_sunMoon.SetCurrentHourMinuteForTest(hour, minute);
    }
    const SunMoon& GetSunMoon() const { return m_sunMoon; }

    // What the lot manager's tests look at: each stretch asked about and
    // each time the clock was stepped to.
    struct DamageAsk {
        int32_t eventIndex;  // in the ring, oldest first; -1 for none
        GameTime from;
        GameTime to;
        int32_t lot;
    };
    const std::vector<DamageAsk>& GetDamageAsksForTest() const { return m_DamageAsks; }
    const std::vector<GameTime>& GetAdvancesForTest() const { return m_Advances; }
    // The lot manager's tests sum damage on their side alone: every stretch
    // that is not empty then gives this list instead of the tables' damage.
    void SetDamagePerStretchForTest(std::vector<Weather::DamageEvent> damage)
    {
        m_DamagePerStretch = std::move(damage);
        m_bDamagePerStretchForTest = true;
    }

private:
    // A draw in [0, 1) of the runtime's generator.
    static float RandomFraction();
    void SetFlag(uint32_t flag, bool on) { m_nWeatherFlags = on ? (m_nWeatherFlags | flag) : (m_nWeatherFlags & ~flag); }
    bool HasTables() const { return m_pWeatherQData && !m_pWeatherStateTable.IsNull(); }
    Weather::WeatherState FindState(const char* name) const;
    const char* StateRowName(const Weather::WeatherState& state) const;
    Weather::WindLevelRef WindRow(int32_t level) const;
    Weather::RainLevelRef RainRow(int32_t level) const;
    Weather::FogLevelRef FogRow(int32_t level) const;
    void ChooseNewWeatherState();
    int32_t StepSequenceClock(const GameTime& t);
    void MoveSequenceStartBack(int32_t seconds);
    void SetTransitionVariables(float f);
    void SetWaitTimes();
    void ChangeWind();
    bool AddPossibleWeatherEvent();
    void FetchCurrentLevelData();
    void UseLevelData(const Level::LevelData& level);
    void DeleteRain();
    void UpdateLightningCheck();
    void UpdateEarthquakeCheck(int32_t elapsed);
    void UpdateHourlyDamage();
    void DecayLightning();
    void UpdateSunMoon();
    void LoadWindyPlants();
    void UpdateWindyPlantAssetLoad();
    void StartWindyPlantAnimation();
    void ReleaseWindyPlantAssets();

    ERQuickdata* m_pWeatherQData = nullptr;
    ERQTable<Weather::WeatherState> m_pWeatherStateTable;
    ERQTable<Weather::WindLevelRef> m_pWindLevelRefTable;
    ERQTable<Weather::RainLevelRef> m_pRainLevelRefTable;
    ERQTable<Weather::FogLevelRef> m_pFogLevelRefTable;
    ERQTable<Weather::WeatherSounds> m_pWeatherSoundsTable;
    Level::WorldData m_pWorldData;
    int32_t m_nTotalWeights[GameTime::MonthsInAYear] = {};
    uint32_t m_nWeatherFlags = 0;
    GameTime m_nCurrentTime;
    float m_fShaderDT = 0.0f;
    Weather::WeatherState m_pCurrentWeatherState;
    Weather::WeatherSequence m_pCurrentWeatherSequence;
    Weather::WeatherSequence m_pPreviousWeatherSequence;
    int32_t m_nCurrentSequenceNumber = 0;
    GameTime m_currentSequenceStartTime;
    Weather::WindLevelRef m_pWindLevelData;
    int32_t m_windLevel = Weather::WIND_LEVEL_CALM;
    GameTime m_nextWindChangeTime;
    EVec3 m_v3WindDirection{0.0f, 0.0f, 0.0f};
    float m_fWindSpeed = 0.0f;
    Weather::RainLevelRef m_pRainLevelData;
    int32_t m_rainLevel = Weather::RAIN_LEVEL_NONE;
    float m_fRainBlend = 0.0f;
    RainEffect* m_pRain = nullptr;
    GameTime m_nextLightningCheckTime;
    float m_fCurrentLightningLevel = 0.0f;
    EVec2 m_v2LightningPitchYaw{0.0f, 0.0f};
    float m_fLightningSpeedMultiplier = 1.0f;
    float m_fLightningRateMultiplier = 1.0f;
    float m_fTargetGloomLevel = 0.0f;
    float m_fCurrentGloomLevel = 0.0f;
    int32_t m_cloudLevel = Weather::CLOUD_LEVEL_NORMAL;
    Weather::FogLevelRef m_pFogLevelData;
    int32_t m_fogLevel = Weather::FOG_LEVEL_NONE;
    float m_fCurrentFogIntensity = 0.0f;
    float m_fTargetFogIntensity = 0.0f;
    EVec4 m_fogColor{1.0f, 1.0f, 1.0f, 1.0f};
    GameTime m_nextDamageTime;
    float m_fAccumulatedDamage[kNumDamageTypes] = {};
    Level::LevelData m_pCurrentLevelData;
    uint32_t m_nCurrentLevelFlags = 0;
    GameTime m_nextEarthquakeCheckTime;
    WeatherEvent m_weatherEvents[kMaxWeatherEvents] = {};
    int32_t m_nWeatherEventListHead = 0;
    int32_t m_nNumWeatherEvents = 0;
    SunMoon m_sunMoon;
    std::vector<WindyPlantInfo> m_windyPlants;
    uint32_t m_nWindyPlantBlendAnimID = 0;
    ERAnim* m_pWindyPlantBlendAnim = nullptr;
    float m_fMaxOutsideGloomIntensity = 0.5f;
    float m_fMaxSkylightGloomIntensity = 0.3f;
    ERModel* m_pRainModel = nullptr;
    ERCharacter* m_pRainCharacter = nullptr;
    ERAnim* m_pRainAnimations[Weather::NUM_RAIN_LEVELS] = {};

    std::vector<DamageAsk> m_DamageAsks;
    std::vector<GameTime> m_Advances;
    std::vector<Weather::DamageEvent> m_DamagePerStretch;
    bool m_bDamagePerStretchForTest = false;
};
