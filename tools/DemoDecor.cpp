#include "tools/DemoDecor.h"

#include "common/base/core/ResourceId.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <array>

namespace {

using namespace demo_decor;

constexpr const char* kBarkShader = "decor_bark";
constexpr const char* kLeafShader = "decor_leaves";
constexpr const char* kHullShader = "decor_hull";
constexpr float kTrunkHeight = 5.0f;
constexpr float kCrownHalf = 2.0f;

// A box of four upright sides, hx by hy from its middle, from lo to hi.
std::vector<SubModelStripFields> UprightBox(float hx, float hy, float lo, float hi)
{
    return {QuadStrip({-hx, -hy, lo}, {-hx, -hy, hi}, {hx, -hy, lo}, {hx, -hy, hi}),
            QuadStrip({-hx, hy, lo}, {-hx, hy, hi}, {hx, hy, lo}, {hx, hy, hi}),
            QuadStrip({-hx, -hy, lo}, {-hx, -hy, hi}, {-hx, hy, lo}, {-hx, hy, hi}),
            QuadStrip({hx, -hy, lo}, {hx, -hy, hi}, {hx, hy, lo}, {hx, hy, hi})};
}

// A square trunk, its foot a little below the ground, under a flat crown
// with a fringe hanging from its middle.
ModelFields PalmModel()
{
    const float t = 0.3f, lo = -0.5f, hi = kTrunkHeight, c = kCrownHalf;
    SubModelFields sub;
    sub.node = 0;
    const std::vector<SubModelStripFields> crown = {
        QuadStrip({-c, -c, hi}, {-c, c, hi}, {c, -c, hi}, {c, c, hi}),
        QuadStrip({-c, 0, hi - 1}, {-c, 0, hi}, {c, 0, hi - 1}, {c, 0, hi})};
    sub.shaders = {TexturedStrips(CalcResourceId(kBarkShader), UprightBox(t, t, lo, hi)),
                   TexturedStrips(CalcResourceId(kLeafShader), crown)};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-c, -c, lo, c, c, hi});
    return model;
}

// A hull four long and one and a half wide: its sides and a deck, sunk a
// little into the ground.
ModelFields BoatModel()
{
    const float x = 2.0f, y = 0.75f, lo = -0.3f, hi = 0.6f;
    std::vector<SubModelStripFields> hull = UprightBox(x, y, lo, hi);
    hull.push_back(QuadStrip({-x, -y, hi}, {-x, y, hi}, {x, -y, hi}, {x, y, hi}));
    SubModelFields sub;
    sub.shaders = {TexturedStrips(CalcResourceId(kHullShader), std::move(hull))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-x, -y, lo, x, y, hi});
    return model;
}

// The trees' character: a root at the foot and the tip at the trunk's top,
// where the fronds hang.
CharacterFields TreeCharacter()
{
    CharacterFields f;
    f.nodes.resize(2);
    f.nodes[0].children = {1};
    f.nodes[0].name = "Root";
    f.nodes[1].parent = 0;
    f.nodes[1].pivot = {0.0f, 0.0f, kTrunkHeight};
    f.nodes[1].name = "Tip";
    f.center = {0.0f, 0.0f, kTrunkHeight / 2};
    f.radius = kTrunkHeight;
    f.outerRadius = kTrunkHeight + kCrownHalf;
    return f;
}

// Two seconds in which the palm stands still: the tree manager sways it.
AnimFields PalmIdle()
{
    AnimFields f;
    f.frames = 61;
    f.fps = 30.0f;
    f.stream.Put(0, 1);  // bit 0 cannot be named
    f.nodes.assign(2, {0, 0, 0, 0, 0, 0, 0, 0});
    f.radius = kTrunkHeight;
    return f;
}

ShaderFields Textured(const char* texture)
{
    ShaderFields s;
    s.passes.resize(1);
    s.passes[0].textureId = CalcResourceId(texture);
    return s;
}

MidLotObject DecorRecord(const float (&at)[3], uint32_t modelID, EMidLotInstance::eMidLotObjectType type)
{
    MidLotObject r;
    r.fTransform = EVec3(at[0], at[1], at[2]);
    r.modelID = modelID;
    r.magicCookie = uint32_t(type);
    return r;
}

}  // namespace

std::vector<MidLotObject> DemoDecorRecords()
{
    using M = EMidLotInstance;
    return {DecorRecord(kPalmPos, kPalmRecordModelId, M::kPalmTree), DecorRecord(kBoatPos, kBoatModelId, M::kBoatType)};
}

WriteStatus AddDemoDecorEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    const struct {
        const char* shader;
        const char* texture;
        const uint8_t* colour;
    } skins[] = {{kBarkShader, "decor_bark", kBarkColour},
                 {kLeafShader, "decor_leaves", kLeafColour},
                 {kHullShader, "decor_hull", kHullColour}};
    for (const auto& skin : skins) {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 64; ++i) texels.insert(texels.end(), skin.colour, skin.colour + 4);
        if (WriteStatus s = BuildTextureEntry(skin.texture, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok())
            return s;
        entries.push_back({"textures", skin.texture, bytes, 0});
        if (WriteStatus s = BuildShaderEntry(skin.shader, Textured(skin.texture), bytes); !s.Ok()) return s;
        entries.push_back({"shaders", skin.shader, bytes, 0});
    }
    if (WriteStatus s = BuildModelEntry("palm", 69, PalmModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", "palm", bytes, kPalmModelId});
    if (WriteStatus s = BuildModelEntry("boat", 69, BoatModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", "boat", bytes, kBoatModelId});
    if (WriteStatus s = BuildCharacterEntry("tree", TreeCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "tree", bytes, kTreeCharacterId});
    if (WriteStatus s = BuildAnimEntry("palm_idle", 22, PalmIdle(), bytes); !s.Ok()) return s;
    entries.push_back({"animations", "palm_idle", bytes, kPalmAnimId});
    return WriteStatus::Success();
}
