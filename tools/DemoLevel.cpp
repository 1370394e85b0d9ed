/*
 * Builds the resources of lot 1 and of the two character-creation rooms from quads, boxes and flat
 * colours, and appends them to the caller's list. The field functions describe models and levels
 * as plain data; the two Add functions turn that data into bytes, one resource at a time, and stop
 * at the first failing status, leaving what they had already appended in the list. Resources find
 * each other by ids computed from names or by the engine's fixed ids, so a name used in a
 * sub-model or a record has to be the one its entry is added under.
 */
#include "tools/DemoLevel.h"

#include "common/base/core/ByteStream.h"
#include "common/base/core/EBound.h"
#include "common/base/core/ResourceId.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/dov/DovSceneInGame.h"
#include "target/game/dov/DovSceneMirror.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "tools/AnimWriter.h"
#include "tools/CharacterWriter.h"
#include "tools/DatasetWriter.h"
#include "tools/DemoDecor.h"
#include "tools/DemoWorld.h"
#include "tools/ModelWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

using namespace demo_level;

constexpr float kWorld = float(demo_world::kWorldSize);
// The sky's box; the sky-dome matrix scales it down around the eye.
constexpr float kSkyHalf = 1000.0f;

// These are positions in TerrainModel's subModels, which DemoLevelFields passes on as sub-model
// ids. Reordering one without the other would draw the wrong piece.
enum SubModelIndex : uint32_t { kSkySub, kGroundSub, kRoofSub };

ModelFields TerrainModel()
{
    const float h = kSkyHalf;
    const float lo = -h;
    // The sky is the top face and the four sides of the box. It has no bottom face.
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
    // The hut's rectangle is in tile axes, so its y range becomes world x and its x range world y.
    // DemoLevelFields swaps them the same way for the roof's bounds, and the two must stay alike.
    const float x0 = float(r.y0), y0 = float(r.x0), x1 = float(r.y1), y1 = float(r.x1), z = kRoofHeight;
    SubModelFields roof = DemoShaderSubModel(kRoofShader, {QuadStrip({x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z})});
    ModelFields model;
    model.subModels = {sky, ground, roof};
    // The bounds cover the ground and the roof but not the sky's box. With a world of 48 the
    // centre is (24, 24, 0) and a ground corner lies about 34 away, well within the radius of 48.
    model.boundSphere = {kWorld / 2, kWorld / 2, 0, kWorld};
    model.boundBox = {0, 0, 0, kWorld, kWorld, z};
    model.localBoundBox = model.boundBox;
    return model;
}

LevelInstanceFields SubModelInstance(uint32_t id, uint32_t sub, std::array<float, 6> bounds)
{
    return DemoSubModelInstance(id, CalcResourceId(kModelName), sub, bounds);
}

// Gives an array with one bit per world cell, all set or all clear, for SetCells to change
// afterwards.
LevelBitArrayFields AllTiles(bool on)
{
    LevelBitArrayFields a;
    a.xSize = uint8_t(demo_world::kWorldSize);
    a.ySize = uint8_t(demo_world::kWorldSize);
    // Each row is rounded up to whole bytes: 48 cells take 6 bytes, so 48 rows take 288. SetCells
    // computes the same row length, and a different rounding here would shift its rows.
    a.bytes.assign(size_t(demo_world::kWorldSize + 7) / 8 * size_t(demo_world::kWorldSize), on ? 0xFF : 0x00);
    return a;
}

// Rows run along world x, a byte per eight cells, the lowest bit first.
void SetCells(LevelBitArrayFields& a, const WorldRect& r, bool on)
{
    // The rectangle has to lie inside the array, because the loops index the bytes directly. An
    // empty rectangle changes nothing.
    const size_t rowBytes = size_t(a.xSize + 7) / 8;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            uint8_t& byte = a.bytes[size_t(y) * rowBytes + size_t(x) / 8];
            // For example, cell (14, 41) of the pond's bank is in byte 41 * 6 + 1 = 247, at bit 6,
            // so the mask is 0x40.
            const auto bit = uint8_t(1u << (x % 8));
            byte = uint8_t(on ? byte | bit : byte & ~bit);
        }
    }
}

}  // namespace

