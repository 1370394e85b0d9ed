/*
 * Builds the demo's wall, fence, floor and ceiling resources. Small helpers make quads, group them
 * under a shader slot and wrap them as a one-submodel tile model, and others turn textures,
 * shaders and models into entries. Shaders reach their textures through name hashes, while the
 * wall models hold slot numbers mapped by WallShaderOrder. Model and wall shader names come from
 * the wall_tables functions, so the entries match the names the game's tables give. The first
 * failure is returned and entries already added stay in the vector.
 */
#include "tools/DemoWalls.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/ESubModel.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/WallTables.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <array>
#include <string>

using namespace demo_walls;

namespace {

using Point = std::array<float, 2>;

// A vertical quad from a to b, floor to height, as a four-vertex strip.
SubModelStripFields Upright(const Point& a, const Point& b, float z0, float z1)
{
    // The strip goes a low, a high, b low, b high, and the texture coordinates follow it: u runs
    // from a to b and v from z0 to z1. Changing the vertex order means changing both.
    SubModelStripFields quad;
    for (const auto& [p, z] : {std::pair{a, z0}, std::pair{a, z1}, std::pair{b, z0}, std::pair{b, z1}})
        quad.positions.push_back({p[0], p[1], z, 1.0f});
    quad.texcoords = {0, 0, 0, 1, 1, 0, 1, 1};
    quad.normals.assign(4, {0, 0, 127, 0});
    return quad;
}

// A flat quad at height z over the four corners in strip order.
SubModelStripFields Flat(const Point& a, const Point& b, const Point& c, const Point& d, float z)
{
    // The corners must zigzag, a and b on one end and c and d on the other; going round the
    // outline would fold the strip over itself.
    SubModelStripFields quad;
    for (const Point& p : {a, b, c, d}) quad.positions.push_back({p[0], p[1], z, 1.0f});
    quad.texcoords = {0, 0, 0, 1, 1, 0, 1, 1};
    quad.normals.assign(4, {0, 0, 127, 0});
    return quad;
}

// The flags announce normals and texture coordinates, so each strip passed in must carry both, as
// those from Upright and Flat do.
SubModelShaderFields Slot(int32_t slot, std::vector<SubModelStripFields> strips)
{
    SubModelShaderFields s;
    s.shaderId = WallShaderOrder(slot);
    s.flags = ESubModelShader::kNormals | ESubModelShader::kTexcoords;
    s.strips = std::move(strips);
    return s;
}

ModelFields OneSubModel(std::vector<SubModelShaderFields> shaders, float height)
{
    SubModelFields sub;
    sub.shaders = std::move(shaders);
    ModelFields model;
    model.subModels = {sub};
    // The radius is fixed while the centre rises with the height. It reaches the corners of the
    // one-tile box up to a height of about 3.09; a taller model needs a larger one.
    model.boundSphere = {0, 0, height / 2, 1.7f};
    model.boundBox = {-0.5f, -0.5f, 0, 0.5f, 0.5f, height};
    model.localBoundBox = model.boundBox;
    return model;
}

// The face stands on the tile's edge line (local y -0.5) just inside the
// tile, so the two faces of one wall do not share a plane; the top closes
// the gap between them.
ModelFields PlainWall()
{
    const float h = kWallHeight;
    // The face stands 0.05 inside the edge, so with the neighbouring tile's face the wall is 0.1
    // thick, and each model's top covers its own half.
    return OneSubModel({Slot(0, {Upright({-0.5f, -0.45f}, {0.5f, -0.45f}, 0, h)}),
                        Slot(2, {Flat({-0.5f, -0.5f}, {-0.5f, -0.45f}, {0.5f, -0.5f}, {0.5f, -0.45f}, h)})},
                       h);
}

// The tile's diagonal is x + y = 0 and the face lies on x + y = -0.05, about 0.035 away from it.
// Both ends of the face stay on the tile's borders, x = -0.5 and y = -0.5, so it does not reach
// into the next tile.
ModelFields DiagonalWall()
{
    const float h = kWallHeight;
    return OneSubModel({Slot(0, {Upright({-0.5f, 0.45f}, {0.45f, -0.5f}, 0, h)}),
                        Slot(2, {Flat({-0.5f, 0.5f}, {-0.5f, 0.45f}, {0.5f, -0.5f}, {0.45f, -0.5f}, h)})},
                       h);
}

// A low fence along its piece's line.
ModelFields Fence(bool diagonal)
{
    // A straight fence crosses the middle of the tile at y = 0, not its edge as a wall does; a
    // diagonal one runs corner to corner. It is a single upright quad with no top.
    const Point a = diagonal ? Point{-0.5f, 0.5f} : Point{-0.5f, 0.0f};
    const Point b = diagonal ? Point{0.5f, -0.5f} : Point{0.5f, 0.0f};
    return OneSubModel({Slot(2, {Upright(a, b, 0, 1.0f)})}, 1.0f);
}

WriteStatus AddTexture(std::vector<ResourceEntry>& entries, const char* name, const uint8_t (&colour)[4])
{
    std::vector<uint8_t> texels;
    // 64 copies of the colour fill the 8 x 8 texture at four bytes a texel.
    for (int i = 0; i < 64; ++i) texels.insert(texels.end(), colour, colour + 4);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", name, bytes, 0});
    return WriteStatus::Success();
}

// A null texture leaves the pass with texture id 0. The fixed id is for a shader that is looked up
// by a set number instead of by its name.
WriteStatus AddShader(std::vector<ResourceEntry>& entries, const std::string& name, const char* texture,
                      uint32_t fixedId = 0)
{
    ShaderFields f;
    f.passes.resize(1);
    f.passes[0].textureId = texture ? CalcResourceId(texture) : 0;
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildShaderEntry(name.c_str(), f, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", name, bytes, fixedId});
    return WriteStatus::Success();
}

// The model's name is the only thing that identifies it here, as its entry id is left 0.
WriteStatus AddModel(std::vector<ResourceEntry>& entries, const std::string& name, const ModelFields& model)
{
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildModelEntry(name.c_str(), 69, model, bytes); !s.Ok()) return s;
    entries.push_back({"models", name, bytes, 0});
    return WriteStatus::Success();
}

}  // namespace

