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
