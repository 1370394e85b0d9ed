// WeatherManager: the lot's weather, made and initialised by the simulator's
// start-up. Until the weather lands this is its least stand-in: it logs
// being made, initialised and deleted (StandInLog) and keeps no weather.
#pragma once

class WeatherManager {
public:
    WeatherManager();
    ~WeatherManager();
    WeatherManager(const WeatherManager&) = delete;
    WeatherManager& operator=(const WeatherManager&) = delete;

    void Init();
};
