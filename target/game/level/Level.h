// Level: the loaded level. Only the stored records of the world data are
// here so far, declared once so that the image writers, the hub and the
// level lighting read the same bytes: a time of day of a lighting table
// (80 bytes), a lighting sequence (12), a lot's level data (32) and the
// world row (60). The level itself comes with the level's own code.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/StoredRecord.h"
#include "common/base/core/StoredView.h"

#include <cstdint>

// One time of day of the level lighting table: the outside and inside
// ambient light, the sun and the moon, and the sky light. The colours are
// references to colour rows of the same image.
struct LevelLightingEntryLayout {
    enum Field : uint32_t {
        timeInHours, outsideAmbientColor, outsideAmbientIntensity, outsideShadowAlpha, insideAmbientColor,
        insideAmbientIntensity, pointLightDimmer, sunPitch, sunYaw, sunColor, sunIntensity, moonPitch, moonYaw,
        moonColor, moonIntensity, skyLightSunColor, skyLightSunIntensity, skyLightAmbientColor,
        skyLightAmbientIntensity, flags
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 80;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(timeInHours, "timeInHours", 0),
        StoredPointer(outsideAmbientColor, "outsideAmbientColor", 4),
        StoredScalar<float>(outsideAmbientIntensity, "outsideAmbientIntensity", 8),
        StoredScalar<float>(outsideShadowAlpha, "outsideShadowAlpha", 12),
        StoredPointer(insideAmbientColor, "insideAmbientColor", 16),
        StoredScalar<float>(insideAmbientIntensity, "insideAmbientIntensity", 20),
        StoredScalar<float>(pointLightDimmer, "pointLightDimmer", 24),
        StoredScalar<float>(sunPitch, "sunPitch", 28),
        StoredScalar<float>(sunYaw, "sunYaw", 32),
        StoredPointer(sunColor, "sunColor", 36),
        StoredScalar<float>(sunIntensity, "sunIntensity", 40),
        StoredScalar<float>(moonPitch, "moonPitch", 44),
        StoredScalar<float>(moonYaw, "moonYaw", 48),
        StoredPointer(moonColor, "moonColor", 52),
        StoredScalar<float>(moonIntensity, "moonIntensity", 56),
        StoredPointer(skyLightSunColor, "skyLight.sunColor", 60),
        StoredScalar<float>(skyLightSunIntensity, "skyLight.sunIntensity", 64),
        StoredPointer(skyLightAmbientColor, "skyLight.ambientColor", 68),
        StoredScalar<float>(skyLightAmbientIntensity, "skyLight.ambientIntensity", 72),
        StoredScalar<uint32_t>(flags, "flags", 76),
    };
};
static_assert(StoredRecordIsSound<LevelLightingEntryLayout>());

// A day of lighting: its times of day, and the entries at sunrise and
// sunset. The rows of "LevelLightingSequence" are these, keyed by name.
struct LevelLightingSequenceLayout {
    enum Field : uint32_t { entries, sunriseIndex, sunsetIndex };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredVector(entries, "entries", 0, LevelLightingEntryLayout::kStoredSize),
        StoredScalar<int32_t>(sunriseIndex, "sunriseIndex", 4),
        StoredScalar<int32_t>(sunsetIndex, "sunsetIndex", 8),
    };
};
static_assert(StoredRecordIsSound<LevelLightingSequenceLayout>());

