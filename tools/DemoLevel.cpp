#include "tools/DemoLevel.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EBound.h"
#include "common/base/core/ResourceId.h"
#include "target/game/level/EIStaticSubModel.h"
#include "tools/DemoDecor.h"
#include "tools/DemoWorld.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <array>

namespace {

using namespace demo_level;

constexpr float kWorld = float(demo_world::kWorldSize);
// The sky's box; the sky-dome matrix scales it down around the eye.
constexpr float kSkyHalf = 1000.0f;

enum SubModelIndex : uint32_t { kSkySub, kGroundSub, kRoofSub };

ModelFields TerrainModel()
{
    const float h = kSkyHalf;
    const float lo = -h;
    SubModelFields sky = DemoShaderSubModel(
        kSkyShader, {QuadStrip({-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}),
                     QuadStrip({-h, -h, lo}, {-h, -h, h}, {h, -h, lo}, {h, -h, h}),
                     QuadStrip({h, h, lo}, {h, h, h}, {-h, h, lo}, {-h, h, h}),
                     QuadStrip({-h, h, lo}, {-h, h, h}, {-h, -h, lo}, {-h, -h, h}),
                     QuadStrip({h, -h, lo}, {h, -h, h}, {h, h, lo}, {h, h, h})});
    SubModelFields ground =
        DemoShaderSubModel(kGroundShader, {QuadStrip({0, 0, 0}, {0, kWorld, 0}, {kWorld, 0, 0}, {kWorld, kWorld, 0})});
    // The lot's world x runs along the tiles' y, its world y along their x.
    const demo_world::TileRect r = demo_world::kHutRect;
    const float x0 = float(r.y0), y0 = float(r.x0), x1 = float(r.y1), y1 = float(r.x1), z = kRoofHeight;
    SubModelFields roof = DemoShaderSubModel(kRoofShader, {QuadStrip({x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z})});
    ModelFields model;
    model.subModels = {sky, ground, roof};
    model.boundSphere = {kWorld / 2, kWorld / 2, 0, kWorld};
    model.boundBox = {0, 0, 0, kWorld, kWorld, z};
    model.localBoundBox = model.boundBox;
    return model;
}

LevelInstanceFields SubModelInstance(uint32_t id, uint32_t sub, std::array<float, 6> bounds)
{
    return DemoSubModelInstance(id, CalcResourceId(kModelName), sub, bounds);
}

LevelBitArrayFields AllTiles(bool on)
{
    LevelBitArrayFields a;
    a.xSize = uint8_t(demo_world::kWorldSize);
    a.ySize = uint8_t(demo_world::kWorldSize);
    a.bytes.assign(size_t(demo_world::kWorldSize + 7) / 8 * size_t(demo_world::kWorldSize), on ? 0xFF : 0x00);
    return a;
}

// Rows run along world x, a byte per eight cells, the lowest bit first.
void SetCells(LevelBitArrayFields& a, const WorldRect& r, bool on)
{
    const size_t rowBytes = size_t(a.xSize + 7) / 8;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            uint8_t& byte = a.bytes[size_t(y) * rowBytes + size_t(x) / 8];
            const auto bit = uint8_t(1u << (x % 8));
            byte = uint8_t(on ? byte | bit : byte & ~bit);
        }
    }
}

}  // namespace

SubModelFields DemoShaderSubModel(const char* shader, std::vector<SubModelStripFields> strips)
{
    SubModelFields sub;
    sub.shaders = {TexturedStrips(CalcResourceId(shader), std::move(strips))};
    return sub;
}

LevelInstanceFields DemoSubModelInstance(uint32_t id, uint32_t modelId, uint32_t sub, std::array<float, 6> bounds)
{
    LevelInstanceFields o;
    o.instanceId = id;
    o.modelId = modelId;
    o.subModelId = sub;
    o.bounds = bounds;
    EBoundSphere sphere;
    EBound3(EVec3(bounds[0], bounds[1], bounds[2]), EVec3(bounds[3], bounds[4], bounds[5])).CalcBoundSphere(sphere);
    o.sphere = {sphere.vCenter.x, sphere.vCenter.y, sphere.vCenter.z, sphere.radius};
    return o;
}

