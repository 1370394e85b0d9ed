// The world image's tables: "LevelLightingSequence", named days of lighting
// (each time of day with its lights; every colour is written, black where
// none is given), and "WorldData", one row whose
// level data is one entry per lot in lot order, each naming its sequence
// (an empty or unknown name leaves the pointer null), followed by the
// world's earthquake damage, armour, sky bodies and calendar (an empty list
// is a null array).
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

struct MonthDataEntry {
    float sunRiseTimeAdd = 0.0f;
    float sunSetTimeAdd = 0.0f;
    float sunDeclinationMod = 0.0f;
};

struct DayDataEntry {
    float moonRiseTime = 0.0f;
    float moonDeclinationMod = 0.0f;
    float moonLightIntensityMultiplier = 0.0f;
    int32_t moonShaderState = 0;
    int32_t moonPhase = 0;
};

// The world row past its level data.
struct WorldRowEntry {
    std::vector<float> earthquakeDamage{};
    int32_t earthquakeDamageTimeDelay = 0;
    std::vector<float> roofArmor{};
    std::vector<float> wallArmor{};
    uint32_t rainModel = 0;
    uint32_t rainCharacter = 0;
    uint32_t sunModel = 0;
    uint32_t sunCharacter = 0;
    uint32_t sunAnimation = 0;
    uint32_t moonModel = 0;
    uint32_t moonCharacter = 0;
    uint32_t moonAnimation = 0;
    std::vector<MonthDataEntry> months{};
    std::vector<DayDataEntry> days{};
};

void AddWorldDataTables(QuickdataImageBuilder& b, const std::vector<LightingSequenceEntry>& sequences,
                        const std::vector<LevelDataEntry>& levels, const WorldRowEntry& world = {});
