/*
 * Works out the outdoor light for an hour of the day and hands it to the sun, moon, ambient and
 * sky dome lights. OutsideLightsUpdate drives the path: it blends the two table rows around the
 * hour into one created row, lets the weather tint that row, and then reads the row back to set
 * the lights. The created row keeps big-endian bytes with its colours behind address slots, so
 * colours go through WriteColor while plain fields are set directly. The weather step must come
 * before the directions are worked out, because lightning replaces the sun's angles in the row.
 */
#include "target/game/level/LevelLighting.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/core/MathUtil.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

LevelLightingTuning g_levelLightingTuning;
VokLightingTuning g_vokLightingTuning;

namespace {

using E = LevelLightingEntryLayout;
using Entry = Level::CreatedLightingEntry;

// Where a created row's colour slots are laid out to point: any address
// other than 0, which reads as null.
constexpr uint32_t kCreatedEntryLoadAddress = 0x80000000u;
constexpr uint32_t kCreatedEntryKind = MakeFourCC('L', 'T', 'E', 'N');

// A NaN fails both comparisons and comes back unchanged.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

EVec3 Clamp01(const EVec3& c) { return EVec3(Clamp01(c.x), Clamp01(c.y), Clamp01(c.z)); }

// w is the share of a: 1 gives a, 0 gives b, and 0.25 of 8 and 4 gives 5.
float Blend(float w, float a, float b) { return w * a + (1.0f - w) * b; }

EVec3 Blend(float w, const EVec3& a, const EVec3& b) { return a * w + b * (1.0f - w); }

template <auto F>
void BlendField(float w, const Level::LightingEntry& a, const Level::LightingEntry& b, Entry& out)
{
    out.Set<F>(Blend(w, a.Get<F>(), b.Get<F>()));
}

template <auto F>
void BlendColor(float w, const Level::LightingEntry& a, const Level::LightingEntry& b, Entry& out)
{
    out.SetColor<F>(Blend(w, a.Color<F>(), b.Color<F>()));
}

// Moves a colour and its intensity by delta, each kept within [0, 1].
template <auto Color, auto Intensity>
void Shift(Entry& e, float delta)
{
    e.SetColor<Color>(Clamp01(e.Color<Color>() + EVec3(delta)));
    e.Set<Intensity>(Clamp01(e.Get<Intensity>() + delta));
}

// The limit is a share of the row's own intensity, not an absolute level. With maxIntensity 0.5,
// intensity 0.8 and t 0.5, the target is 0.4 and the result 0.6.
template <auto Color, auto Intensity>
void ToGray(float t, float maxIntensity, Entry& e)
{
    EVec3 colour = e.Color<Color>();
    float intensity = e.Get<Intensity>();
    InterpolateToGray(t, maxIntensity * intensity, colour, intensity);
    e.SetColor<Color>(colour);
    e.Set<Intensity>(intensity);
}

// (cos p cos y, cos p sin y, sin p) of a pitch and yaw in degrees.
EVec3 DirectionOf(float pitchDegrees, float yawDegrees)
{
    // The result has unit length: pitch 0 and yaw 90 give (0, 1, 0), and pitch 90 points along z
    // whatever the yaw.
    float sp, cp, sy, cy;
    SinCos(ANGLE_DTOR(pitchDegrees), sp, cp);
    SinCos(ANGLE_DTOR(yawDegrees), sy, cy);
    return EVec3(cp * cy, cp * sy, sp);
}

}  // namespace

