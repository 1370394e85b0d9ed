// Level: the loaded level. Only the stored records of the world data are
// here so far, declared once so that the image writers, the hub and the
// level lighting read the same bytes: a time of day of a lighting table
// (80 bytes) with its colours (12) and sky light (16), a lighting sequence
// (12), a lot's level data (32), a month (12) and a day (20) of the calendar
// and the world row (60), and the lighting row
// the level fills at run time. The level itself comes with the level's own
// code.
#pragma once

#include "common/base/core/BitFlags.h"
#include "common/base/core/EVec.h"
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

// A colour a lighting row refers to: red, green and blue.
struct LevelLightingColorLayout {
    enum Field : uint32_t { r, g, b };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(r, "r", 0),
        StoredScalar<float>(g, "g", 4),
        StoredScalar<float>(b, "b", 8),
    };
};
static_assert(StoredRecordIsSound<LevelLightingColorLayout>());

// The sky dome's light inside a lighting row, from its sixtieth byte.
struct LevelLightingSkyLightLayout {
    enum Field : uint32_t { sunColor, sunIntensity, ambientColor, ambientIntensity };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr uint32_t kOffsetInEntry = 60;
    static constexpr EStoredField kFields[] = {
        StoredPointer(sunColor, "sunColor", 0),
        StoredScalar<float>(sunIntensity, "sunIntensity", 4),
        StoredPointer(ambientColor, "ambientColor", 8),
        StoredScalar<float>(ambientIntensity, "ambientIntensity", 12),
    };
};
static_assert(StoredRecordIsSound<LevelLightingSkyLightLayout>());
static_assert(LevelLightingEntryLayout::kFields[LevelLightingEntryLayout::skyLightSunColor].offset ==
              LevelLightingSkyLightLayout::kOffsetInEntry);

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

// One month of the calendar: hours added to the lighting's sunrise and
// sunset, and degrees added to the sun's bearing.
struct LevelMonthDataLayout {
    enum Field : uint32_t { sunRiseTimeAdd, sunSetTimeAdd, sunDeclinationMod };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(sunRiseTimeAdd, "sunRiseTimeAdd", 0),
        StoredScalar<float>(sunSetTimeAdd, "sunSetTimeAdd", 4),
        StoredScalar<float>(sunDeclinationMod, "sunDeclinationMod", 8),
    };
};
static_assert(StoredRecordIsSound<LevelMonthDataLayout>());

// One day of a month: when the moon rises (hours, before the month's sunset
// shift), its bearing, light and shader state, and its phase.
struct LevelDayDataLayout {
    enum Field : uint32_t { moonRiseTime, moonDeclinationMod, moonLightIntensityMultiplier, moonShaderState, moonPhase };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(moonRiseTime, "moonRiseTime", 0),
        StoredScalar<float>(moonDeclinationMod, "moonDeclinationMod", 4),
        StoredScalar<float>(moonLightIntensityMultiplier, "moonLightIntensityMultiplier", 8),
        StoredScalar<int32_t>(moonShaderState, "moonShaderState", 12),
        StoredScalar<int32_t>(moonPhase, "moonPhase", 16),
    };
};
static_assert(StoredRecordIsSound<LevelDayDataLayout>());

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
        StoredVector(monthData, "monthData", 52, LevelMonthDataLayout::kStoredSize),
        StoredVector(dayData, "dayData", 56, LevelDayDataLayout::kStoredSize),
    };
};
static_assert(StoredRecordIsSound<WorldDataLayout>());

class Level {
public:
    class LightingColor : public TStoredView<LevelLightingColorLayout> {
    public:
        using TStoredView::TStoredView;
        // Black for a colour that does not resolve.
        EVec3 Value() const
        {
            return IsNull() ? EVec3(0.0f) : EVec3(Get<Layout::r>(), Get<Layout::g>(), Get<Layout::b>());
        }
    };

    class LightingSkyLight : public TStoredView<LevelLightingSkyLightLayout> {
    public:
        using TStoredView::TStoredView;
        EVec3 SunColor() const { return Record<LightingColor, Layout::sunColor>().Value(); }
        float SunIntensity() const { return IsNull() ? 0.0f : Get<Layout::sunIntensity>(); }
        EVec3 AmbientColor() const { return Record<LightingColor, Layout::ambientColor>().Value(); }
        float AmbientIntensity() const { return IsNull() ? 0.0f : Get<Layout::ambientIntensity>(); }
    };

    // A row read in place (Get<LevelLightingEntryLayout::sunYaw>() and so on);
    // a colour field gives its stored reference, Color<F>() the colour.
    class LightingEntry : public TStoredView<LevelLightingEntryLayout> {
    public:
        using TStoredView::TStoredView;

        BitFlags<unsigned int> Flags() const { return BitFlags<unsigned int>(Get<Layout::flags>()); }
        template <auto F>
        EVec3 Color() const
        {
            return Record<LightingColor, F>().Value();
        }
        LightingSkyLight SkyLight() const
        {
            return LightingSkyLight(IsNull() ? nullptr : Bytes() + LevelLightingSkyLightLayout::kOffsetInEntry);
        }
    };
    using LightingEntryRecord = TStoredRecord<LevelLightingEntryLayout>;

