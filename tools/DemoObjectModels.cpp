/*
 * Turns colours and a few measures into the texture, shader and model entries of the demo objects,
 * the build tools' pieces and the person cursor's marks. AddDemoObjectModelEntries drives it:
 * AddDemoSkin appends a texture and its shader, then a shape function builds the geometry over
 * that shader and the model goes in under a fixed id. Models find shaders, and shaders textures,
 * by ids computed from names, so a name must match wherever it is used. The first failed build
 * ends the run and leaves earlier entries in the list.
 */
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
// Also the colour of the object cursor's skin and, through the ring's shader, of the beam and the
// floor square, so a change here recolours all four.
constexpr uint8_t kRingColour[4] = {255, 255, 255, 255};
constexpr const char* kGridTileName = "demo_grid_tile";
constexpr uint8_t kGridTileColour[4] = {210, 210, 210, 255};
constexpr const char* kCursorName = "object_cursor";

// A flat square one tile across lying on the ground, seen from either side.
ModelFields SquareModel(uint32_t shaderId)
{
    const float h = 0.5f;
    SubModelFields sub;
    // The second strip has the same corners with the middle two swapped, which reverses its
    // winding, so one strip faces up and the other down.
    sub.shaders = {TexturedStrips(shaderId, {QuadStrip({-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}),
                                             QuadStrip({-h, -h, 0}, {h, -h, 0}, {-h, h, 0}, {h, h, 0})})};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-h, -h, 0.0f, h, h, 0.0f});
    return model;
}

// A flat square frame lying on the ground, from half-width o in to i.
ModelFields FrameModel(uint32_t shaderId, float o, float i)
{
    // The first two strips run the full length in y and the others fill only the gap between them,
    // so no corner is covered twice. With o 1 and i 0.9 the first spans x -1 to -0.9 and y -1 to
    // 1, the third x -0.9 to 0.9 and y -1 to -0.9.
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

// A flat tile-sized square a little above the ground.
ModelFields TileModel(uint32_t shaderId)
{
    // The lift of 0.01 keeps the tile out of the plane of a ground at height 0, where the two
    // would flicker.
    const float h = 0.5f, z = 0.01f;
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, {QuadStrip({-h, -h, z}, {-h, h, z}, {h, -h, z}, {h, h, z})})};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-h, -h, z, h, h, z});
    return model;
}

}  // namespace

ModelFields DemoBoxModel(uint32_t shaderId, float hx, float hy, float top)
{
    // hx and hy are half sizes: 0.4 and 0.2 give a box 0.8 by 0.4.
    SubModelFields sub;
    sub.shaders = {TexturedStrips(shaderId, TwoSidedBoxStrips(hx, hy, top))};
    ModelFields model;
    model.subModels = {sub};
    SetModelBounds(model, {-hx, -hy, 0.0f, hx, hy, top});
    return model;
}

WriteStatus AddDemoSkin(const std::string& name, const uint8_t (&colour)[4], std::vector<ResourceEntry>& entries,
                        uint32_t shaderId, uint16_t rasterModes)
{
    std::vector<uint8_t> texels;
    // 64 texels of 4 bytes make 256 bytes, which must agree with the 8 by 8 size and 32 bits
    // passed below.
    for (int n = 0; n < 64; ++n) texels.insert(texels.end(), colour, colour + 4);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", name, bytes, 0});
    ShaderFields shader;
    shader.passes.resize(1);
    // The texture is found by the name's id even when the shader itself goes under a fixed
    // shaderId.
    shader.passes[0].textureId = CalcResourceId(name.c_str());
    shader.passes[0].rasterModes = rasterModes;
    if (WriteStatus s = BuildShaderEntry(name, shader, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, bytes, shaderId});
    return WriteStatus::Success();
}

WriteStatus AddDemoObjectModelEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (int32_t k = 0; k < kKindCount; ++k) {
        const std::string name = "demo_box_" + std::to_string(k);
        if (WriteStatus s = AddDemoSkin(name, kBoxColours[k], entries); !s.Ok()) return s;
        const ModelFields box = DemoBoxModel(CalcResourceId(name.c_str()), kBoxHalfX[k], kBoxHalfY[k], kBoxHeight);
        if (WriteStatus s = BuildModelEntry(name, 69, box, bytes); !s.Ok())
            return s;
        entries.push_back({"models", name, bytes, kBoxModelIds[k]});
    }
    if (WriteStatus s = AddDemoSkin(kRingName, kRingColour, entries); !s.Ok()) return s;
    // A ring of unit radius, a tenth wide.
    if (WriteStatus s = BuildModelEntry(kRingName, 69, FrameModel(CalcResourceId(kRingName), 1.0f, 0.9f), bytes);
        !s.Ok())
        return s;
    entries.push_back({"models", kRingName, bytes, kRingModelId});

    if (WriteStatus s = AddDemoSkin(kGridTileName, kGridTileColour, entries); !s.Ok()) return s;
    if (WriteStatus s = BuildModelEntry(kGridTileName, 69, TileModel(CalcResourceId(kGridTileName)), bytes); !s.Ok())
        return s;
    entries.push_back({"models", kGridTileName, bytes, kGridTileModelId});
    // The cursor frames the tile it stands on; the tool tints it.
    if (WriteStatus s = AddDemoSkin(kCursorName, kRingColour, entries); !s.Ok()) return s;
    if (WriteStatus s = BuildModelEntry(kCursorName, 69, FrameModel(CalcResourceId(kCursorName), 0.5f, 0.42f), bytes);
        !s.Ok())
        return s;
    entries.push_back({"models", kCursorName, bytes, kObjectCursorModelId});

    for (int32_t k = 0; k < kBlueprintShaderCount; ++k) {
        const std::string name = "blueprint_" + std::to_string(k);
        if (WriteStatus s = AddDemoSkin(name, kBlueprintColours[k], entries, kBlueprintShaderIds[k], kBlendedRasterModes);
            !s.Ok())
            return s;
    }
    // The cursor's beam and squares take the ring's white skin.
    const uint32_t white = CalcResourceId(kRingName);
    if (WriteStatus s = BuildModelEntry("cursor_beam", 69, DemoBoxModel(white, kBeamHalf, kBeamHalf, kBeamHeight), bytes);
        !s.Ok())
        return s;
    entries.push_back({"models", "cursor_beam", bytes, kBeamModelId});
    if (WriteStatus s = BuildModelEntry("cursor_square", 69, SquareModel(white), bytes); !s.Ok()) return s;
    entries.push_back({"models", "cursor_square", bytes, kSquareModelId});
    return WriteStatus::Success();
}