GroundGrid DemoGroundGrid()
{
    GroundGrid grid(demo_world::kWorldSize, demo_world::kWorldSize, {0.0f, kWalkablePoly});
    grid.Set(kPond.x0, kPond.y0, kPond.x1, kPond.y1, {0.0f, 0});
    return grid;
}

LevelFields DemoLevelFields()
{
    const demo_world::TileRect r = demo_world::kHutRect;
    LevelFields f;
    LevelInstanceFields collision = SubModelInstance(4, 0, GroundMeshBounds(DemoGroundGrid()));
    collision.modelId = CalcResourceId(kCollisionModelName);
    f.objects = {
        SubModelInstance(1, kSkySub, {-kSkyHalf, -kSkyHalf, -kSkyHalf, kSkyHalf, kSkyHalf, kSkyHalf}),
        SubModelInstance(2, kGroundSub, {0, 0, 0, kWorld, kWorld, 0}),
        SubModelInstance(3, kRoofSub, {float(r.y0), float(r.x0), kRoofHeight, float(r.y1), float(r.x1), kRoofHeight}),
        collision,
    };
    f.instances = {0, 1};
    f.skyCount = 1;
    f.roofs = {2};
    f.collisions = {3};
    LevelBitArrayFields routable = AllTiles(true);
    SetCells(routable, kPondBank, false);
    LevelBitArrayFields water = AllTiles(false);
    SetCells(water, kPondBank, true);
    f.bitArrays = {AllTiles(true), routable, water};
    f.midLots = DemoDecorRecords();
    return f;
}

WriteStatus AddDemoLevelEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const auto& [name, colour] : {std::pair{kGrassTexture, kGrassColour}, std::pair{kSkyTexture, kSkyColour}}) {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 64; ++i) texels.insert(texels.end(), colour, colour + 4);
        if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
        entries.push_back({"textures", name, bytes, 0});
    }

    ShaderFields sky;
    sky.shaderFlags = EIStaticSubModel::kSkyShader;
    sky.passes.resize(1);
    // The dome is small around the eye: it must leave the depth to the lot.
    sky.passes[0].passFlags = 0;
    sky.passes[0].textureId = CalcResourceId(kSkyTexture);
    ShaderFields ground;
    ground.passes.resize(1);
    ground.passes[0].textureId = CalcResourceId(kGrassTexture);
    ShaderFields roof;
    roof.passes.resize(1);
    for (int c = 0; c < 3; ++c) roof.diffuse[c] = roof.ambient[c] = 0.5f;
    for (const auto& [name, fields] : {std::pair{kSkyShader, &sky}, std::pair{kGroundShader, &ground},
                                       std::pair{kRoofShader, &roof}}) {
        if (WriteStatus s = BuildShaderEntry(name, *fields, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", name, bytes, 0});
    }

    if (WriteStatus s = BuildModelEntry(kModelName, 69, TerrainModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", kModelName, bytes, 0});
    ModelFields collision;
    if (WriteStatus s = BuildGroundMeshModel(DemoGroundGrid(), CalcResourceId(kGroundShader), collision);
        !s.Ok())
        return s;
    if (WriteStatus s = BuildModelEntry(kCollisionModelName, 69, collision, bytes); !s.Ok()) return s;
    entries.push_back({"models", kCollisionModelName, bytes, 0});
    if (WriteStatus s = AddDemoDecorEntries(entries); !s.Ok()) return s;

    EByteWriter level;
    if (WriteStatus s = WriteLevelData(level, DemoLevelFields()); !s.Ok()) return s;
    entries.push_back({"levels", kLevelName, level.Take(), 0});
    return WriteStatus::Success();
}
