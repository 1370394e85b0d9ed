// The world image's tables: "LevelLightingSequence", named days of lighting
// (each time of day given by its hour alone), and "WorldData", one row whose
// level data is one entry per lot in lot order, each naming its sequence
// (an empty or unknown name leaves the pointer null).
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

struct LightingSequenceEntry {
    std::string name{};
    std::vector<float> hours{};
    int32_t sunriseIndex = 0;
    int32_t sunsetIndex = 0;
};

struct LevelDataEntry {
    std::string lighting{};
    uint32_t flags = 0;
    int32_t earthquakeCheckInterval = 0;
    float earthquakeChance = 0.0f;
    std::vector<float> weatherDamageMultiplier{};
    float sunMoonZOffset = 0.0f;
    float levelFogIntensity = 0.0f;
    std::vector<float> levelFogColor{};
};

void AddWorldDataTables(QuickdataImageBuilder& b, const std::vector<LightingSequenceEntry>& sequences,
                        const std::vector<LevelDataEntry>& levels);
