// The lot's light by the hour: the pair of table entries around an hour and
// their weights, the row the level fills, the weather's gloom and lightning,
// and the outdoor lights and sky dome set from the row.
#include "target/game/level/LevelLighting.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <memory>

namespace {

using E = LevelLightingEntryLayout;

// The scalar fields the level interpolates; the table gives field k of a
// row its value + k, so a field read or written in another's place shows.
constexpr E::Field kBlended[] = {E::outsideAmbientIntensity, E::outsideShadowAlpha, E::insideAmbientIntensity,
                                 E::pointLightDimmer,        E::sunPitch,           E::sunYaw,
                                 E::sunIntensity,            E::moonPitch,          E::moonYaw,
                                 E::moonIntensity,           E::skyLightSunIntensity, E::skyLightAmbientIntensity};
// The order matters: a colour's index here is the k in its stored value, so ExpectBlend expects 1
// for sunColor, 4 for skyLightAmbientColor and 5 for moonColor.
constexpr E::Field kColours[] = {E::outsideAmbientColor, E::sunColor,          E::insideAmbientColor,
                                 E::skyLightSunColor,    E::skyLightAmbientColor, E::moonColor};

// Takes the field as a run-time value so the loops can use it; Get needs it as a template
// argument.
float FieldOf(const uint8_t* row, E::Field f) { return LoadBEF32(row + E::kFields[f].offset); }

// In flags, 2 marks the sunrise entry and 4 the sunset entry. value is the base from which the
// row's scalars and colours are derived.
struct TableRow {
    float hour;
    uint32_t flags;
    float value;
};

// A day-night table in one registered block: the sequence, the count word,
// the rows, then one colour per row and field, (value + k, value / 2, k).
class LightingTable {
public:
    // Addresses stored in the block count from here: the first row, at byte 16, is stored as
    // 0x4010.
    static constexpr uint32_t kLoadAddress = 0x4000;

    LightingTable(std::initializer_list<TableRow> rows)
    {
        const uint32_t n = uint32_t(rows.size());
        const uint32_t first = 16;
        const uint32_t colours = first + n * E::kStoredSize;
        // The word at byte 0 is the address of the rows, and the count at byte 12 sits directly
        // before them.
        StoreBE32(m_bytes, kLoadAddress + first);
        StoreBE32(m_bytes + 12, n);
        uint32_t i = 0;
        for (const TableRow& r : rows) {
            uint8_t* const row = m_bytes + first + i * E::kStoredSize;
            StoreBEF32(row + E::kFields[E::timeInHours].offset, r.hour);
            StoreBE32(row + E::kFields[E::flags].offset, r.flags);
            // A row of value 12 stores 12 as its outside ambient intensity and 16 as its sun
            // pitch, which is field 4.
            for (uint32_t k = 0; k < std::size(kBlended); ++k)
                StoreBEF32(row + E::kFields[kBlended[k]].offset, r.value + float(k));
            for (uint32_t k = 0; k < std::size(kColours); ++k) {
                // A colour is three floats, 12 bytes. In a table of four rows the colours begin at
                // 16 + 4 * 80 = 336, so row 1, colour 2 is at 336 + 8 * 12 = 432.
                const uint32_t at = colours + (i * std::size(kColours) + k) * 12;
                StoreBE32(row + E::kFields[kColours[k]].offset, kLoadAddress + at);
                StoreBEF32(m_bytes + at, r.value + float(k));
                StoreBEF32(m_bytes + at + 4, r.value / 2.0f);
                StoreBEF32(m_bytes + at + 8, float(k));
            }
            ++i;
        }
        m_sequence = Level::LightingSequence(m_bytes);
        // Registering the block lets the row and colour addresses resolve to m_bytes.
        RegisterLoadedBlock(ELoadedBlock{m_bytes, sizeof(m_bytes), kLoadAddress}, 0, this);
    }
    // Tables share one load address, so the tests keep only one alive at a time.
    ~LightingTable() { ReleaseLoadedBlock(m_bytes); }
    // A copy would hold bytes that were never registered, and its destructor would still try to
    // release them.
    LightingTable(const LightingTable&) = delete;
    LightingTable& operator=(const LightingTable&) = delete;