    // A lighting row made at run time with its six colours after it, kept in
    // the stored form in one registered block so that its colour slots
    // resolve to its own colours as a loaded row's resolve to the image's.
    // It stays where it was made: the block is entered by address.
    class CreatedLightingEntry {
    public:
        static constexpr uint32_t kNumColors = 6;
        static constexpr uint32_t kSize =
            LevelLightingEntryLayout::kStoredSize + kNumColors * LevelLightingColorLayout::kStoredSize;

        // Zeroed, every colour black.
        CreatedLightingEntry();
        ~CreatedLightingEntry();
        CreatedLightingEntry(const CreatedLightingEntry&) = delete;
        CreatedLightingEntry& operator=(const CreatedLightingEntry&) = delete;

        LightingEntry Entry() const { return LightingEntry(m_bytes); }
        template <auto F>
        StoredValue<LevelLightingEntryLayout, F> Get() const
        {
            return StoredGet<LevelLightingEntryLayout, F>(m_bytes);
        }
        template <auto F>
        void Set(StoredValue<LevelLightingEntryLayout, F> v)
        {
            StoredSet<LevelLightingEntryLayout, F>(m_bytes, v);
        }
        template <auto F>
        EVec3 Color() const
        {
            return Entry().Color<F>();
        }
        // Through the slot: nothing when it resolves to no colour of this
        // block.
        template <auto F>
        void SetColor(const EVec3& c)
        {
            WriteColor(Get<F>(), c);
        }
        LightingSkyLight SkyLight() const { return Entry().SkyLight(); }
        // Whether the block is entered and the colours resolve.
        bool IsRegistered() const { return m_registered; }

    private:
        void WriteColor(uint32_t slot, const EVec3& c);

        alignas(32) uint8_t m_bytes[kSize] = {};
        bool m_registered = false;
    };

    class LightingSequence : public TStoredView<LevelLightingSequenceLayout> {
    public:
        using TStoredView::TStoredView;
        VECTOR<LightingEntry> entries() const { return Vector<LightingEntry, Layout::entries>(); }
        int32_t sunriseIndex() const { return Get<Layout::sunriseIndex>(); }
        int32_t sunsetIndex() const { return Get<Layout::sunsetIndex>(); }
        // The entries around hours, sunrise and sunset entries moved by their
        // shifts: previous is the last not later than hours, wrapping to the
        // last entry before the first; next follows it. Both -1 without
        // entries.
        void GetIndices(float hours, float sunriseShift, float sunsetShift, int32_t& previous, int32_t& next) const;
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

    class MonthData : public TStoredView<LevelMonthDataLayout> {
    public:
        using TStoredView::TStoredView;
        float sunRiseTimeAdd() const { return IsNull() ? 0 : Get<Layout::sunRiseTimeAdd>(); }
        float sunSetTimeAdd() const { return IsNull() ? 0 : Get<Layout::sunSetTimeAdd>(); }
        float sunDeclinationMod() const { return IsNull() ? 0 : Get<Layout::sunDeclinationMod>(); }
    };

    class DayData : public TStoredView<LevelDayDataLayout> {
    public:
        using TStoredView::TStoredView;
        float moonRiseTime() const { return IsNull() ? 0 : Get<Layout::moonRiseTime>(); }
        float moonDeclinationMod() const { return IsNull() ? 0 : Get<Layout::moonDeclinationMod>(); }
        float moonLightIntensityMultiplier() const { return IsNull() ? 0 : Get<Layout::moonLightIntensityMultiplier>(); }
        int32_t moonShaderState() const { return IsNull() ? 0 : Get<Layout::moonShaderState>(); }
        int32_t moonPhase() const { return IsNull() ? 0 : Get<Layout::moonPhase>(); }
    };

    class WorldData : public TStoredView<WorldDataLayout> {
    public:
        using TStoredView::TStoredView;
        VECTOR<LevelData> levelData() const { return Vector<LevelData, Layout::levelData>(); }
        VECTOR<float> earthquakeDamage() const { return Vector<float, Layout::earthquakeDamage>(); }
        int32_t earthquakeDamageTimeDelay() const { return Get<Layout::earthquakeDamageTimeDelay>(); }
        VECTOR<float> roofArmor() const { return Vector<float, Layout::roofArmor>(); }
        VECTOR<float> wallArmor() const { return Vector<float, Layout::wallArmor>(); }
        uint32_t rainModel() const { return Get<Layout::rainModel>(); }
        uint32_t rainCharacter() const { return Get<Layout::rainCharacter>(); }
        uint32_t sunModel() const { return Get<Layout::sunModel>(); }
        uint32_t sunCharacter() const { return Get<Layout::sunCharacter>(); }
        uint32_t sunAnimation() const { return Get<Layout::sunAnimation>(); }
        uint32_t moonModel() const { return Get<Layout::moonModel>(); }
        uint32_t moonCharacter() const { return Get<Layout::moonCharacter>(); }
        uint32_t moonAnimation() const { return Get<Layout::moonAnimation>(); }
        VECTOR<MonthData> monthData() const { return Vector<MonthData, Layout::monthData>(); }
        VECTOR<DayData> dayData() const { return Vector<DayData, Layout::dayData>(); }
    };
};