Level::CreatedLightingEntry::CreatedLightingEntry()
{
    // Each colour slot holds an address, not a colour. The colours themselves follow the fixed row
    // in this order, and each slot is pointed at its own one, so no two fields share storage.
    constexpr uint32_t kSlots[kNumColors] = {E::outsideAmbientColor, E::sunColor, E::insideAmbientColor,
                                             E::skyLightSunColor, E::skyLightAmbientColor, E::moonColor};
    for (uint32_t i = 0; i < kNumColors; ++i) {
        const uint32_t colour = E::kStoredSize + i * LevelLightingColorLayout::kStoredSize;
        StoreBE32(m_bytes + E::kFields[kSlots[i]].offset, kCreatedEntryLoadAddress + colour);
    }
    // Slots are resolved through this registration, so WriteColor does nothing when it failed. The
    // destructor must release it, or the registry would keep a pointer to bytes that are gone.
    m_registered = RegisterLoadedBlock(ELoadedBlock{m_bytes, kSize, kCreatedEntryLoadAddress}, kCreatedEntryKind, this);
}

Level::CreatedLightingEntry::~CreatedLightingEntry()
{
    if (m_registered) ReleaseLoadedBlock(m_bytes);
}

void Level::CreatedLightingEntry::WriteColor(uint32_t slot, const EVec3& c)
{
    if (!m_registered) return;
    // 12 bytes are the three floats stored below; a slot that does not resolve to that much room
    // is left unwritten.
    const uint8_t* const p = ELoadedBlock{m_bytes, kSize, kCreatedEntryLoadAddress}.Resolve(slot, 12);
    if (!p) return;
    // Resolve gives a read-only pointer, so the same position is taken again from the writable
    // bytes.
    uint8_t* const colour = m_bytes + (p - m_bytes);
    StoreBEF32(colour, c.x);
    StoreBEF32(colour + 4, c.y);
    StoreBEF32(colour + 8, c.z);
}

// Finds the first row later than the hour, wrapping round midnight; rows must be in rising order
// of time. With rows at 6, 12 and 20, hour 3 stops at row 0 and gives previous 2, next 0, and hour
// 22 runs off the end and gives the same pair. A row exactly at the hour counts as previous. A
// single row is both, and an empty table gives -1 for both.
void Level::LightingSequence::GetIndices(float hours, float sunriseShift, float sunsetShift, int32_t& previous,
                                         int32_t& next) const
{
    const VECTOR<LightingEntry> rows = entries();
    const int32_t n = int32_t(rows.size());
    if (n == 0) {
        previous = next = -1;
        return;
    }
    int32_t i = 0;
    for (; i < n; ++i) {
        const LightingEntry row = rows[uint32_t(i)];
        float time = row.Get<E::timeInHours>();
        // A row with both flags takes the sunrise shift only.
        if (row.Flags().testFlag(1))
            time += sunriseShift;
        else if (row.Flags().testFlag(2))
            time += sunsetShift;
        if (time > hours) break;
    }
    previous = (i + n - 1) % n;
    next = i % n;
}

// Blends the rows on either side of the hour into out, which stays untouched when there is no
// table or it has no rows. The shifts only choose the pair; the weight comes from the rows'
// unshifted times.
void ERLevel::InterpolateLevelLighting(float hours, Level::CreatedLightingEntry& out)
{
    if (!m_pDayNightLightTable || !*m_pDayNightLightTable) return;
    const VECTOR<Level::LightingEntry> rows = m_pDayNightLightTable->entries();
    if (rows.empty()) return;
    int32_t previous = 0;
    int32_t next = 0;
    m_pDayNightLightTable->GetIndices(hours, m_fSunriseAdd, m_fSunsetAdd, previous, next);
    const Level::LightingEntry a = rows[uint32_t(previous)];
    const Level::LightingEntry b = rows[uint32_t(next)];
    const float ta = a.Get<E::timeInHours>();
    float tb = b.Get<E::timeInHours>();
    // The pair spans midnight, so the later row moves on a day, and so does an hour after
    // midnight. Rows at 20 and 6 with hour 1 become 20, 30 and 25, which gives w = 5 / 10 = 0.5.
    if (tb < ta) {
        tb += 24.0f;
        if (hours < ta) hours += 24.0f;
    }
    // One entry, or two at one hour, leave nothing to blend; a shifted
    // sunrise or sunset picks a pair the hour may lie outside of, which
    // gives the nearer entry rather than a colour beyond both.
    const float span = tb - ta;
    const float w = span > 0.0f ? Clamp01((tb - hours) / span) : 1.0f;

    BlendColor<E::outsideAmbientColor>(w, a, b, out);
    BlendColor<E::sunColor>(w, a, b, out);
    BlendColor<E::moonColor>(w, a, b, out);
    BlendColor<E::insideAmbientColor>(w, a, b, out);
    BlendField<E::outsideAmbientIntensity>(w, a, b, out);
    BlendField<E::outsideShadowAlpha>(w, a, b, out);
    BlendField<E::sunIntensity>(w, a, b, out);
    BlendField<E::sunPitch>(w, a, b, out);
    BlendField<E::sunYaw>(w, a, b, out);
    BlendField<E::moonIntensity>(w, a, b, out);
    BlendField<E::moonPitch>(w, a, b, out);
    BlendField<E::moonYaw>(w, a, b, out);
    BlendField<E::insideAmbientIntensity>(w, a, b, out);
    BlendField<E::pointLightDimmer>(w, a, b, out);
    // The level keeps its own copy of the dimmer; the weather step does not change this field.
    m_fPointLightDimmer = out.Get<E::pointLightDimmer>();
    InterpolateSkyLights(w, a.SkyLight(), b.SkyLight(), out);
}

