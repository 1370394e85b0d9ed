// The weather's tables in the world image: "WeatherState" (each state's
// sequences, its weight for each month, its ID), "WindLevelRef",
// "RainLevelRef", "FogLevelRef" and "WeatherSounds", rows named as the
// manager looks them up. A table given no rows is left out of the image.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

struct WeatherSequenceEntry {
    int32_t length = 0;
    int32_t transitionLength = 0;
    int32_t windLevel = 0;
    int32_t rainLevel = 0;
    int32_t lightningCheckInterval = 0;
    float lightningChance = 0.0f;
    float gloomLevel = 0.0f;
    int32_t cloudLevel = 0;
    int32_t fogLevel = 0;
};

struct WeatherStateEntry {
    std::string name{};
    int32_t id = 0;
    std::vector<WeatherSequenceEntry> sequences{};
    std::vector<int32_t> weights{};  // month 1 first
};

struct WindLevelEntry {
    std::string name{};
    int32_t changeInterval = 0;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float maxDeltaSpeed = 0.0f;
    float maxDeltaDirectionSide = 0.0f;
    std::vector<float> damagePerHour{};
    uint32_t plantAnimation = 0;
};

struct RainLevelEntry {
    std::string name{};
    std::vector<float> damagePerHour{};
    uint32_t rainAnimation = 0;
};

struct FogLevelEntry {
    std::string name{};
    float intensity = 0.0f;
    std::vector<float> color{};
};

struct WeatherSoundsEntry {
    std::string name{};
    std::vector<uint32_t> soundevents{};
};

struct WeatherTablesData {
    std::vector<WeatherStateEntry> states{};
    std::vector<WindLevelEntry> winds{};
    std::vector<RainLevelEntry> rains{};
    std::vector<FogLevelEntry> fogs{};
    std::vector<WeatherSoundsEntry> sounds{};
};

void AddWeatherTables(QuickdataImageBuilder& b, const WeatherTablesData& data);
