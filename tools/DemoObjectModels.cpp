#include "tools/DemoObjectModels.h"

#include "common/base/core/ResourceId.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/TextureWriter.h"

#include <string>

namespace {

using namespace demo_objects;

constexpr const char* kRingName = "highlight_ring";
constexpr uint8_t kRingColour[4] = {255, 255, 255, 255};

// A closed box hx by hy standing on the ground, top high.
ModelFields BoxModel(uint32_t shaderId, float hx, float hy, float top)
{
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, TwoSidedBoxStrips(hx, hy, top))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-hx, -hy, 0.0f, hx, hy, top});
    return model;
}

// A flat square one tile across lying on the ground, seen from either side.
ModelFields SquareModel(uint32_t shaderId)
{
    const float h = 0.5f;
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, {QuadStrip({-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}),
                                             QuadStrip({-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0})})};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-h, -h, 0.0f, h, h, 0.0f});
    return model;
}

// A flat square ring of unit radius lying on the ground, a tenth wide.
ModelFields RingModel(uint32_t shaderId)
{
    const float o = 1.0f, i = 0.9f;
    std::vector<SubModelStripFields> strips = {
        QuadStrip({-o, -o, 0}, {-o, o, 0}, {-i, -o, 0}, {-i, o, 0}),
        QuadStrip({i, -o, 0}, {i, o, 0}, {o, -o, 0}, {o, o, 0}),
        QuadStrip({-i, -o, 0}, {-i, -i, 0}, {i, -o, 0}, {i, -i, 0}),
        QuadStrip({-i, i, 0}, {-i, o, 0}, {i, i, 0}, {i, o, 0}),
    };
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, std::move(strips))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-o, -o, 0.0f, o, o, 0.0f});
    return model;
}

// A one-colour texture and a shader over it, both under name.
WriteStatus AddSkin(const std::string& name, const uint8_t (&colour)[4], std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> texels;
    for (int n = 0; n < 64; ++n) texels.insert(texels.end(), colour, colour + 4);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", name, bytes, 0});
    ShaderFields shader;
    shader.passes.resize(1);
    shader.passes[0].textureId = CalcResourceId(name.c_str());
    if (WriteStatus s = BuildShaderEntry(name, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, bytes, 0});
    return WriteStatus::Success();
}

}  // namespace

WriteStatus AddDemoObjectModelEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (int32_t k = 0; k < kKindCount; ++k) {
        const std::string name = "demo_box_" + std::to_string(k);
        if (WriteStatus s = AddSkin(name, kBoxColours[k], entries); !s.Ok()) return s;
        if (WriteStatus s = BuildModelEntry(name, 69, BoxModel(CalcResourceId(name.c_str()), kBoxHalf, kBoxHalf, kBoxHeight), bytes); !s.Ok())
            return s;
        entries.push_back({"models", name, bytes, kBoxModelIds[k]});
    }
    if (WriteStatus s = AddSkin(kRingName, kRingColour, entries); !s.Ok()) return s;
    if (WriteStatus s = BuildModelEntry(kRingName, 69, RingModel(CalcResourceId(kRingName)), bytes); !s.Ok())
        return s;
    entries.push_back({"models", kRingName, bytes, kRingModelId});
    // The cursor's beam and squares take the ring's white skin.
    const uint32_t white = CalcResourceId(kRingName);
    if (WriteStatus s = BuildModelEntry("cursor_beam", 69, BoxModel(white, kBeamHalf, kBeamHalf, kBeamHeight), bytes);
        !s.Ok())
        return s;
    entries.push_back({"models", "cursor_beam", bytes, kBeamModelId});
    if (WriteStatus s = BuildModelEntry("cursor_square", 69, SquareModel(white), bytes); !s.Ok()) return s;
    entries.push_back({"models", "cursor_square", bytes, kSquareModelId});
    return WriteStatus::Success();
}