// One lot's level data: its lighting sequence, its switches, earthquakes,
// weather damage by kind, and its sky and fog.
struct LevelDataLayout {
    enum Field : uint32_t {
        lighting, flags, earthquakeCheckInterval, earthquakeChance, weatherDamageMultiplier, sunMoonZOffset,
        levelFogIntensity, levelFogColor
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 32;
    static constexpr EStoredField kFields[] = {
        StoredPointer(lighting, "lighting", 0),
        StoredScalar<uint32_t>(flags, "flags", 4),
        StoredScalar<int32_t>(earthquakeCheckInterval, "earthquakeCheckInterval", 8),
        StoredScalar<float>(earthquakeChance, "earthquakeChance", 12),
        StoredVector(weatherDamageMultiplier, "weatherDamageMultiplier", 16, 4),
        StoredScalar<float>(sunMoonZOffset, "sunMoonZOffset", 20),
        StoredScalar<float>(levelFogIntensity, "levelFogIntensity", 24),
        StoredVector(levelFogColor, "levelFogColor", 28, 4),
    };
};
static_assert(StoredRecordIsSound<LevelDataLayout>());

// The one row of "WorldData": the lots' level data (lot n at n - 1), then
// the world's weather, armour, sky bodies and calendar.
struct WorldDataLayout {
    enum Field : uint32_t {
        levelData, earthquakeDamage, earthquakeDamageTimeDelay, roofArmor, wallArmor, rainModel, rainCharacter,
        sunModel, sunCharacter, sunAnimation, moonModel, moonCharacter, moonAnimation, monthData, dayData
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 60;
    static constexpr EStoredField kFields[] = {
        StoredVector(levelData, "levelData", 0, LevelDataLayout::kStoredSize),
        StoredVector(earthquakeDamage, "earthquakeDamage", 4, 4),
        StoredScalar<int32_t>(earthquakeDamageTimeDelay, "earthquakeDamageTimeDelay", 8),
        StoredVector(roofArmor, "roofArmor", 12, 4),
        StoredVector(wallArmor, "wallArmor", 16, 4),
        StoredScalar<uint32_t>(rainModel, "rainModel", 20),
        StoredScalar<uint32_t>(rainCharacter, "rainCharacter", 24),
        StoredScalar<uint32_t>(sunModel, "sunModel", 28),
        StoredScalar<uint32_t>(sunCharacter, "sunCharacter", 32),
        StoredScalar<uint32_t>(sunAnimation, "sunAnimation", 36),
        StoredScalar<uint32_t>(moonModel, "moonModel", 40),
        StoredScalar<uint32_t>(moonCharacter, "moonCharacter", 44),
        StoredScalar<uint32_t>(moonAnimation, "moonAnimation", 48),
        StoredVector(monthData, "monthData", 52, 12),
        StoredVector(dayData, "dayData", 56, 20),
    };
};
static_assert(StoredRecordIsSound<WorldDataLayout>());

class Level {
public:
    // A row read in place (Get<LevelLightingEntryLayout::sunYaw>() and so on);
    // a colour field gives its stored reference.
    class LightingEntry : public TStoredView<LevelLightingEntryLayout> {
    public:
        using TStoredView::TStoredView;

        BitFlags<unsigned int> Flags() const { return BitFlags<unsigned int>(Get<Layout::flags>()); }
    };
    using LightingEntryRecord = TStoredRecord<LevelLightingEntryLayout>;

    class LightingSequence : public TStoredView<LevelLightingSequenceLayout> {
    public:
        using TStoredView::TStoredView;
        VECTOR<LightingEntry> entries() const { return Vector<LightingEntry, Layout::entries>(); }
        int32_t sunriseIndex() const { return Get<Layout::sunriseIndex>(); }
        int32_t sunsetIndex() const { return Get<Layout::sunsetIndex>(); }
    };

    class LevelData : public TStoredView<LevelDataLayout> {
    public:
        using TStoredView::TStoredView;
        // Null when the slot resolves to no whole sequence.
        LightingSequence lighting() const { return Record<LightingSequence, Layout::lighting>(); }
        uint32_t flags() const { return Get<Layout::flags>(); }
        int32_t earthquakeCheckInterval() const { return Get<Layout::earthquakeCheckInterval>(); }
        float earthquakeChance() const { return Get<Layout::earthquakeChance>(); }
        VECTOR<float> weatherDamageMultiplier() const { return Vector<float, Layout::weatherDamageMultiplier>(); }
        float sunMoonZOffset() const { return Get<Layout::sunMoonZOffset>(); }
        float levelFogIntensity() const { return Get<Layout::levelFogIntensity>(); }
        VECTOR<float> levelFogColor() const { return Vector<float, Layout::levelFogColor>(); }
    };

    class WorldData : public TStoredView<WorldDataLayout> {
    public:
        using TStoredView::TStoredView;
        VECTOR<LevelData> levelData() const { return Vector<LevelData, Layout::levelData>(); }
    };
};
