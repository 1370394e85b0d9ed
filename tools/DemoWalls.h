// The demo disc's walls: the wall shaders of the wall shader order that
// the models use, a light texture for them, a red wallpaper (the wall set's
// first entry), and the plain and diagonal wall models of every end-cap
// variant and the style-1 fence models, under the wall tables' names. All
// variants share one shape: a face quad standing on the tile edge (or
// diagonal), and a top strip.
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
}  // namespace demo_walls

WriteStatus AddDemoWallEntries(std::vector<ResourceEntry>& entries);
