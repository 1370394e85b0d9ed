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

// A closed box standing on the ground.
ModelFields BoxModel(uint32_t shaderId)
{
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, TwoSidedBoxStrips(kBoxHalf, kBoxHalf, kBoxHeight))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-kBoxHalf, -kBoxHalf, 0.0f, kBoxHalf, kBoxHalf, kBoxHeight});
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
        if (WriteStatus s = BuildModelEntry(name, 69, BoxModel(CalcResourceId(name.c_str())), bytes); !s.Ok())
            return s;
        entries.push_back({"models", name, bytes, kBoxModelIds[k]});
    }
    if (WriteStatus s = AddSkin(kRingName, kRingColour, entries); !s.Ok()) return s;
    if (WriteStatus s = BuildModelEntry(kRingName, 69, RingModel(CalcResourceId(kRingName)), bytes); !s.Ok())
        return s;
    entries.push_back({"models", kRingName, bytes, kRingModelId});
    return WriteStatus::Success();
}
