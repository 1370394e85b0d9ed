/*
 * Supplies the demo's weather data and builds the rain's resources. AddDemoWeatherTables and
 * DemoWorldRow refer to the rain's animations, model and character through ids calculated from the
 * names in demo_weather, and AddDemoWeatherEntries stores the built resources under those same
 * names. A renamed resource must therefore change through the shared constant, or the tables point
 * at nothing. The functions share no mutable state.
 */
#include "tools/DemoWeather.h"

#include "common/base/core/ResourceId.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"
#include "tools/WeatherDataWriter.h"

namespace {

using namespace demo_weather;

constexpr const char* kRainShader = "rain_streaks";
constexpr const char* kRainTexture = "rain_streaks";
constexpr uint8_t kRainColour[4] = {170, 190, 220, 160};
constexpr float kRainRadius = 6.0f;
constexpr float kRainHeight = 8.0f;
constexpr int32_t kGameHours = 4 * 3600;

// Thin upright streaks on a ring around the camera, from the ground up.
ModelFields RainModel()
{
    std::vector<SubModelStripFields> streaks;
    // Twelve streaks stand on a grid of four columns by three rows: i % 4 gives x = -6, -2, 2, 6
    // and i / 4, an integer division, gives y = -6, 0, 6. For i = 5 that is (-2, 0).
    for (int i = 0; i < 12; ++i) {
        const float x = kRainRadius * (float(i % 4) / 1.5f - 1.0f);
        const float y = kRainRadius * (float(i / 4) / 1.0f - 1.0f);
        streaks.push_back(QuadStrip({x, y, 0.0f}, {x, y, kRainHeight}, {x + 0.05f, y, 0.0f},
                                    {x + 0.05f, y, kRainHeight}));
    }
    SubModelFields sub;
    sub.shaders = {TexturedStrips(CalcResourceId(kRainShader), std::move(streaks))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-kRainRadius, -kRainRadius, 0.0f, kRainRadius, kRainRadius, kRainHeight});
    return model;
}

CharacterFields RainCharacter()
{
    CharacterFields f;
    f.nodes.resize(1);
    f.nodes[0].name = "Root";
    f.center = {0.0f, 0.0f, kRainHeight / 2};
    f.radius = kRainRadius;
    // 6 + 8 = 14, more than the roughly 9.4 from the centre to a corner of the model's bounds.
    f.outerRadius = kRainRadius + kRainHeight;
    return f;
}

// A second of streaks standing still: the level's shader state shows the
// rain's strength.
AnimFields RainStill()
{
    AnimFields f;
    f.frames = 31;
    f.fps = 30.0f;
    f.stream.Put(0, 1);
    // One node, to match the single "Root" node of RainCharacter.
    f.nodes.assign(1, {0, 0, 0, 0, 0, 0, 0, 0});
    f.radius = kRainRadius;
    return f;
}

WeatherSequenceEntry Sequence(int32_t wind, int32_t rain, float gloom, int32_t cloud)
{
    return {kGameHours, 600, wind, rain, 0, 0.0f, gloom, cloud, 0};
}

}  // namespace

