// WeatherManager: the lot's weather, made and initialised by the simulator's
// start-up. Until the weather lands this is its least stand-in: it logs
// being made, initialised and deleted (StandInLog) and keeps only the rain
// and wind levels (0..4) and whether wind is off, as tests set them.
#pragma once

#include <cstdint>

class WeatherManager {
public:
    WeatherManager();
    ~WeatherManager();
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    void Init();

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

private:
    static constexpr int32_t kMaxLevel = 4;
    int32_t m_RainLevel = 0;
    int32_t m_WindLevel = 0;
    bool m_bWindDisabled = false;
};
