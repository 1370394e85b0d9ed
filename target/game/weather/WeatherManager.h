// WeatherManager: the island's weather, made and initialised by the
// simulator's start-up. Until the weather lands this is its least stand-in:
// it logs being made, initialised and deleted (StandInLog); keeps the rain
// and wind levels (0..4) and whether wind is off, as tests set them; keeps
// its clock and the ring of the last 100 weather changes, which it saves and
// loads as the weather's record of the neighbourhood stream; and keeps the
// state, wind, gloom, fog and cloud values trees set, and whether it is
// suspended, and what the lot's lighting reads of it. It does no damage:
// GetDamageEvents appends only what a test gave it, and it remembers each
// stretch it was asked about and each time it was advanced to, for the lot
// manager's tests. It draws nothing: the level's frame calls Draw first and
// counts on nothing from it.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/weather/Weather.h"

#include <cstdint>
#include <utility>
#include <vector>

class ERC;
class ReconBuffer;

class WeatherManager {
public:
    static constexpr int32_t kMaxWeatherEvents = 100;
    // The record's state, sequence and accumulated damage come with it from
    // this save version on.
    static constexpr int32_t kStateVersion = 130;
    static constexpr int32_t kNumDamageTypes = 4;

    // One weather change: type 0 a change of wind, 1 of rain alone, 2 an
    // earthquake.
    struct WeatherEvent {
        GameTime startTime;
        uint16_t eventType = 0;
        uint8_t windLevel = 0;
        uint8_t rainLevel = 0;
    };

    WeatherManager();
    ~WeatherManager();
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    void Init();
    // A new game's weather: no changes recorded yet.
    void Reset()
    {
        ClearWeatherEvents();
        ++m_Resets;
    }
    int32_t m_Resets = 0;
    void Draw(ERC*) { ++m_Draws; }
    int32_t m_Draws = 0;
    // The house's per-frame call at the simulator's game time; the stand-in
    // keeps the time.
    void Update(const GameTime& now)
    {
        m_LastUpdateTime = now;
        ++m_Updates;
    }
    GameTime m_LastUpdateTime;
    int32_t m_Updates = 0;
    bool IsRaining() const { return m_RainLevel > 0; }
    int32_t GetRainLevel() const { return m_RainLevel; }
    // Outside 0..4 changes nothing.
    void SetRainLevel(int32_t level)
    {
        if (level >= 0 && level <= kMaxLevel) m_RainLevel = level;
    }
    bool IsWindDisabled() const { return m_bWindDisabled; }
    int32_t GetWindLevel() const { return m_WindLevel; }
    // Outside 0..4 changes nothing.
    void SetWindLevel(int32_t level)
    {
        if (level >= 0 && level <= kMaxLevel) m_WindLevel = level;
    }
    void SetWindDisabledForTest(bool off) { m_bWindDisabled = off; }

    // The ring, oldest first; null outside 0..count - 1. A full ring drops
    // its oldest event for a new one.
    int32_t GetNumWeatherEvents() const { return m_nNumWeatherEvents; }
    WeatherEvent* GetWeatherEvent(int32_t i);
    void AddWeatherEvent(const WeatherEvent& e);
    void ClearWeatherEvents();

    // The damage the event did to the lot between the two times, appended to
    // out: nothing for no event or an empty stretch, else what a test set.
    void GetDamageEvents(WeatherEvent* event, GameTime from, GameTime to, int32_t lot,
                         std::vector<Weather::DamageEvent>& out);
    // The stand-in has no sequences to step: it only remembers the time.
    int32_t AdvanceTime(GameTime t);
    void SetCurrentTime(const GameTime& t) { m_nCurrentTime = t; }
    const GameTime& GetCurrentTime() const { return m_nCurrentTime; }
    int32_t GetWeatherStateSequenceNumber() const { return m_nCurrentSequenceNumber; }
    float GetAccumulatedDamage(int32_t type) const
    {
        return type >= 0 && type < kNumDamageTypes ? m_fAccumulatedDamage[type] : 0.0f;
    }

    // Reading replaces the ring by the record's 100 events, empty ones
    // included. A state id is read and dropped: there are no states.
    void DoStream(ReconBuffer* rb, int32_t version);

    // What the lot manager's tests look at and set.
    struct DamageAsk {
        int32_t eventIndex;  // in the ring, oldest first; -1 for none
        GameTime from;
        GameTime to;
        int32_t lot;
    };
    const std::vector<DamageAsk>& GetDamageAsksForTest() const { return m_DamageAsks; }
    const std::vector<GameTime>& GetAdvancesForTest() const { return m_Advances; }
    // Appended, all of it, for every stretch asked about that is not empty.
    void SetDamagePerStretchForTest(std::vector<Weather::DamageEvent> damage)
    {
        m_DamagePerStretch = std::move(damage);
    }

private:
    static constexpr int32_t kMaxLevel = 4;
    int32_t m_RainLevel = 0;
    int32_t m_WindLevel = 0;
    bool m_bWindDisabled = false;

    GameTime m_nCurrentTime;
    int32_t m_nCurrentSequenceNumber = 0;
    float m_fAccumulatedDamage[kNumDamageTypes] = {};
    WeatherEvent m_weatherEvents[kMaxWeatherEvents] = {};
    int32_t m_nWeatherEventListHead = 0;
    int32_t m_nNumWeatherEvents = 0;

