/*
 * Builds the demo world map's resources and appends them to a caller's entry list. Small builders
 * fill plain field structs for geometry, level, skeletons and clips, and AddDemoWorldMapEntries
 * passes each to a writer. The pieces meet by index and by name hash: the level's instances index
 * the terrain model's sub-models, the map's strips and its turning clip use the same two skeleton
 * nodes, and a shader refers to its texture by the hash of their shared name. Change one side of
 * such a pair and the other must follow.
 */
#include "tools/DemoWorldMap.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/ResourceId.h"
#include "target/game/level/EIStaticSubModel.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/DemoLevel.h"
#include "tools/LevelWriter.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/TextureWriter.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

namespace wm = demo_world_map;

constexpr const char* kMapTerrainModel = "worldmap_terrain";
constexpr const char* kMapSkyShader = "worldmap_sky";
constexpr const char* kMapSeaShader = "worldmap_sea";
constexpr const char* kMapShoreShader = "worldmap_shore";
constexpr const char* kMapGreenShader = "worldmap_green";
constexpr const char* kMapCloudShader = "worldmap_cloud";
constexpr float kMapSkyHalf = 1000.0f;
constexpr float kMapSeaHalf = 60.0f;
// The islands lie just above the sea, their middles above their shores.
constexpr float kMapShoreZ = 0.05f;
constexpr float kMapGreenZ = 0.1f;
// The clouds' clip: one turn in 360 frames at 30 a second, a key each
// quarter turn so that no two keys are half a turn or more apart.
constexpr int32_t kMapCloudFrames = 361;
constexpr float kMapCloudFps = 30.0f;
// Five keys make four gaps of 90 frames. kMapCloudFrames - 1 must divide evenly by kMapCloudKeys -
// 1, or integer division in MapCloudsTurn leaves the last key short of the last frame.
constexpr int32_t kMapCloudKeys = 5;
constexpr float kMapCloudHalfWidth = 1.5f, kMapCloudHalfDepth = 1.0f;
constexpr int32_t kMapCloudCount = 4;
constexpr int32_t kMapCameraFrames = 31;
constexpr float kMapPi = 3.14159265f;

// Corners go in zig-zag strip order, both y values at x - hx and then both at x + hx. hx and hy
// are half sizes.
SubModelStripFields MapFlatQuad(float x, float y, float hx, float hy, float z)
{
    return QuadStrip({x - hx, y - hy, z}, {x - hx, y + hy, z}, {x + hx, y - hy, z}, {x + hx, y + hy, z});
}

// The sky's box round the eye and the sea plane under the map.
ModelFields MapTerrainModel()
{
    const float h = kMapSkyHalf, lo = -h;
    // A top and four sides; the box has no bottom face.
    SubModelFields sky =
        DemoShaderSubModel(kMapSkyShader, {QuadStrip({-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}),
                                           QuadStrip({-h, -h, lo}, {-h, -h, h}, {h, -h, lo}, {h, -h, h}),
                                           QuadStrip({h, h, lo}, {h, h, h}, {-h, h, lo}, {-h, h, h}),
                                           QuadStrip({-h, h, lo}, {-h, h, h}, {-h, -h, lo}, {-h, -h, h}),
                                           QuadStrip({h, -h, lo}, {h, -h, h}, {h, h, lo}, {h, h, h})});
    SubModelFields sea = DemoShaderSubModel(kMapSeaShader, {MapFlatQuad(0.0f, 0.0f, kMapSeaHalf, kMapSeaHalf, 0.0f)});
    ModelFields model;
    // MapLevel picks these by index, 0 for the sky and 1 for the sea, so their order matters. The
    // bounds below cover only the sea; the sky's larger box goes on its instance.
    model.subModels = {sky, sea};
    SetModelBounds(model, {-kMapSeaHalf, -kMapSeaHalf, 0.0f, kMapSeaHalf, kMapSeaHalf, 0.0f});
    return model;
}

LevelFields MapLevel()
{
    const uint32_t model = CalcResourceId(kMapTerrainModel);
    LevelFields f;
    f.objects = {DemoSubModelInstance(
                     1, model, 0, {-kMapSkyHalf, -kMapSkyHalf, -kMapSkyHalf, kMapSkyHalf, kMapSkyHalf, kMapSkyHalf}),
                 DemoSubModelInstance(2, model, 1, {-kMapSeaHalf, -kMapSeaHalf, 0.0f, kMapSeaHalf, kMapSeaHalf, 0.0f})};
    f.instances = {0, 1};
    f.skyCount = 1;
    return f;
}

