// The demo disc's world map, the scene behind the main menu: its level (a
// sky dome over a sea plane), the animated map drawn on it (three islands,
// each a sand shore round a green middle, on the skeleton's root, and a ring
// of clouds on a second node that turns once about the map's middle every
// twelve seconds), its skeleton and clip, and the camera rig every scripted
// shot plays on with the map's camera clip: the eye held straight above the
// map's middle, looking down with the map's north up the screen.
#pragma once

#include "target/game/camera/CameraDirector.h"
#include "target/game/ui/targets/MMSTarget.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_world_map {
constexpr uint32_t kLevelId = CHouseSelectMap::kWorldLevelId;
constexpr uint32_t kModelId = CHouseSelectMap::kWorldSceneryModelId;
constexpr uint32_t kCharacterId = CHouseSelectMap::kWorldSceneryCharId;
constexpr uint32_t kAnimId = CHouseSelectMap::kWorldSceneryAnimId;
constexpr uint32_t kCameraAnimId = CHouseSelectMap::kWorldCameraAnimId;
constexpr uint32_t kCameraRigId = CameraDirector::kCameraRigId;

// Map units, the map's middle at the origin, z up.
struct Island {
    float x, y;
    float halfWidth, halfHeight;
};
constexpr Island kIslands[] = {{-9.0f, -3.0f, 3.5f, 2.5f}, {0.0f, 4.0f, 3.0f, 2.0f}, {9.0f, -2.0f, 3.0f, 3.0f}};
// The shore is this much wider than an island's green middle on every side.
constexpr float kShore = 1.0f;
// The clouds keep to a ring this far from the middle, clear of every
// island's middle, this high above the sea.
constexpr float kCloudRing = 12.0f;
constexpr float kCloudHeight = 2.0f;
constexpr float kCameraHeight = 40.0f;
constexpr float kCameraFovDegrees = 45.0f;

// The colours as their texels hold them (R, G, B, A).
constexpr uint8_t kSeaColour[4] = {30, 90, 170, 255};
constexpr uint8_t kShoreColour[4] = {220, 200, 130, 255};
constexpr uint8_t kGreenColour[4] = {60, 150, 50, 255};
constexpr uint8_t kCloudColour[4] = {240, 240, 240, 255};
constexpr uint8_t kSkyColour[4] = {115, 166, 242, 255};
}  // namespace demo_world_map

// Textures, shaders, the level's model and the level, the map's model,
// skeleton and clip, the rig and the camera clip, each in its kind.
WriteStatus AddDemoWorldMapEntries(std::vector<ResourceEntry>& entries);