SubModelFields DemoShaderSubModel(const char* shader, std::vector<SubModelStripFields> strips)
{
    SubModelFields sub;
    // Only the shader's id is stored, so the sub-model can be built before the shader's entry
    // exists, but that entry must be added under the same name.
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
    // The sphere is derived from the box rather than passed in, so an instance's two bounds cannot
    // disagree. It is stored as the centre's x, y and z, then the radius.
    EBoundSphere sphere;
    EBound3(EVec3(bounds[0], bounds[1], bounds[2]), EVec3(bounds[3], bounds[4], bounds[5])).CalcBoundSphere(sphere);
    o.sphere = {sphere.vCenter.x, sphere.vCenter.y, sphere.vCenter.z, sphere.radius};
    return o;
}

GroundGrid DemoGroundGrid()
{
    // Every cell starts flat and walkable, and the pond's 5 by 4 cells then lose the flag while
    // keeping height 0. The order matters, since the pond overrides the default.
    GroundGrid grid(demo_world::kWorldSize, demo_world::kWorldSize, {0.0f, kWalkablePoly});
    grid.Set(kPond.x0, kPond.y0, kPond.x1, kPond.y1, {0.0f, 0});
    return grid;
}

// The level's lists of instances, roofs and collisions hold positions in f.objects, counted from
// 0, and not the instance ids, which start at 1. The roof, for instance, has id 3 but is listed as
// 2, so inserting an object means renumbering the lists after it.
LevelFields DemoLevelFields()
{
    const demo_world::TileRect r = demo_world::kHutRect;
    LevelFields f;
    // The bounds come from the same grid that AddDemoLevelEntries builds the collision mesh from,
    // so they follow any change to the ground.
    LevelInstanceFields collision = SubModelInstance(4, 0, GroundMeshBounds(DemoGroundGrid()));
    // SubModelInstance fills in the terrain model's id, but the collision mesh is a model of its
    // own, so the id is replaced here.
    collision.modelId = CalcResourceId(kCollisionModelName);
    f.objects = {
        SubModelInstance(1, kSkySub, {-kSkyHalf, -kSkyHalf, -kSkyHalf, kSkyHalf, kSkyHalf, kSkyHalf}),
        SubModelInstance(2, kGroundSub, {0, 0, 0, kWorld, kWorld, 0}),
        SubModelInstance(3, kRoofSub, {float(r.y0), float(r.x0), kRoofHeight, float(r.y1), float(r.x1), kRoofHeight}),
        collision,
    };
    f.instances = {0, 1};
    // Counts the sky's instances in f.instances, where the sky stands first.
    f.skyCount = 1;
    f.roofs = {2};
    f.collisions = {3};
    // The routable and water arrays are each other's opposite: the bank's 7 by 6 cells are cleared
    // in one and set in the other. Both calls must use the same rectangle to keep it so.
    LevelBitArrayFields routable = AllTiles(true);
    SetCells(routable, kPondBank, false);
    LevelBitArrayFields water = AllTiles(false);
    SetCells(water, kPondBank, true);
    // The position in this list tells the arrays apart, so the order is fixed. The first one stays
    // fully set, pond included.
    f.bitArrays = {AllTiles(true), routable, water};
    f.midLots = DemoDecorRecords();
    return f;
}

