// What the demo draws over objects and people: the ten digit shaders of
// number sprites (each digit's pattern in white on a colour of its own, so
// a picture tells the digits apart), the default sprite shown for a missing
// one, a thought balloon drawn behind a sprite and its row of the sprite
// table, and the skill gauge model (submodel 0 a fill one unit high, drawn
// at the progress's height; submodel 1 the case, a band below the fill and
// a band above its full height).
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/SpriteTablesWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_sprites {
// Colour (R, G, B) behind digit d.
constexpr uint8_t kDigitColours[10][3] = {
    {120, 120, 120}, {200, 40, 40},  {40, 80, 220}, {40, 170, 60}, {230, 140, 20},
    {150, 60, 190},  {20, 170, 180}, {190, 170, 30}, {200, 80, 140}, {90, 60, 30},
};
constexpr uint8_t kDefaultColour[3] = {255, 0, 0};
constexpr uint8_t kBalloonColour[3] = {250, 250, 250};
// The balloon's sprite id in the sprite table.
constexpr uint32_t kBalloonSpriteId = 0x5B0A1100;
// Its half size and offset above the anchor, matching the icon it holds.
constexpr float kBalloonHalf = 0.3f;
constexpr float kBalloonLift = 0.65f;
// Pushes the balloon this many hundredths away from the camera.
constexpr int16_t kBalloonSortOffset = -10;
// The gauge, in model units: the fill's half width, the case's half width
// and the height of each of the case's bands; the model's scale makes it a
// quarter unit high in the world.
constexpr float kFillHalf = 0.25f;
constexpr float kCaseHalf = 0.33f;
constexpr float kCaseBand = 0.15f;
constexpr float kGaugeScale = 0.25f;
}  // namespace demo_sprites

WriteStatus AddDemoSpriteEntries(std::vector<ResourceEntry>& entries);
// The sprite-table rows the demo's sprites need.
std::vector<SpriteIdEntry> DemoSpriteRows();