void ERLevel::OutsideLightsUpdate(float hours, Level::CreatedLightingEntry& e, bool useWeatherDirections)
{
    InterpolateLevelLighting(hours, e);
    // Must run before the angles are read below, since lightning writes the flash's pitch and yaw
    // into the row.
    if (g_levelLightingTuning.m_bApplyCurrentWeatherEffects) ApplyWeatherEffects(e);

    const WeatherManager* const weather = GetWeatherManager();
    EVec3 sunDir;
    EVec3 moonDir;
    // During lightning the weather's own directions are passed over, so the angles held in the row
    // decide where the sun points.
    if (useWeatherDirections && weather && !(weather->GetLightningLevel() > 0.0f)) {
        sunDir = weather->GetSunDirection();
        moonDir = weather->GetMoonDirection();
    } else {
        // Either the tuned offset replaces the level's, or the tuning record takes a copy of it,
        // so this call writes to one of them either way.
        g_levelLightingTuning.ProcessSunYawOffsetOverride(m_sunYawOffset);
        g_levelLightingTuning.ProcessMoonYawOffsetOverride(m_moonYawOffset);
        sunDir = DirectionOf(e.Get<E::sunPitch>(), m_sunYawOffset + e.Get<E::sunYaw>());
        moonDir = DirectionOf(e.Get<E::moonPitch>(), m_moonYawOffset + e.Get<E::moonYaw>());
    }

    m_sun.SetDir(sunDir);
    m_sun.SetColor(e.Color<E::sunColor>());
    m_sun.SetIntensity(e.Get<E::sunIntensity>());
    m_sunAmbient.SetColor(e.Color<E::outsideAmbientColor>());
    m_sunAmbient.SetIntensity(e.Get<E::outsideAmbientIntensity>());
    m_moon.SetDir(moonDir);
    m_moon.SetColor(e.Color<E::moonColor>());
    m_moon.SetIntensity(e.Get<E::moonIntensity>());
    m_sunShadowIntensity = e.Get<E::outsideShadowAlpha>();
    // The sky dome is lit along the sun's direction; the moon adds nothing to it.
    CalcSkyLights(e.SkyLight(), sunDir, m_skydomeLights);
}