WriteStatus AddDemoWallEntries(std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddTexture(entries, kWallTexture, kWallColour); !s.Ok()) return s;
    if (WriteStatus s = AddTexture(entries, kWallpaperTexture, kWallpaperColour); !s.Ok()) return s;
    // The three slots have their own shaders but share one texture, so a wall's face and top show
    // the same colour.
    for (int32_t slot = 0; slot < 3; ++slot)
        if (WriteStatus s = AddShader(entries, wall_tables::WallShaderName(slot), kWallTexture); !s.Ok()) return s;
    if (WriteStatus s = AddShader(entries, kWallpaperShader, kWallpaperTexture); !s.Ok()) return s;
    if (WriteStatus s = AddTexture(entries, kBlueFloorTexture, kBlueFloorColour); !s.Ok()) return s;
    if (WriteStatus s = AddShader(entries, kBlueFloorShader, kBlueFloorTexture); !s.Ok()) return s;
    // Has no texture and is the one shader here given a fixed id.
    if (WriteStatus s = AddShader(entries, kCeilingShader, nullptr, EIFloor::kCeilingShaderID); !s.Ok()) return s;

    // The geometry is made once and stored again under each variant's name, so the variants look
    // alike.
    const ModelFields plain = PlainWall();
    const ModelFields diagonal = DiagonalWall();
    for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v) {
        if (WriteStatus s = AddModel(entries, wall_tables::WallModelName(0, v), plain); !s.Ok()) return s;
        if (WriteStatus s = AddModel(entries, wall_tables::DiagWallModelName(v), diagonal); !s.Ok()) return s;
    }
    // Makes the straight and the diagonal fence of a single style, number 1.
    for (bool diag : {false, true})
        if (WriteStatus s = AddModel(entries, wall_tables::FenceModelName(1, diag), Fence(diag)); !s.Ok()) return s;
    return WriteStatus::Success();
}
