// The world image's tables: "LevelLightingSequence", named days of lighting
// (each time of day with its lights; every colour is written, black where
// none is given), and "WorldData", one row whose
// level data is one entry per lot in lot order, each naming its sequence
// (an empty or unknown name leaves the pointer null).
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using LightingColour = std::array<float, 3>;

// One time of day of a sequence. Pitches and yaws are in degrees; a
// negative pitch shines downwards.
struct LightingTimeEntry {
    float hour = 0.0f;
    LightingColour outsideAmbient{};
    float outsideAmbientIntensity = 0.0f;
    float outsideShadowAlpha = 0.0f;
    LightingColour insideAmbient{};
    float insideAmbientIntensity = 0.0f;
    float pointLightDimmer = 0.0f;
    float sunPitch = 0.0f;
    float sunYaw = 0.0f;
    LightingColour sun{};
    float sunIntensity = 0.0f;
    float moonPitch = 0.0f;
    float moonYaw = 0.0f;
    LightingColour moon{};
    float moonIntensity = 0.0f;
    LightingColour skySun{};
    float skySunIntensity = 0.0f;
    LightingColour skyAmbient{};
    float skyAmbientIntensity = 0.0f;
    uint32_t flags = 0;
};

struct LightingSequenceEntry {
    std::string name{};
    std::vector<LightingTimeEntry> times{};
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