WriteStatus AddDemoLevelEntries(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const auto& [name, colour] : {std::pair{kGrassTexture, kGrassColour}, std::pair{kSkyTexture, kSkyColour}}) {
        std::vector<uint8_t> texels;
        // An 8 by 8 texture has 64 texels of 4 bytes each, so 256 bytes of the one colour.
        for (int i = 0; i < 64; ++i) texels.insert(texels.end(), colour, colour + 4);
        if (WriteStatus s = BuildTextureEntry(name, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
        entries.push_back({"textures", name, bytes, 0});
    }

    ShaderFields sky;
    // This kSkyShader is the sub-model class's flag, while the plain kSkyShader used below is the
    // name of the lot's sky shader.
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
    // The roof names no texture. Its grey comes from the diffuse and ambient colours alone, half
    // strength in each channel.
    for (int c = 0; c < 3; ++c) roof.diffuse[c] = roof.ambient[c] = 0.5f;
    for (const auto& [name, fields] : {std::pair{kSkyShader, &sky}, std::pair{kGroundShader, &ground},
                                       std::pair{kRoofShader, &roof}}) {
        if (WriteStatus s = BuildShaderEntry(name, *fields, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", name, bytes, 0});
    }

    if (WriteStatus s = BuildModelEntry(kModelName, 69, TerrainModel(), bytes); !s.Ok()) return s;
    entries.push_back({"models", kModelName, bytes, 0});
    // The collision mesh is added under its own name, the one DemoLevelFields computes the
    // collision instance's model id from.
    ModelFields collision;
    if (WriteStatus s = BuildGroundMeshModel(DemoGroundGrid(), CalcResourceId(kGroundShader), collision);
        !s.Ok())
        return s;
    if (WriteStatus s = BuildModelEntry(kCollisionModelName, 69, collision, bytes); !s.Ok()) return s;
    entries.push_back({"models", kCollisionModelName, bytes, 0});
    if (WriteStatus s = AddDemoDecorEntries(entries); !s.Ok()) return s;

    EByteWriter level;
    // The level holds only ids of the models added above, so a renamed model has to be renamed in
    // DemoLevelFields too, which the shared name constants take care of.
    if (WriteStatus s = WriteLevelData(level, DemoLevelFields()); !s.Ok()) return s;
    entries.push_back({"levels", kLevelName, level.Take(), 0});
    return WriteStatus::Success();
}

// ---------------------------------------------------------------- the character-creation stages

namespace {

using namespace demo_stage_level;

// Each of these five names serves twice, for a texture and for the shader that shows it;
// AddColourSkin adds the pair. The kinds differ, so the names do not clash.
constexpr const char* kStageFloorShader = "dov_stage_floor";
constexpr const char* kStageWallShader = "dov_stage_wall";
constexpr const char* kStageInGameWallShader = "dov_stage_ingame_wall";
constexpr const char* kStageFrameShader = "dov_stage_mirror_frame";
constexpr const char* kStagePropShader = "dov_stage_prop";
constexpr const char* kDefaultRoomModel = "dov_stage_default_room";
constexpr const char* kInGameRoomModel = "dov_stage_ingame_room";
// The stage props' records name their kind by model and, for cups and
// poles, by animation.
constexpr uint32_t kStageCupAnims[4] = {0x9F01DD09, 0x3C575BA0, 0xA18B50B3, 0x2D704E83};
// Listed in the order of poles 2, 4 and 5, as DemoStageRecords pairs them by index. Of the cup
// animations above, the first three go to cups 0, 3 and 5 and the last is shared by the remaining
// cups.
constexpr uint32_t kStagePoleAnims[3] = {0x44DF36DA, 0x9C84F2FE, 0xF208E9BF};

// Positions in the subModels of StageRoomModel. The side wall comes last because the in-game room
// leaves it out, and the other two keep their numbers either way.
enum StageSub : uint32_t { kStageFloorSub, kStageBackWallSub, kStageSideWallSub };

// A closed box hx by hy about its middle, from lo to hi.
std::vector<SubModelStripFields> StageBox(float hx, float hy, float lo, float hi)
{
    // Four sides and then the top. The underside gets no strip.
    return {QuadStrip({-hx, -hy, lo}, {-hx, -hy, hi}, {hx, -hy, lo}, {hx, -hy, hi}),
            QuadStrip({-hx, hy, lo}, {-hx, hy, hi}, {hx, hy, lo}, {hx, hy, hi}),
            QuadStrip({-hx, -hy, lo}, {-hx, -hy, hi}, {-hx, hy, lo}, {-hx, hy, hi}),
            QuadStrip({hx, -hy, lo}, {hx, -hy, hi}, {hx, hy, lo}, {hx, hy, hi}),
            QuadStrip({-hx, -hy, hi}, {-hx, hy, hi}, {hx, -hy, hi}, {hx, hy, hi})};
}

ModelFields StageBoxModel(const char* shader, float hx, float hy, float lo, float hi)
{
    ModelFields model;
    model.subModels = {DemoShaderSubModel(shader, StageBox(hx, hy, lo, hi))};
    // SetModelBounds gets the same extents the box is built from, as minimum corner and then
    // maximum corner.
    SetModelBounds(model, {-hx, -hy, lo, hx, hy, hi});
    return model;
}

// Both rooms share the floor and the back wall's shape and differ in the wall's shader and in
// whether there is a side wall.
ModelFields StageRoomModel(const char* wallShader, bool sideWall)
{
    const float x0 = kFloor[0], y0 = kFloor[1], x1 = kFloor[2], y1 = kFloor[3], h = kWallHeight;
    ModelFields model;
    model.subModels = {
        DemoShaderSubModel(kStageFloorShader, {QuadStrip({x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0})}),
        DemoShaderSubModel(wallShader, {QuadStrip({x0, kBackWallY, 0}, {x0, kBackWallY, h}, {x1, kBackWallY, 0},
                                                  {x1, kBackWallY, h})})};
    if (sideWall)
        model.subModels.push_back(DemoShaderSubModel(
            wallShader,
            {QuadStrip({kSideWallX, y0, 0}, {kSideWallX, y0, h}, {kSideWallX, y1, 0}, {kSideWallX, y1, h})}));
    // The bounds are taken from the floor and the wall height alone. They hold the walls because
    // the back wall's y of 3.5 and the side wall's x of 4 lie on the floor's edges; a wall moved
    // beyond them would need wider bounds.
    SetModelBounds(model, {x0, y0, 0, x1, y1, h});
    return model;
}

// The frame a little larger than the glass and a little behind it.
ModelFields MirrorFrameModel()
{
    const EVec3* const c = DovSceneMirror::kMirrorClothingCorners;
    // Both differences lie in the plane of the glass, one along an edge and one along the
    // diagonal, and n serves as the direction the glass faces.
    EVec3 n = (c[1] - c[0]) / (c[2] - c[0]);
    n.Normalize();
    const EVec3 middle = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    std::array<std::array<float, 3>, 4> at;
    // The box starts inside out, so the first corner replaces both its minimum and its maximum.
    EBound3 box(EVec3(1e9f), EVec3(-1e9f));
    for (int i = 0; i < 4; ++i) {
        // Each corner moves out from the middle by 12 percent, then 0.01 against n. The step back
        // keeps the frame from sharing the glass's plane, where the two would fight over depth.
        const EVec3 p = middle + (c[i] - middle) * 1.12f - n * 0.01f;
        at[size_t(i)] = {p.x, p.y, p.z};
        box.vMin = EVec3(std::min(box.vMin.x, p.x), std::min(box.vMin.y, p.y), std::min(box.vMin.z, p.z));
        box.vMax = EVec3(std::max(box.vMax.x, p.x), std::max(box.vMax.y, p.y), std::max(box.vMax.z, p.z));
    }
    ModelFields model;
    // QuadStrip takes its corners in zigzag order, the middle two being the ends of a diagonal.
    // Corners that run round the rim as 0, 1, 2, 3 are therefore passed as 0, 3, 1, 2.
    model.subModels = {DemoShaderSubModel(kStageFrameShader, {QuadStrip(at[0], at[3], at[1], at[2])})};
    SetModelBounds(model, {box.vMin.x, box.vMin.y, box.vMin.z, box.vMax.x, box.vMax.y, box.vMax.z});
    return model;
}

// A root at the keel and 29 bones above the deck, the last six the seats
// along the hull.
CharacterFields StageBoatCharacter()
{
    CharacterFields f;
    f.nodes.resize(size_t(kBoatNodes));
    f.nodes[0].name = "Root";
    for (int32_t i = 1; i < kBoatNodes; ++i) {
        // The skeleton is flat: every bone hangs directly from the root, and the link is recorded
        // on both sides, as child and as parent.
        f.nodes[0].children.push_back(i);
        CharacterNodeFields& node = f.nodes[size_t(i)];
        node.parent = 0;
        // Negative for the bones before the seats. With 30 nodes and six seats, bone 23 gives -1
        // and stays at x = 0, bone 24 gives seat 0 at x = -1.5, and bone 29 gives seat 5 at x =
        // 1.5.
        const int32_t seat = i - (kBoatNodes - int32_t(DovScene::kNumStagePositions));
        node.pivot = {seat >= 0 ? -1.5f + 0.6f * float(seat) : 0.0f, 0.0f, 0.6f};
        node.name = "Bone" + std::to_string(i);
    }
    f.center = {0.0f, 0.0f, 0.3f};
    f.radius = 2.0f;
    f.outerRadius = 2.5f;
    return f;
}

MidLotObject StageRecord(const float (&at)[3], EMidLotInstance::eMidLotObjectType type, uint32_t animID = 0)
{
    // The type picks the model's id from the engine's table and is also kept as the magic cookie.
    // The character and the rotation stay at their defaults, and DemoStageRecords sets them for
    // the boat.
    MidLotObject r;
    r.fTransform = EVec3(at[0], at[1], at[2]);
    r.modelID = ERLevel::kMidLotObjectResIDs[type];
    r.animID = animID;
    r.magicCookie = uint32_t(type);
    return r;
}

// Adds a one-colour texture and a shader that shows it, both under the same name. The shader finds
// its texture by the id computed from that name.
WriteStatus AddColourSkin(std::vector<ResourceEntry>& entries, const char* shader, const uint8_t (&colour)[4])
{
    std::vector<uint8_t> texels, bytes;
    for (int i = 0; i < 64; ++i) texels.insert(texels.end(), colour, colour + 4);
    if (WriteStatus s = BuildTextureEntry(shader, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes); !s.Ok()) return s;
    entries.push_back({"textures", shader, bytes, 0});
    ShaderFields fields;
    fields.passes.resize(1);
    fields.passes[0].textureId = CalcResourceId(shader);
    if (WriteStatus s = BuildShaderEntry(shader, fields, bytes); !s.Ok()) return s;
    entries.push_back({"shaders", shader, bytes, 0});
    return WriteStatus::Success();
}

}  // namespace

std::vector<MidLotObject> DemoStageRecords()
{
    using M = EMidLotInstance;
    // Five units under the floor, which lies at z = 0, so the microphone, poles and cups start
    // outside the room.
    const float hidden[3] = {0.0f, 0.0f, -5.0f};
    MidLotObject boat = StageRecord(kStageBoatPos, M::kBoatType, DovSceneDefault::kSnapShotBoatAnimations[0]);
    // The boat is the one record drawn through a character, so it names the skeleton that
    // AddDemoStageEntries adds under this name. Its clip is the first of the snapshot animations,
    // which are added there as well.
    boat.charID = CalcResourceId(kBoatCharacterName);
    boat.fRotation = EVec3(0.0f, 0.0f, 124.0f);
    std::vector<MidLotObject> records = {boat, StageRecord(kStageDockPos, M::kDockType),
                                         StageRecord(hidden, M::kPropVokMicrophone)};
    const M::eMidLotObjectType poles[3] = {M::kPropVok2Pole, M::kPropVok4Pole, M::kPropVok5Pole};
    for (int i = 0; i < 3; ++i) records.push_back(StageRecord(hidden, poles[i], kStagePoleAnims[i]));
    const M::eMidLotObjectType cups[3] = {M::kPropVok0Cup, M::kPropVok3Cup, M::kPropVok5Cup};
    for (int i = 0; i < 3; ++i) records.push_back(StageRecord(hidden, cups[i], kStageCupAnims[i]));
    // These three records are alike on purpose, in type, animation and place, and bring the list
    // to twelve.
    for (int i = 0; i < 3; ++i) records.push_back(StageRecord(hidden, M::kPropVokLeftCup, kStageCupAnims[3]));
    return records;
}

LevelFields DemoStageLevelFields(bool inGame)
{
    // The room's model and the instances below must agree. The in-game model has only two
    // sub-models, so the side wall's instance is added just for the default room.
    const uint32_t model = CalcResourceId(inGame ? kInGameRoomModel : kDefaultRoomModel);
    const float x0 = kFloor[0], y0 = kFloor[1], x1 = kFloor[2], y1 = kFloor[3], h = kWallHeight;
    LevelFields f;
    f.objects = {DemoSubModelInstance(1, model, kStageFloorSub, {x0, y0, 0, x1, y1, 0}),
                 DemoSubModelInstance(2, model, kStageBackWallSub, {x0, kBackWallY, 0, x1, kBackWallY, h})};
    if (!inGame)
        f.objects.push_back(DemoSubModelInstance(3, model, kStageSideWallSub, {kSideWallX, y0, 0, kSideWallX, y1, h}));
    // Everything in a room is drawn as an ordinary instance, so the list is simply every position
    // in f.objects.
    for (int32_t i = 0; i < int32_t(f.objects.size()); ++i) f.instances.push_back(i);
    if (!inGame) f.midLots = DemoStageRecords();
    return f;
}

WriteStatus AddDemoStageEntries(std::vector<ResourceEntry>& entries)
{
    // The colours are held as pointers to whole arrays, because AddColourSkin takes a reference to
    // exactly four bytes.
    const std::pair<const char*, const uint8_t(*)[4]> skins[] = {{kStageFloorShader, &kFloorColour},
                                                                 {kStageWallShader, &kWallColour},
                                                                 {kStageInGameWallShader, &kInGameWallColour},
                                                                 {kStageFrameShader, &kMirrorFrameColour},
                                                                 {kStagePropShader, &kPropColour}};
    for (const auto& [shader, colour] : skins)
        if (WriteStatus s = AddColourSkin(entries, shader, *colour); !s.Ok()) return s;

    std::vector<uint8_t> bytes;
    using M = EMidLotInstance;
    // An id of 0 leaves the id to the name, as the rooms need, since their instances compute it
    // from the name. The mirrors, dock and props are asked for by the engine's own ids and carry
    // those instead. One pole and one cup model are added, and the records tell their kinds apart
    // by animation.
    const struct {
        const char* name;
        ModelFields model;
        uint32_t id;
    } models[] = {
        {kDefaultRoomModel, StageRoomModel(kStageWallShader, true), 0},
        {kInGameRoomModel, StageRoomModel(kStageInGameWallShader, false), 0},
        {"dov_stage_mirror_default", MirrorFrameModel(), DovSceneDefault::kMirrorModelId},
        {"dov_stage_mirror_ingame", MirrorFrameModel(), DovSceneInGame::kMirrorModelId},
        {"dov_stage_dock", StageBoxModel(kStageFloorShader, 1.5f, 0.6f, 0.0f, 0.3f),
         ERLevel::kMidLotObjectResIDs[M::kDockType]},
        {"dov_stage_microphone", StageBoxModel(kStagePropShader, 0.03f, 0.03f, 0.0f, 0.2f),
         ERLevel::kMidLotObjectResIDs[M::kPropVokMicrophone]},
        {"dov_stage_pole", StageBoxModel(kStagePropShader, 0.02f, 0.02f, 0.0f, 1.5f),
         ERLevel::kMidLotObjectResIDs[M::kPropVok2Pole]},
        {"dov_stage_cup", StageBoxModel(kStagePropShader, 0.04f, 0.04f, 0.0f, 0.1f),
         ERLevel::kMidLotObjectResIDs[M::kPropVok0Cup]},
    };
    for (const auto& m : models) {
        if (WriteStatus s = BuildModelEntry(m.name, 69, m.model, bytes); !s.Ok()) return s;
        entries.push_back({"models", m.name, bytes, m.id});
    }

    if (WriteStatus s = BuildCharacterEntry(kBoatCharacterName, StageBoatCharacter(), bytes); !s.Ok()) return s;
    entries.push_back({"characters", kBoatCharacterName, bytes, 0});
    std::vector<DatasetMember> opening;
    for (const uint32_t id : DovSceneDefault::kSnapShotBoatAnimations) {
        // The name is 9 characters, 8 hex digits and the terminator, 18 bytes in all, so it fits.
        char name[32];
        std::snprintf(name, sizeof name, "dov-boat-%08x", unsigned(id));
        // The animation list may repeat an id. The clips already gathered for the dataset serve as
        // the record of what is done, so each id is added once.
        if (std::any_of(opening.begin(), opening.end(), [&](const DatasetMember& m) { return m.fixedId == id; }))
            continue;
        AnimFields clip;
        clip.frames = 16;
        clip.fps = 30.0f;
        clip.radius = 2.0f;
        clip.flags = 0;
        // One element for each of the boat's nodes, all zero, with nothing in the stream: the boat
        // holds still for the clip's 16 frames.
        clip.nodes.assign(size_t(kBoatNodes), {0, 0, 0, 0, 0, 0, 0, 0});
        if (WriteStatus s = BuildAnimEntry(name, 22, clip, bytes); !s.Ok()) return s;
        entries.push_back({"animations", name, bytes, id});
        // Each clip is added twice, as an entry of its own and as a member of the opening dataset,
        // under the same fixed id.
        opening.push_back({"animations", name, bytes, {}, id});
    }
    if (WriteStatus s = BuildDatasetEntry(DovSceneDefault::kOpeningDatasetName, opening, bytes); !s.Ok()) return s;
    entries.push_back({"datasets", DovSceneDefault::kOpeningDatasetName, bytes, 0});

    for (const bool inGame : {false, true}) {
        // Each room gets a fresh writer, as Take hands over the bytes of the one before. The rooms
        // carry fixed ids from their scene classes besides their names.
        EByteWriter level;
        if (WriteStatus s = WriteLevelData(level, DemoStageLevelFields(inGame)); !s.Ok()) return s;
        entries.push_back({"levels", inGame ? kInGameRoomName : kDefaultRoomName, level.Take(),
                           inGame ? DovSceneInGame::DOV_INGAME_ROOM_ID : DovSceneDefault::DOV_DEFAULT_ROOM_ID});
    }
    return WriteStatus::Success();
}