    // The sequence is a member, so the pointer is good only while the table lives.
    const Level::LightingSequence* Sequence() const { return &m_sequence; }

private:
    // Room for four rows with their six colours each, 16 + 4 * 152 = 624 bytes. The constructor
    // does not check the count, so a longer table needs a larger buffer.
    alignas(32) uint8_t m_bytes[16 + 4 * (80 + 6 * 12)] = {};
    Level::LightingSequence m_sequence;
};

// What the level's row holds after blending a row of value a with one of
// value b by w.
void ExpectBlend(const Level::CreatedLightingEntry& out, float w, float a, float b, const char* what)
{
    // w is the weight of the earlier entry, a. Both rows add the same k to a field, so it passes
    // through the blend unchanged: 0.8125 of 22 and 0.1875 of 6 give 19, and field 3 reads 22.
    const float v = w * a + (1.0f - w) * b;
    for (uint32_t k = 0; k < std::size(kBlended); ++k)
        EXPECT_NEAR(FieldOf(out.Entry().Bytes(), kBlended[k]), v + float(k), 1e-4f) << what << " field " << k;
    const EVec3 sun = out.Color<E::sunColor>();
    EXPECT_NEAR(sun.x, v + 1.0f, 1e-4f) << what;
    EXPECT_NEAR(sun.y, v / 2.0f, 1e-4f) << what;
    EXPECT_NEAR(out.Color<E::skyLightAmbientColor>().x, v + 4.0f, 1e-4f) << what;
    // The z component is k in both rows, so it stays 5 at any weight and shows that the moon's own
    // colour was read.
    EXPECT_NEAR(out.Color<E::moonColor>().z, 5.0f, 1e-4f) << what;
}

class LevelLightingTest : public ::testing::Test {
protected:
    // ApplyWeatherEffects is given just the row, so the weather has to reach it through this
    // global.
    void SetUp() override { Globs::pWeatherManager = &m_weather; }
    void TearDown() override
    {
        Globs::pWeatherManager = nullptr;
        // The tuning is global too, and a lights update writes to it, so it is reset to keep one
        // test's state out of the next.
        g_levelLightingTuning = LevelLightingTuning();
    }

