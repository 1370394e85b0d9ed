// The demo disc's level for lot 1, the one the hub names "lot_01": a sky
// dome whose shader draws as sky, a flat 48 x 48 ground with a green
// texture, one roof over the hut's tile rectangle (DemoWorld.h), a palm and
// a boat in front of it (DemoDecor.h), a ground collision mesh whose
// polygons may be walked on except a pond's, and tile bit arrays that let
// everything be built on and walked over but the pond and its bank, which
// are water. DemoLevelFields gives the level as the level writer takes it,
// so tests can draw the same level the disc holds.
#pragma once

#include "tools/GroundMeshWriter.h"
#include "tools/LevelWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/SubModelWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <vector>

namespace demo_level {
constexpr const char* kLevelName = "lot_01";
constexpr const char* kModelName = "lot_01_terrain";
constexpr const char* kGrassTexture = "lot_01_grass";
constexpr const char* kSkyShader = "lot_01_sky";
constexpr const char* kGroundShader = "lot_01_ground";
constexpr const char* kRoofShader = "lot_01_roof";
// The ground's and the sky's one colour, as their texels hold it (R, G, B,
// A).
constexpr uint8_t kGrassColour[4] = {48, 160, 40, 255};
constexpr const char* kSkyTexture = "lot_01_skyblue";
constexpr uint8_t kSkyColour[4] = {115, 166, 242, 255};
constexpr float kRoofHeight = 3.0f;
constexpr const char* kCollisionModelName = "lot_01_ground_collision";
// Ground polygons people may walk on carry this flag.
constexpr uint16_t kWalkablePoly = 0x10;
// World cells [x0, x1) x [y0, y1): the pond, which may not be walked on,
// and around it its bank, tiles no route crosses but a person under the
// player's control may step onto, clear of every object and person the
// demo world places.
struct WorldRect {
    int32_t x0, y0, x1, y1;
};
constexpr WorldRect kPond{15, 42, 20, 46};
constexpr WorldRect kPondBank{14, 41, 21, 47};
}  // namespace demo_level

namespace demo_stage_level {
constexpr const char* kDefaultRoomName = "dov_stage_default";
constexpr const char* kInGameRoomName = "dov_stage_ingame";
constexpr const char* kBoatCharacterName = "dov_stage_boat";
// The boat's skeleton: a root and 29 bones, the family's seats on 24..29.
constexpr int32_t kBoatNodes = 30;
constexpr uint8_t kFloorColour[4] = {150, 110, 70, 255};
constexpr uint8_t kWallColour[4] = {205, 195, 160, 255};
constexpr uint8_t kInGameWallColour[4] = {170, 190, 210, 255};
constexpr uint8_t kMirrorFrameColour[4] = {90, 60, 40, 255};
constexpr uint8_t kPropColour[4] = {230, 230, 235, 255};
// The floor's rectangle (x0, y0, x1, y1) and the walls: the back one along
// y = kBackWallY, the side one along x = kSideWallX.
constexpr float kFloor[4] = {-8.0f, -9.0f, 4.0f, 3.5f};
constexpr float kBackWallY = 3.5f;
constexpr float kSideWallX = 4.0f;
constexpr float kWallHeight = 3.0f;
// The boat lies sunk to 5 cm of deck over the floor, a metre back along
// the family camera's view: there that camera frames the family standing
// with the selector's marker, 0.62 over a person's head, inside the
// picture. Standing on the floor with its deck 0.6 up, the boat put the
// heads at the picture's top and the marker above it.
constexpr float kStageBoatPos[3] = {-5.25f, -6.35f, -0.55f};
constexpr float kStageDockPos[3] = {-2.8f, -4.0f, 0.0f};
}  // namespace demo_stage_level

// A sub-model of one shader's strips, and a level's instance of a model's
// sub-model over the bounds (minimum corner, maximum corner) with the sphere
// round them: what the demo's levels are made of.
SubModelFields DemoShaderSubModel(const char* shader, std::vector<SubModelStripFields> strips);
LevelInstanceFields DemoSubModelInstance(uint32_t id, uint32_t modelId, uint32_t sub, std::array<float, 6> bounds);

// The ground under lot 1, as its collision mesh holds it.
GroundGrid DemoGroundGrid();

LevelFields DemoLevelFields();
// The textures, the three shaders, the models, the decor and the level,
// each in its kind.
WriteStatus AddDemoLevelEntries(std::vector<ResourceEntry>& entries);

// A stage's room as the level writer takes it: the new family's with its
// stage objects, or the in-game one.
LevelFields DemoStageLevelFields(bool inGame);
// The stage's mid-lot records: boat, dock, microphone, poles 2, 4 and 5,
// cups 0, 3 and 5, then the three other cups.
std::vector<MidLotObject> DemoStageRecords();
// Both rooms with their textures, shaders and models, the mirrors, the
// boat's skeleton and clips, and the dataset, each in its kind.
WriteStatus AddDemoStageEntries(std::vector<ResourceEntry>& entries);