// Gloom comes first, so the flash is added to light that is already grey. Lightning of 0.3 takes
// an ambient intensity of 0.5 down to 0.2 and a sun intensity of 0.9 up to the cap of 1.
void ApplyWeatherEffects(Level::CreatedLightingEntry& e)
{
    const WeatherManager* const weather = GetWeatherManager();
    if (!weather) return;
    const float gloom = weather->GetGloomLevel();
    if (gloom != 0.0f) InterpolateToGraySky(gloom, e);
    const float lightning = weather->GetLightningLevel();
    if (!(lightning > 0.0f)) return;
    Shift<E::outsideAmbientColor, E::outsideAmbientIntensity>(e, -lightning);
    Shift<E::sunColor, E::sunIntensity>(e, lightning);
    e.Set<E::outsideShadowAlpha>(Clamp01(e.Get<E::outsideShadowAlpha>() + lightning));
    Shift<E::skyLightAmbientColor, E::skyLightAmbientIntensity>(e, -lightning);
    Shift<E::skyLightSunColor, E::skyLightSunIntensity>(e, lightning);
    const EVec2 flash = weather->GetLightningPitchYaw();
    // Degrees, like the table's own angles, because DirectionOf converts them later.
    e.Set<E::sunPitch>(flash.x);
    e.Set<E::sunYaw>(flash.y);
}

void InterpolateToGraySky(float t, Level::CreatedLightingEntry& e)
{
    const WeatherManager* const weather = GetWeatherManager();
    // The limits fall back to fixed values without a weather, and the tuning override has the last
    // word over both sources.
    float maxOutside = weather ? weather->GetMaxOutsideGloomIntensity() : 0.5f;
    float maxSky = weather ? weather->GetMaxSkylightGloomIntensity() : 0.3f;
    g_levelLightingTuning.ProcessOutsideMaxGloomIntensity(maxOutside);
    g_levelLightingTuning.ProcessSkylightMaxGloomIntensity(maxSky);
    ToGray<E::sunColor, E::sunIntensity>(t, maxOutside, e);
    ToGray<E::outsideAmbientColor, E::outsideAmbientIntensity>(t, maxOutside, e);
    ToGray<E::skyLightSunColor, E::skyLightSunIntensity>(t, maxSky, e);
    ToGray<E::skyLightAmbientColor, E::skyLightAmbientIntensity>(t, maxSky, e);
    // Unlike the intensities, shadows can also rise here: t of 0.5 takes 0.6 to 0.39 and 0.1 to
    // 0.14.
    e.Set<E::outsideShadowAlpha>(t * 0.18f + (1.0f - t) * e.Get<E::outsideShadowAlpha>());
}

void InterpolateToGray(float t, float maxIntensity, EVec3& colour, float& intensity)
{
    // The grey level is taken before the colour is overwritten, so the three channels move toward
    // the same value.
    const float g = EInstance::CalcColorIntensity(colour);
    colour = EVec3(t * g + (1.0f - t) * colour.x, t * g + (1.0f - t) * colour.y, t * g + (1.0f - t) * colour.z);
    const float toward = t * maxIntensity + (1.0f - t) * intensity;
    // A target brighter than the light is ignored, so gloom cannot brighten a dim row.
    if (toward < intensity) intensity = toward;
}

void InterpolateSkyLights(float w, const Level::LightingSkyLight& a, const Level::LightingSkyLight& b,
                          Level::CreatedLightingEntry& out)
{
    out.SetColor<E::skyLightSunColor>(Blend(w, a.SunColor(), b.SunColor()));
    out.Set<E::skyLightSunIntensity>(Blend(w, a.SunIntensity(), b.SunIntensity()));
    out.SetColor<E::skyLightAmbientColor>(Blend(w, a.AmbientColor(), b.AmbientColor()));
    out.Set<E::skyLightAmbientIntensity>(Blend(w, a.AmbientIntensity(), b.AmbientIntensity()));
}

void CalcSkyLights(const Level::LightingSkyLight& sky, const EVec3& direction, ELights& out)
{
    // Colours go out already multiplied by their intensities, as the light set is given no
    // separate intensity here.
    out.amb.vColor = sky.AmbientColor() * sky.AmbientIntensity();
    out.numDir = 1;
    out.dir[0].vColor = sky.SunColor() * sky.SunIntensity();
    out.dir[0].vDir = direction;
    // The set is reused between updates, so the count is cleared to keep earlier point lights from
    // being used.
    out.numPoint = 0;
}