    WeatherManager m_weather;
    std::unique_ptr<ERLevel> m_level = std::make_unique<ERLevel>();
    Level::CreatedLightingEntry m_out;
};

TEST_F(LevelLightingTest, AnHourBlendsTheEntriesAroundItWrappingPastMidnight)
{
    // 6 h is the sunrise entry, 18 h the sunset entry.
    const LightingTable table{{6.0f, 2, 6.0f}, {12.0f, 0, 12.0f}, {18.0f, 4, 18.0f}, {22.0f, 0, 22.0f}};
    m_level->SetDayNightLightTable(table.Sequence());
    // w is the weight of the previous entry. From 22 h to 6 h is a span of 8 hours, so 23.5 h is
    // 1.5 / 8 of the way and leaves 0.8125, and 1 h is 3 / 8 of the way and leaves 0.625. An hour
    // equal to an entry's starts that entry's pair at full weight. With sunrise shifted to 7 h,
    // 7.5 h takes the next pair, but its weight is still measured from the stored 6 h: 1 - 1.5 / 6
    // = 0.75.
    const struct {
        float hours;
        float sunriseShift;
        int32_t previous;
        int32_t next;
        float w;
    } cases[] = {
        {23.5f, 0.0f, 3, 0, 0.8125f},
        {1.0f, 0.0f, 3, 0, 0.625f},
        {5.0f, 0.0f, 3, 0, 0.125f},
        {12.0f, 0.0f, 1, 2, 1.0f},
        {15.0f, 0.0f, 1, 2, 0.5f},
        // The shifted sunrise keeps the night's pair; past its own hour the
        // weight stops at the sunrise entry.
        {6.5f, 1.0f, 3, 0, 0.0f},
        {7.5f, 1.0f, 0, 1, 0.75f},
    };
    for (const auto& c : cases) {
        // -1 means no entry, so the start value is -2 to expose an index left unwritten.
        int32_t previous = -2;
        int32_t next = -2;
        table.Sequence()->GetIndices(c.hours, c.sunriseShift, 0.0f, previous, next);
        EXPECT_EQ(previous, c.previous) << c.hours;
        EXPECT_EQ(next, c.next) << c.hours;

        // The interpolation takes only the hour, so the level must be given the same shifts
        // beforehand.
        m_level->SetSunTimes(c.sunriseShift, 0.0f);
        m_level->InterpolateLevelLighting(c.hours, m_out);
        // Each row's value equals its hour, so this list gives the values to blend by index.
        const float times[] = {6.0f, 12.0f, 18.0f, 22.0f};
        ExpectBlend(m_out, c.w, times[c.previous], times[c.next], "hour");
        // The level keeps the blended dimmer for its own getter.
        EXPECT_EQ(m_level->GetPointLightDimmer(), m_out.Get<E::pointLightDimmer>());
    }
    EXPECT_EQ(m_out.Get<E::timeInHours>(), 0.0f) << "the row's own hour is left alone";
}

TEST_F(LevelLightingTest, TablesWithoutASpanOrWithAShiftedSunsetGiveAnEntrysOwnValues)
{
    {
        const LightingTable one{{9.0f, 0, 3.0f}};
        m_level->SetDayNightLightTable(one.Sequence());
        m_level->InterpolateLevelLighting(20.0f, m_out);
        // Both sides of the blend are the same row, so the hour has no effect.
        ExpectBlend(m_out, 1.0f, 3.0f, 3.0f, "one entry");
    }
    {
        const LightingTable same{{9.0f, 0, 3.0f}, {9.0f, 0, 5.0f}};
        m_level->SetDayNightLightTable(same.Sequence());
        m_level->InterpolateLevelLighting(12.0f, m_out);
        // At 12 h the later of the two rows is the previous entry and the next wraps to the first.
        // Their span is zero, so no fraction can be formed, and the previous entry's 5 is taken
        // whole.
        ExpectBlend(m_out, 1.0f, 5.0f, 3.0f, "two at one hour");
    }
    {
        // 18 h is a sunset moved to 20 h: at 19.5 h the pair is noon and
        // sunset, and the hour lies past sunset's own time.
        const LightingTable day{{12.0f, 0, 12.0f}, {18.0f, 4, 18.0f}};
        m_level->SetDayNightLightTable(day.Sequence());
        m_level->SetSunTimes(0.0f, 2.0f);
        m_level->InterpolateLevelLighting(19.5f, m_out);
        // Measured by stored hours, 19.5 h is 7.5 / 6 = 1.25 of the way from noon to sunset. The
        // weight stops at 0 instead of going to -0.25, which would carry the row past the sunset
        // values.
        ExpectBlend(m_out, 0.0f, 12.0f, 18.0f, "shifted sunset");
    }
    {
        // There is no default constructor, so the empty braces call the list constructor with no
        // rows and store a count of 0.
        const LightingTable none{};
        m_level->SetDayNightLightTable(none.Sequence());
        // The row still holds the last blend, so a known value is set to show that the call writes
        // nothing over it.
        m_out.Set<E::sunIntensity>(0.75f);
        m_level->InterpolateLevelLighting(12.0f, m_out);
        EXPECT_EQ(m_out.Get<E::sunIntensity>(), 0.75f) << "no entries: no table";
        int32_t previous = 0, next = 0;
        none.Sequence()->GetIndices(12.0f, 0.0f, 0.0f, previous, next);
        EXPECT_EQ(previous, -1);
        EXPECT_EQ(next, -1);
    }
}

TEST_F(LevelLightingTest, GloomGreysTheOutdoorLightAndLightningBrightensTheSun)
{
    // The weather changes the row in place, so it is filled again before the lightning case.
    const auto fill = [&] {
        m_out.SetColor<E::sunColor>(EVec3(0.8f, 0.8f, 0.8f));
        m_out.Set<E::sunIntensity>(0.9f);
        m_out.SetColor<E::outsideAmbientColor>(EVec3(0.2f, 0.4f, 0.6f));
        m_out.Set<E::outsideAmbientIntensity>(0.3f);
        m_out.SetColor<E::skyLightSunColor>(EVec3(1.0f, 0.0f, 0.0f));
        m_out.Set<E::skyLightSunIntensity>(1.0f);
        m_out.SetColor<E::skyLightAmbientColor>(EVec3(0.0f, 0.0f, 1.0f));
        m_out.Set<E::skyLightAmbientIntensity>(0.1f);
        m_out.Set<E::outsideShadowAlpha>(0.5f);
        m_out.Set<E::sunPitch>(30.0f);
        m_out.SetColor<E::moonColor>(EVec3(0.1f, 0.2f, 0.3f));
    };

    fill();
    ApplyWeatherEffects(m_out);
    EXPECT_EQ(m_out.Color<E::outsideAmbientColor>(), EVec3(0.2f, 0.4f, 0.6f)) << "gloom 0";
    EXPECT_EQ(m_out.Get<E::outsideShadowAlpha>(), 0.5f);

    m_weather.SetGloomLevel(1.0f);
    // The limit of 2 is above both sky intensities, 1 and 0.1, so it can show that a limit lowers
    // but does not raise.
    m_weather.SetMaxSkylightGloomIntensity(2.0f);
    ApplyWeatherEffects(m_out);
    EXPECT_EQ(m_out.Color<E::sunColor>(), EVec3(EInstance::CalcColorIntensity(EVec3(0.8f))));
    EXPECT_EQ(m_out.Color<E::outsideAmbientColor>(), EVec3(EInstance::CalcColorIntensity(EVec3(0.2f, 0.4f, 0.6f))));
    // Pure red and pure blue each leave a single weight of the grey, 0.3 and 0.11.
    EXPECT_EQ(m_out.Color<E::skyLightSunColor>(), EVec3(0.3f));
    EXPECT_EQ(m_out.Color<E::skyLightAmbientColor>(), EVec3(0.11f));
    EXPECT_EQ(m_out.Color<E::moonColor>(), EVec3(0.1f, 0.2f, 0.3f)) << "the moon is not greyed";
    EXPECT_FLOAT_EQ(m_out.Get<E::sunIntensity>(), 0.5f * 0.9f) << "toward the gloom limit";
    EXPECT_FLOAT_EQ(m_out.Get<E::outsideAmbientIntensity>(), 0.5f * 0.3f);
    EXPECT_EQ(m_out.Get<E::skyLightSunIntensity>(), 1.0f) << "never raised";
    EXPECT_EQ(m_out.Get<E::skyLightAmbientIntensity>(), 0.1f) << "never raised";
    EXPECT_FLOAT_EQ(m_out.Get<E::outsideShadowAlpha>(), 0.18f);

    // Gloom goes back to 0 so that the results below come from the lightning alone.
    m_weather.SetGloomLevel(0.0f);
    m_weather.SetLightningLevel(0.5f);
    m_weather.SetLightningPitchYaw(EVec2(-40.0f, 70.0f));
    fill();
    ApplyWeatherEffects(m_out);
    // The level 0.5 is added to the sun's colour and held at 1: 0.8 + 0.5 gives 1. The sun
    // intensity, shadow alpha and sky sun colour rise in the same way, while the ambient colours
    // and the outside ambient intensity lose 0.5 and stop at 0.
    EXPECT_EQ(m_out.Color<E::sunColor>(), EVec3(1.0f));
    EXPECT_EQ(m_out.Get<E::sunIntensity>(), 1.0f);
    // Blue is written as a subtraction because the comparison is exact and 0.6f - 0.5f is not the
    // same float as 0.1f.
    EXPECT_EQ(m_out.Color<E::outsideAmbientColor>(), EVec3(0.0f, 0.0f, 0.6f - 0.5f));
    EXPECT_EQ(m_out.Get<E::outsideAmbientIntensity>(), 0.0f);
    EXPECT_EQ(m_out.Get<E::outsideShadowAlpha>(), 1.0f);
    EXPECT_EQ(m_out.Color<E::skyLightSunColor>(), EVec3(1.0f, 0.5f, 0.5f));
    EXPECT_EQ(m_out.Color<E::skyLightAmbientColor>(), EVec3(0.0f, 0.0f, 0.5f));
    // The flash's pitch replaces the 30 set by fill, and its yaw is taken along with it.
    EXPECT_EQ(m_out.Get<E::sunPitch>(), -40.0f);
    EXPECT_EQ(m_out.Get<E::sunYaw>(), 70.0f);
}

TEST_F(LevelLightingTest, TheOutdoorLightsAndTheSkyDomeAreSetFromTheRow)
{
    // No table: the row keeps what it holds and still sets the lights.
    m_out.Set<E::sunPitch>(90.0f);
    m_out.Set<E::sunYaw>(0.0f);
    m_out.SetColor<E::sunColor>(EVec3(0.9f, 0.8f, 0.7f));
    m_out.Set<E::sunIntensity>(0.6f);
    m_out.SetColor<E::outsideAmbientColor>(EVec3(0.1f, 0.2f, 0.3f));
    m_out.Set<E::outsideAmbientIntensity>(0.4f);
    m_out.Set<E::moonYaw>(90.0f);
    m_out.Set<E::moonIntensity>(0.2f);
    m_out.Set<E::outsideShadowAlpha>(0.35f);
    m_out.SetColor<E::skyLightSunColor>(EVec3(1.0f, 0.5f, 0.0f));
    m_out.Set<E::skyLightSunIntensity>(0.5f);
    m_out.SetColor<E::skyLightAmbientColor>(EVec3(0.2f));
    m_out.Set<E::skyLightAmbientIntensity>(2.0f);
    m_level->OutsideLightsUpdate(12.0f, m_out, false);

    const EVec3 sunDir = m_level->GetSun()->GetDir();
    // Pitch 90 points straight along +z whatever the yaw. The cosine of 90 degrees is not exactly
    // zero in floats, hence the tolerance.
    EXPECT_NEAR(sunDir.x, 0.0f, 1e-6f);
    EXPECT_NEAR(sunDir.y, 0.0f, 1e-6f);
    EXPECT_NEAR(sunDir.z, 1.0f, 1e-6f);
    EXPECT_EQ(m_level->GetSun()->GetColor(), EVec3(0.9f, 0.8f, 0.7f));
    EXPECT_EQ(m_level->GetSun()->GetIntensity(), 0.6f);
    EXPECT_EQ(m_level->GetSunAmbient()->GetColor(), EVec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(m_level->GetSunAmbient()->GetIntensity(), 0.4f);
    // The moon's pitch was never set and reads 0. Yaw turns from +x toward +y, so 90 gives +y.
    EXPECT_NEAR(m_level->GetMoon()->GetDir().y, 1.0f, 1e-6f) << "pitch 0, yaw 90";
    EXPECT_EQ(m_level->GetMoon()->GetIntensity(), 0.2f);
    EXPECT_EQ(m_level->m_sunShadowIntensity, 0.35f);
    const ELights& sky = m_level->m_skydomeLights;
    // The dome's lights hold colour times intensity: 0.2 * 2 = 0.4 for the ambient, and (1, 0.5,
    // 0) * 0.5 for the sun.
    EXPECT_EQ(sky.amb.vColor, EVec3(0.4f));
    ASSERT_EQ(sky.numDir, 1);
    EXPECT_EQ(sky.dir[0].vColor, EVec3(0.5f, 0.25f, 0.0f));
    EXPECT_EQ(sky.dir[0].vDir, sunDir);
    EXPECT_EQ(sky.numPoint, 0);

    // The yaw offset turns the sun; the tuning's override replaces it.
    m_out.Set<E::sunPitch>(0.0f);
    // Pitch is now 0, so a change of yaw shows in the direction; at pitch 90 it would not.
    m_level->SetSunYawOffset(90.0f);
    m_level->OutsideLightsUpdate(12.0f, m_out, false);
    EXPECT_NEAR(m_level->GetSun()->GetDir().y, 1.0f, 1e-6f);
    EXPECT_EQ(g_levelLightingTuning.m_sunPitchYawOffset.z, 90.0f) << "the tuning shows the live offset";
    g_levelLightingTuning.m_isOverrideEnabled = true;
    // This has to follow the enabling: with the override off, an update writes the level's own
    // offset here. Yaw 0 with 180 in place of 90 gives -x, whereas adding the two would give 270
    // and -y.
    g_levelLightingTuning.m_sunPitchYawOffset.z = 180.0f;
    m_level->OutsideLightsUpdate(12.0f, m_out, false);
    EXPECT_NEAR(m_level->GetSun()->GetDir().x, -1.0f, 1e-6f);
    g_levelLightingTuning.m_isOverrideEnabled = false;

    // The weather's directions when asked, unless lightning flashes.
    m_weather.SetSunDirection(EVec3(0.0f, 0.6f, -0.8f));
    m_weather.SetMoonDirection(EVec3(0.6f, 0.0f, -0.8f));
    m_level->OutsideLightsUpdate(12.0f, m_out, true);
    EXPECT_EQ(m_level->GetSun()->GetDir(), EVec3(0.0f, 0.6f, -0.8f));
    EXPECT_EQ(m_level->GetMoon()->GetDir(), EVec3(0.6f, 0.0f, -0.8f));
    m_weather.SetLightningLevel(0.5f);
    // Pitch 90 gives +z whatever the level's yaw offset of 90 does, so the check depends on the
    // flash alone.
    m_weather.SetLightningPitchYaw(EVec2(90.0f, 0.0f));
    m_level->OutsideLightsUpdate(12.0f, m_out, true);
    EXPECT_NEAR(m_level->GetSun()->GetDir().z, 1.0f, 1e-6f) << "toward the flash";
}

TEST(CreatedLightingEntryTest, ItsColourSlotsResolveToItsOwnColoursOnly)
{
    Level::CreatedLightingEntry a;
    Level::CreatedLightingEntry b;
    // Colours are reached through stored addresses, so nothing below holds unless the record's
    // block is registered.
    ASSERT_TRUE(a.IsRegistered());
    for (const E::Field f : kColours) EXPECT_NE(LoadBE32(a.Entry().Bytes() + E::kFields[f].offset), 0u) << f;
    a.SetColor<E::sunColor>(EVec3(0.1f, 0.2f, 0.3f));
    a.SetColor<E::moonColor>(EVec3(0.4f));
    EXPECT_EQ(a.Color<E::sunColor>(), EVec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(a.Entry().Color<E::moonColor>(), EVec3(0.4f));
    // Setting colours in a leaves b black, so each record has colour storage of its own.
    EXPECT_EQ(b.Color<E::sunColor>(), EVec3(0.0f));
    EXPECT_EQ(a.SkyLight().SunColor(), EVec3(0.0f));

    // A slot pointing nowhere reads black and takes no colour.
    a.Set<E::sunColor>(0);
    a.SetColor<E::sunColor>(EVec3(1.0f));
    EXPECT_EQ(a.Color<E::sunColor>(), EVec3(0.0f));
    // Clearing the sun's slot cuts off that colour alone; the moon's still resolves.
    EXPECT_EQ(a.Color<E::moonColor>(), EVec3(0.4f));
}

}  // namespace
