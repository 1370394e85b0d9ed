// The demo disc's walls and floors: the wall shaders of the wall shader
// order that the models use, a light texture for them, a red wallpaper (the
// wall set's first entry), the plain and diagonal wall models of every
// end-cap variant and the style-1 fence models, under the wall tables'
// names; a blue floor (the floor set's pattern 1, the hut's) and the
// floors' ceiling shader. All wall variants share one shape: a face quad
// standing on the tile edge (or diagonal), and a top strip.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_walls {
constexpr const char* kWallpaperShader = "wallpaper_red";
constexpr const char* kWallpaperTexture = "wallpaper_red";
constexpr uint8_t kWallpaperColour[4] = {200, 30, 30, 255};
constexpr const char* kWallTexture = "wall_plaster_light";
constexpr uint8_t kWallColour[4] = {225, 215, 200, 255};
constexpr float kWallHeight = 2.75f;
constexpr const char* kBlueFloorShader = "floor_blue";
constexpr const char* kBlueFloorTexture = "floor_blue";
constexpr uint8_t kBlueFloorColour[4] = {40, 70, 210, 255};
constexpr const char* kCeilingShader = "floor_ceiling";
}  // namespace demo_walls

WriteStatus AddDemoWallEntries(std::vector<ResourceEntry>& entries);