// The map: the islands on node 0, the clouds on node 1.
ModelFields MapModel()
{
    SubModelShaderFields shore = TexturedStrips(CalcResourceId(kMapShoreShader), {});
    SubModelShaderFields green = TexturedStrips(CalcResourceId(kMapGreenShader), {});
    // The first island's green spans x from -12.5 to -5.5 and its shore from -13.5 to -4.5. The
    // shore runs on under the green, and the gap in z keeps the two from fighting over depth.
    for (const wm::Island& i : wm::kIslands) {
        AddBoneStrips(shore, 0,
                      {MapFlatQuad(i.x, i.y, i.halfWidth + wm::kShore, i.halfHeight + wm::kShore, kMapShoreZ)});
        AddBoneStrips(green, 0, {MapFlatQuad(i.x, i.y, i.halfWidth, i.halfHeight, kMapGreenZ)});
    }
    SubModelShaderFields clouds = TexturedStrips(CalcResourceId(kMapCloudShader), {});
    for (int32_t c = 0; c < kMapCloudCount; ++c) {
        // Four clouds a quarter turn apart: (12, 0), (0, 12), (-12, 0) and (0, -12). Only the
        // middles follow the ring; each quad keeps its long side along x.
        const float a = 2.0f * kMapPi * float(c) / float(kMapCloudCount);
        AddBoneStrips(clouds, 1,
                      {MapFlatQuad(wm::kCloudRing * std::cos(a), wm::kCloudRing * std::sin(a), kMapCloudHalfWidth,
                                   kMapCloudHalfDepth, wm::kCloudHeight)});
    }
    ModelFields model;
    // One sub-model per shader. The last command goes in after all the strips, and before the
    // shader is copied into its sub-model.
    for (SubModelShaderFields* s : {&shore, &green, &clouds}) {
        s->commands.push_back({6});
        SubModelFields sub;
        sub.shaders = {*s};
        model.subModels.push_back(std::move(sub));
    }
    // 12 + 1.5 = 13.5, exactly as far as the first island's shore reaches (-9 - 3.5 - 1), so
    // moving or widening an island can outgrow this box.
    const float r = wm::kCloudRing + kMapCloudHalfWidth;
    SetModelBounds(model, {-r, -r, 0.0f, r, r, wm::kCloudHeight});
    return model;
}

CharacterFields MapSkeleton()
{
    CharacterFields f;
    f.nodes.resize(2);
    // The link is held both ways, here and in nodes[1].parent, and the two must agree.
    f.nodes[0].children = {1};
    f.nodes[0].name = "Root";
    f.nodes[1].parent = 0;
    f.nodes[1].name = "Clouds";
    f.radius = wm::kCloudRing + kMapCloudHalfWidth;
    f.outerRadius = f.radius;
    return f;
}

// Node 1 turns once about z while node 0 stands; the clip loops.
AnimFields MapCloudsTurn()
{
    AnimFields f;
    f.frames = kMapCloudFrames;
    f.fps = kMapCloudFps;
    f.flags = 0;
    f.nodes.assign(2, {0, 0, 0, 0, 0, 0, 0, 0});
    f.stream.Put(0, 1);  // a position of 0 is no channel
    // Taken before the selector is written, so that the node's slot points at the selector and the
    // rotation channel follows it.
    const int32_t at = int32_t(f.stream.BitCount());
    WriteRotSelector(f.stream, true);
    std::vector<AnimChannelKey> keys(kMapCloudKeys);
    for (int32_t k = 0; k < kMapCloudKeys; ++k) {
        // Radians as raw float bits: a quarter turn more at each of frames 0, 90, 180, 270 and
        // 360, with a delta of 360 / 4 - 1 = 89. The last pose equals the first, so the loop shows
        // no jump.
        keys[size_t(k)].v[0] = RawFloatBits(2.0f * kMapPi * float(k) / float(kMapCloudKeys - 1));
        // A key comes delta + 1 frames after the one before.
        if (k > 0) keys[size_t(k)].delta = uint32_t((kMapCloudFrames - 1) / (kMapCloudKeys - 1) - 1);
    }
    WriteRot1DofChannel(f.stream, {0.0f, 0.0f, 1.0f}, {8, 0, 0, {}}, 0.0f, 0.0f, keys);
    // A slot holds its channel's bit position negated. Node 0 keeps its zeros, so it has no
    // channels and stands still.
    f.nodes[1][0] = -at;
    f.radius = wm::kCloudRing + kMapCloudHalfWidth;
    return f;
}

CharacterFields MapCameraRig()
{
    CharacterFields f;
    f.nodes.resize(1);
    f.nodes[0].name = "Camera";
    f.radius = 1.0f;
    return f;
}