    std::vector<DamageAsk> m_DamageAsks;
    std::vector<GameTime> m_Advances;
    std::vector<Weather::DamageEvent> m_DamagePerStretch;

public:
    // What the room-effect primitive reads and sets: the stand-in keeps each
    // value as given. A state is an index into the state names; each state
    // has as many sequences as a test gave it (none at first), and a state
    // or sequence outside them changes nothing.
    static constexpr int32_t kNumWeatherStates = 4;
    static constexpr int32_t MAX_WIND_SPEED = 100;
    static const char* const ms_szWeatherStateNames[kNumWeatherStates];
    int32_t GetWeatherState() const { return m_nState; }
    int32_t GetNumWeatherSequences(const char* name) const;
    void SetWeatherState(const char* name, int32_t sequence, bool immediate);
    void SetNumWeatherSequencesForTest(int32_t state, int32_t n)
    {
        if (state >= 0 && state < kNumWeatherStates) m_nSequences[state] = n;
    }
    // Where a staged scene moved the lot: the sun and moon move with it.
    void SetSunMoonAdditionalOffset(const EVec3& offset) { m_vSunMoonAdditionalOffset = offset; }
    const EVec3& GetSunMoonAdditionalOffset() const { return m_vSunMoonAdditionalOffset; }
    EVec3 m_vSunMoonAdditionalOffset{0.0f};
    void TriggerLightningEffect() { ++m_nLightning; }
    int32_t GetLightningCountForTest() const { return m_nLightning; }
    float GetWindSpeed() const { return m_fWindSpeed; }
    void SetWindSpeed(float v) { m_fWindSpeed = v; }
    const EVec3& GetWindDirection() const { return m_vWindDirection; }
    void SetWindDirection(const EVec3& v) { m_vWindDirection = v; }
    float GetGloomLevel() const { return m_fGloom; }
    void SetGloomLevel(float v) { m_fGloom = v; }
    float GetFogIntensity() const { return m_fFog; }
    void SetFogIntensity(float v) { m_fFog = v; }
    int32_t GetCloudLevel() const { return m_nCloud; }
    void SetCloudLevel(int32_t v) { m_nCloud = v; }
    bool GetWeatherCanChange() const { return m_bCanChange; }
    void SetWeatherCanChange(bool on) { m_bCanChange = on; }
    // Held while no lot is shown, a lot is assembled or a creation screen
    // shows; resumed at the game time given.
    void Suspend() { m_bSuspended = true; }
    bool IsSuspended() const { return m_bSuspended; }
    bool m_bSuspended = false;
    void Resume(const GameTime& t)
    {
        m_bSuspended = false;
        m_nCurrentTime = t;
    }

    // What the application's shader clock reads: whether the weather is
    // suspended or forces rain, the time step it gives the shaders, the
    // calendar's hour and minute (kept as given) and the weather, the cloud
    // level as a byte.
    void SetForceRain(bool on) { m_bForceRain = on; }
    bool IsForceRain() const { return m_bForceRain; }
    void SetShaderDT(float dt) { m_fShaderDT = dt; }
    float GetShaderDT() const { return m_fShaderDT; }
    int32_t GetCurrentHour() const { return m_nCurrentHour; }
    int32_t GetCurrentMinute() const { return m_nCurrentMinute; }
    void SetCurrentHourMinuteForTest(int32_t hour, int32_t minute)
    {
        m_nCurrentHour = hour;
        m_nCurrentMinute = minute;
    }
    uint8_t GetWeather() const { return uint8_t(m_nCloud); }

    // What the lot's lighting reads: the flash of lightning (0 without one)
    // and its pitch and yaw in degrees, how far gloom may dim the outdoor and
    // the sky's light, and the directions of sunlight and moonlight.
    float GetLightningLevel() const { return m_fLightningLevel; }
    void SetLightningLevel(float v) { m_fLightningLevel = v; }
    EVec2 GetLightningPitchYaw() const { return m_v2LightningPitchYaw; }
    void SetLightningPitchYaw(const EVec2& v) { m_v2LightningPitchYaw = v; }
    float GetMaxOutsideGloomIntensity() const { return m_fMaxOutsideGloomIntensity; }
    void SetMaxOutsideGloomIntensity(float v) { m_fMaxOutsideGloomIntensity = v; }
    float GetMaxSkylightGloomIntensity() const { return m_fMaxSkylightGloomIntensity; }
    void SetMaxSkylightGloomIntensity(float v) { m_fMaxSkylightGloomIntensity = v; }
    EVec3 GetSunDirection() const { return m_sunlightDir; }
    void SetSunDirection(const EVec3& v) { m_sunlightDir = v; }
    EVec3 GetMoonDirection() const { return m_moonlightDir; }
    void SetMoonDirection(const EVec3& v) { m_moonlightDir = v; }

private:
    int32_t m_nState = 0;
    int32_t m_nSequences[kNumWeatherStates] = {};
    int32_t m_nLightning = 0;
    float m_fWindSpeed = 0.0f;
    EVec3 m_vWindDirection{1.0f, 0.0f, 0.0f};
    float m_fGloom = 0.0f;
    float m_fFog = 0.0f;
    int32_t m_nCloud = 0;
    bool m_bCanChange = true;
    bool m_bForceRain = false;
    float m_fShaderDT = 0.0f;
    int32_t m_nCurrentHour = 0;
    int32_t m_nCurrentMinute = 0;
    float m_fLightningLevel = 0.0f;
    EVec2 m_v2LightningPitchYaw{0.0f, 0.0f};
    float m_fMaxOutsideGloomIntensity = 0.5f;
    float m_fMaxSkylightGloomIntensity = 0.3f;
    // Straight down until the sky's bodies move them.
    EVec3 m_sunlightDir{0.0f, 0.0f, -1.0f};
    EVec3 m_moonlightDir{0.0f, 0.0f, -1.0f};
};
