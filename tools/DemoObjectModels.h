// The demo lot's object kinds as the player sees them: one box model for
// each of the three kinds (a green, a yellow and a white one), each with its
// one-colour texture and shader, and the highlight ring drawn under a
// pointed-at object, written under the fixed id the object drawables ask
// for. The build tools' pieces: the grid tile (a flat tile-sized square,
// the model of the invisible tiles that follow an object in hand), the
// object tools' cursor (a flat square frame round a tile) and the build
// view's five plain, alpha-blended shaders (ground, wall cap, door cap,
// window cap, door side) under the fixed ids the tools ask for.
// Beside them the person cursor's feedback under the ids the tools ask
// for: a thin upright beam and a flat tile-sized floor square, both white so
// the player's colour they are lit in shows.
#pragma once

#include "tools/ModelWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo_objects {
constexpr int32_t kKindCount = 3;
// The box of kind k (in the order of the demo world's kinds).
constexpr uint32_t kBoxModelIds[kKindCount] = {0x5D0B0C01, 0x5D0B0C02, 0x5D0B0C03};
// The colour (R, G, B, A) of kind k's texture.
constexpr uint8_t kBoxColours[kKindCount][4] = {{40, 200, 60, 255}, {230, 210, 40, 255}, {250, 250, 250, 255}};
// A box is this wide in x and y and this high, standing on its tile.
constexpr float kBoxHalf = 0.35f;
constexpr float kBoxHeight = 0.8f;
// Kind k's half sizes in x and y: the comfort kind is an oblong 0.8 by 0.4
// tiles, so a turn of it shows.
constexpr float kBoxHalfX[kKindCount] = {kBoxHalf, 0.4f, kBoxHalf};
constexpr float kBoxHalfY[kKindCount] = {kBoxHalf, 0.2f, kBoxHalf};
constexpr uint32_t kRingModelId = 0xC1A394FD;
constexpr uint32_t kGridTileModelId = 0x5D0B0C10;
constexpr uint32_t kObjectCursorModelId = 0x8BC514D2;
constexpr int32_t kBlueprintShaderCount = 5;
constexpr uint32_t kBlueprintShaderIds[kBlueprintShaderCount] = {0xD6D29D8A, 0x0260A272, 0x9B7019A9, 0x728C8C40,
                                                                  0x3CDD7E46};
// The colour (R, G, B, A) of each blueprint shader's texture: a deep blue
// ground that lets the red of refused tiles show through, then the caps.
constexpr uint8_t kBlueprintColours[kBlueprintShaderCount][4] = {
    {60, 100, 190, 255}, {245, 245, 250, 255}, {230, 170, 90, 255}, {120, 200, 250, 255}, {250, 240, 150, 255}};
// The beam stands kBeamHeight high and kBeamHalf * 2 wide on its point; the
// square lies on the ground, one tile across.
constexpr uint32_t kBeamModelId = 0x13187659;
constexpr uint32_t kSquareModelId = 0x967660ea;
constexpr float kBeamHalf = 0.04f;
constexpr float kBeamHeight = 2.5f;
// Alpha blending on, so the build view's ground lets the lot show through.
constexpr uint16_t kBlendedRasterModes = 8 | 0x40;
}  // namespace demo_objects

WriteStatus AddDemoObjectModelEntries(std::vector<ResourceEntry>& entries);

// A closed box hx by hy standing on the ground, top high.
ModelFields DemoBoxModel(uint32_t shaderId, float hx, float hy, float top);
// A one-colour texture and a shader over it, both under name; the shader
// under shaderId when one is given.
WriteStatus AddDemoSkin(const std::string& name, const uint8_t (&colour)[4], std::vector<ResourceEntry>& entries,
                        uint32_t shaderId = 0, uint16_t rasterModes = 8);
