// The build tools' markers and preview shaders under the fixed ids the
// tools ask for: small white pieces the tools light in the player's colour,
// green or red, and plain alpha-blended shaders for what a confirm would
// remove and for a line's outline. Each tool's pieces are rows of the two
// tables below; a tool that needs more adds its rows.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_build_tools {

// A white box marker, hx by hy about its middle and top high.
struct Marker {
    uint32_t id;
    const char* name;
    float hx, hy, top;
};
// A one-colour shader (R, G, B, A), blended over what lies behind it.
struct PreviewShader {
    uint32_t id;
    const char* name;
    uint8_t colour[4];
};

inline constexpr Marker kMarkers[] = {
    // The floor tool: flat corners laid on the floor.
    {0xF01FADBC, "floor_anchor_corner", 0.125f, 0.125f, 0.02f},
    {0x01950A92, "floor_cursor_corner", 0.125f, 0.125f, 0.02f},
    // The wallpaper tool: thin posts standing on the wall line.
    {0xD5D17E48, "paper_anchor_post", 0.05f, 0.05f, 1.2f},
    {0xC167C449, "paper_cursor_post", 0.05f, 0.05f, 1.2f},
    {0x6591A8D0, "paper_end_post", 0.05f, 0.05f, 0.8f},
    // The wall tool: posts as tall as a wall at the line's ends.
    {0x05072619, "wall_anchor_post", 0.08f, 0.08f, 3.2f},
    {0xC29189E2, "wall_cursor_post", 0.08f, 0.08f, 3.2f},
    {0x153D4C3A, "wall_end_post", 0.08f, 0.08f, 3.2f},
};

inline constexpr PreviewShader kShaders[] = {
    // The floor tool's removal.
    {0x636C94C0, "floor_removal", {230, 60, 40, 255}},
    // The wallpaper tool's removal, and a line's outline when valid and
    // when not.
    {0x84853612, "paper_removal", {230, 60, 40, 255}},
    {0x3B494D6C, "outline_valid", {80, 230, 90, 255}},
    {0xEA1905EB, "outline_invalid", {240, 30, 30, 255}},
    // The wall tool's band of new wall, its spare, an invalid line, and a
    // line of fence.
    {0x899BA3EB, "wall_new", {70, 170, 240, 255}},
    {0x71BA2E9A, "wall_spare", {200, 200, 200, 255}},
    {0x7604C163, "wall_invalid", {220, 40, 60, 255}},
    {0x9B0C648D, "wall_fence", {190, 140, 70, 255}},
};

}  // namespace demo_build_tools

WriteStatus AddDemoBuildToolEntries(std::vector<ResourceEntry>& entries);