// Two equal keys, at the first frame and the last.
std::vector<AnimChannelKey> MapHeldKeys(const std::array<float, 3>& v, int32_t frames)
{
    AnimChannelKey a;
    a.v = {RawFloatBits(v[0]), RawFloatBits(v[1]), RawFloatBits(v[2])};
    AnimChannelKey b = a;
    // Puts the second key on the last frame: 31 frames give a delta of 29, so frame 30. frames
    // must be at least 2, since 1 would wrap to a huge unsigned delta.
    b.delta = uint32_t(frames - 2);
    return {a, b};
}

// The rig's node unturned, so the eye looks down its -z with its y up the
// screen: held above the map's middle with the lens the map is framed by.
AnimFields MapCameraHold()
{
    AnimFields f;
    f.frames = kMapCameraFrames;
    f.flags = 0;
    f.nodes.assign(1, {0, 0, 0, 0, 0, 0, 0, 0});
    f.stream.Put(0, 1);
    const int32_t trans = int32_t(f.stream.BitCount());
    WriteVec3Channel(f.stream, {8, 0, 0, {}}, {1, 1, 1}, {0, 0, 0},
                     MapHeldKeys({0.0f, 0.0f, wm::kCameraHeight}, kMapCameraFrames));
    f.nodes[0][2] = -trans;
    const int32_t fov = int32_t(f.stream.BitCount());
    // 45 degrees are about 0.785 radians. As a full angle from a height of 40 it takes in 40 *
    // tan(22.5 degrees), about 16.6 units either side of the middle at sea level, which leaves
    // room round the clouds' 13.5.
    WriteScalarChannel(f.stream, {8, 0, 0, {}}, 1.0f, 0.0f,
                       MapHeldKeys({wm::kCameraFovDegrees * kMapPi / 180.0f, 0.0f, 0.0f}, kMapCameraFrames));
    f.nodes[0][7] = -fov;
    return f;
}

}  // namespace

// Returns the first failed status at once, and entries appended before it stay in the list.
// Entries referred to by name hash pass 0 in the last field; the others pass their fixed id from
// the header.
WriteStatus AddDemoWorldMapEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    const struct {
        const char* name;
        const uint8_t* colour;
        uint32_t flags;
    } looks[] = {{kMapSkyShader, wm::kSkyColour, EIStaticSubModel::kSkyShader},
                 {kMapSeaShader, wm::kSeaColour, 0},
                 {kMapShoreShader, wm::kShoreColour, 0},
                 {kMapGreenShader, wm::kGreenColour, 0},
                 {kMapCloudShader, wm::kCloudColour, 0}};
    for (const auto& look : looks) {
        if (WriteStatus s = BuildColourTextureEntry(look.name, look.colour, bytes); !s.Ok()) return s;
        entries.push_back({"textures", look.name, bytes, 0});
        ShaderFields shader;
        shader.shaderFlags = look.flags;
        shader.passes.resize(1);
        shader.passes[0].textureId = CalcResourceId(look.name);
        // The dome is small round the eye: it must leave the depth to the map.
        if (look.flags != 0) shader.passes[0].passFlags = 0;
        if (WriteStatus s = BuildShaderEntry(look.name, shader, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", look.name, bytes, 0});
    }

    if (WriteStatus s = BuildModelEntry(kMapTerrainModel, 69, MapTerrainModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", kMapTerrainModel, bytes, 0});
    EByteWriter level;
    if (WriteStatus s = WriteLevelData(level, MapLevel()); !s.Ok()) return s;
    entries.push_back({"levels", "worldmap", level.Take(), wm::kLevelId});

    if (WriteStatus s = BuildModelEntry("worldmap", 69, MapModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", "worldmap", bytes, wm::kModelId});
    if (WriteStatus s = BuildCharacterEntry("worldmap", MapSkeleton(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "worldmap", bytes, wm::kCharacterId});
    if (WriteStatus s = BuildAnimEntry("worldmap_clouds", 22, MapCloudsTurn(), bytes); !s.Ok()) return s;
    entries.push_back({"animations", "worldmap_clouds", bytes, wm::kAnimId});

    if (WriteStatus s = BuildCharacterEntry("camera_rig", MapCameraRig(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", "camera_rig", bytes, wm::kCameraRigId});
    if (WriteStatus s = BuildAnimEntry("worldmap_camera", 22, MapCameraHold(), bytes); !s.Ok()) return s;
    entries.push_back({"animations", "worldmap_camera", bytes, wm::kCameraAnimId});
    return WriteStatus::Success();
}