void AddDemoWeatherTables(QuickdataImageBuilder& world)
{
    WeatherTablesData t;
    // The twelve values are one weight per month: 3 against 1 makes "clear" three draws in four.
    t.states = {{"clear", 0, {Sequence(1, 0, 0.0f, 0)}, std::vector<int32_t>(12, 3)},
                {"rainy", 2, {Sequence(2, 2, 0.5f, 1)}, std::vector<int32_t>(12, 1)}};
    t.winds = {{"Calm"},
               {"Light", 600, 2.0f, 10.0f, 2.0f, 0.2f, {0.0f, 0.0f, 0.01f, 0.0f}},
               {"Moderate", 300, 10.0f, 30.0f, 5.0f, 0.3f, {0.02f, 0.0f, 0.02f, 0.0f}},
               {"Heavy", 120, 30.0f, 60.0f, 10.0f, 0.4f, {0.1f, 0.0f, 0.05f, 0.0f}},
               {"VeryHeavy", 60, 60.0f, 100.0f, 20.0f, 0.5f, {0.3f, 0.0f, 0.1f, 0.0f}}};
    const float corrosion[5] = {0.0f, 0.01f, 0.03f, 0.06f, 0.1f};
    // The level indexes names, corrosion and kRainAnimations alike, so the three must keep the
    // same order and length. Level 0 gets id 0 in place of an animation.
    for (int32_t level = 0; level < 5; ++level) {
        static const char* const names[5] = {"None", "Light", "Moderate", "Heavy", "VeryHeavy"};
        t.rains.push_back({names[level], {0.0f, corrosion[level], 0.0f, 0.0f},
                           level == 0 ? 0u : CalcResourceId(kRainAnimations[level])});
    }
    t.fogs = {{"None"}, {"Light", 0.2f, {0.8f, 0.8f, 0.85f}}, {"Moderate", 0.4f, {0.7f, 0.7f, 0.75f}},
              {"Heavy", 0.7f, {0.6f, 0.6f, 0.65f}}};
    t.sounds = {{"thunder-near"}, {"thunder-far"}};
    AddWeatherTables(world, t);
}

WorldRowEntry DemoWorldRow()
{
    WorldRowEntry w;
    w.earthquakeDamage = {1.0f, 1.0f, 1.0f};
    w.earthquakeDamageTimeDelay = 3600;
    // Model and character have the same name and so the same id; their entries differ by the
    // folder, "models" or "characters".
    w.rainModel = CalcResourceId(kRainModel);
    w.rainCharacter = CalcResourceId(kRainCharacter);
    // Longer days in the middle of the year, the sun's bearing swinging
    // with them.
    const float shift[12] = {0.5f, 0.35f, 0.15f, 0.0f, -0.2f, -0.35f, -0.5f, -0.35f, -0.15f, 0.0f, 0.2f, 0.35f};
    // The first two values move in opposite directions: month 0 gives {0.5, -0.5, 5}, month 6
    // gives {-0.5, 0.5, -5}.
    for (int32_t month = 0; month < 12; ++month)
        w.months.push_back({shift[month], -shift[month], 10.0f * shift[month]});
    // The moon rises later each day and goes once through its phases.
    for (int32_t day = 0; day < 28; ++day) {
        // Day 7 gives 23.6, day 8 gives 24.4 and wraps to 0.4. The last day reaches 39.6, so
        // subtracting 24 once is enough. The phase day * 8 / 28 truncates: days 0 to 3 give 0, day
        // 27 gives 7, never 8.
        const float rise = 18.0f + 0.8f * float(day);
        w.days.push_back({rise >= 24.0f ? rise - 24.0f : rise, 5.0f, 1.0f, day * 8 / 28, day * 8 / 28});
    }
    return w;
}

// Builds in order texture, shader, model, character, animations, and stops at the first failure;
// entries already appended then stay in the list.
WriteStatus AddDemoWeatherEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> texels;
    // 8 by 8 texels of four bytes, 256 in all, to match the size and 32 bits given to
    // TextureFieldsOf.
    for (int i = 0; i < 64; ++i) texels.insert(texels.end(), kRainColour, kRainColour + 4);
    if (WriteStatus s = BuildTextureEntry(kRainTexture, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok())
        return s;
    entries.push_back({"textures", kRainTexture, bytes, 0});
    ShaderFields shader;
    shader.passes.resize(1);
    shader.passes[0].textureId = CalcResourceId(kRainTexture);
    if (WriteStatus s = BuildShaderEntry(kRainShader, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", kRainShader, bytes, 0});
    if (WriteStatus s = BuildModelEntry(kRainModel, 69, RainModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", kRainModel, bytes, 0});
    if (WriteStatus s = BuildCharacterEntry(kRainCharacter, RainCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", kRainCharacter, bytes, 0});
    for (const char* name : kRainAnimations) {
        if (WriteStatus s = BuildAnimEntry(name, 22, RainStill(), bytes); !s.Ok()) return s;
        entries.push_back({"animations", name, bytes, 0});
    }
    return WriteStatus::Success();
}
