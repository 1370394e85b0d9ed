// The lot's light by the hour: the tuning records that may override parts
// of it, and the steps that tint a lighting row for the weather's gloom and
// lightning and turn its sky light into the sky dome's light set. The level
// interpolates the row between its table's entries (ERLevel::
// InterpolateLevelLighting) and sets its outdoor lights from it.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/level/Level.h"

class LevelLightingTuning {
public:
    virtual ~LevelLightingTuning() = default;

    // With the override on the tuned value replaces the live one; otherwise
    // the tuning shows the live value.
    template <class T>
    void ProcessOverride(T& value, T& tuned) const
    {
        if (m_isOverrideEnabled)
            value = tuned;
        else
            tuned = value;
    }
    void ProcessSunYawOffsetOverride(float& value) { ProcessOverride(value, m_sunPitchYawOffset.z); }
    void ProcessMoonYawOffsetOverride(float& value) { ProcessOverride(value, m_moonPitchYawOffset.z); }
    void ProcessOutsideMaxGloomIntensity(float& value) { ProcessOverride(value, m_fMaxOutsideGloomIntensity); }
    void ProcessSkylightMaxGloomIntensity(float& value) { ProcessOverride(value, m_fMaxSkylightGloomIntensity); }

    float m_dirtyCornerScaler = 0.5f;
    // z is the yaw offset the override sets.
    EVec3 m_sunPitchYawOffset{0.0f};
    EVec4 m_sunColor{1.0f, 1.0f, 1.0f, 1.0f};
    EVec3 m_moonPitchYawOffset{0.0f};
    EVec4 m_moonColor{1.0f, 1.0f, 1.0f, 1.0f};
    EVec4 m_skySunColor{1.0f, 1.0f, 1.0f, 1.0f};
    EVec4 m_skyAmbientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fMaxSkylightGloomIntensity = 0.3f;
    EVec4 m_outsideAmbientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fMaxOutsideGloomIntensity = 0.5f;
    float m_shadowIntensity = 0.5f;
    EVec4 m_roomAmbientColor{1.0f, 1.0f, 1.0f, 1.0f};
    // How bright a room's windows may make it.
    float m_roomDiffuseRange = 0.2f;
    float m_roomDimmer = 0.0f;
    bool m_isOverrideEnabled = false;
    bool m_bOverrideSunMoonPositions = false;
    bool m_bApplyCurrentWeatherEffects = true;
    bool m_alwaysUpdateFloorLighting = false;
};

// How people are lit in the live game and in character creation.
struct VokLightingTuning {
    float m_vokBrightness = 1.0f;
    float m_vokContrast = 1.0f;
    float m_vokEdgeLightIntensity = 0.8f;
    float m_vokAmbientMinimum = 0.2f;
};

extern LevelLightingTuning g_levelLightingTuning;
extern VokLightingTuning g_vokLightingTuning;

// Greys the outdoor light by the weather's gloom, then brightens the sun and
// darkens the ambient by its lightning and turns the sun toward the flash.
// Nothing without a weather.
void ApplyWeatherEffects(Level::CreatedLightingEntry& e);
// Sun, outdoor ambient and both sky lights toward their grey by t, their
// intensities toward the weather's gloom limits; shadows toward 0.18.
void InterpolateToGraySky(float t, Level::CreatedLightingEntry& e);
// The colour toward its grey by t; the intensity toward maxIntensity by t,
// only ever lowered.
void InterpolateToGray(float t, float maxIntensity, EVec3& colour, float& intensity);
// w of a and 1 - w of b, colours and intensities, into out's sky light.
void InterpolateSkyLights(float w, const Level::LightingSkyLight& a, const Level::LightingSkyLight& b,
                          Level::CreatedLightingEntry& out);
// The sky's ambient and one directional light along direction.
void CalcSkyLights(const Level::LightingSkyLight& sky, const EVec3& direction, ELights& out);
