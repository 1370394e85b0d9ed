// The demo font's page: its capitals, digits, small letters and slash drawn from a
// built-in 5 x 7 pattern, each bit a 3 x 3 block, white and opaque on clear,
// in cells 16 wide on lines of 24, thirteen to a line in the order of
// kDemoFontCodes (A to M on line 0, N to Z, 0 to 9 and a to c, d to p, q to
// z and the slash), each line's rows stored bottom first as the font reads them.
// The font's glyph entries take their places from here, so the page and the
// glyphs' texture coordinates cannot drift apart.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint16_t kDemoFontPageWidth = 256;
constexpr uint16_t kDemoFontPageHeight = 128;
constexpr int32_t kDemoFontLineSize = 24;
// Every code the page holds, in page order.
constexpr char kDemoFontCodes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz/";

// A glyph's pixels on the page: columns left to right - 1 of the line.
struct DemoFontPlace {
    int32_t left = 0;
    int32_t right = 0;
    uint16_t line = 0;
};

// Where a code sits; false for a code the page does not hold.
bool DemoFontPlaceOf(char code, DemoFontPlace& place);

// A code's 5 x 7 pattern, top row first, the left column in bit 4; false
// for a code the page does not hold.
bool DemoFontPattern(char code, uint8_t (&rows)[7]);

// The page's rows, 4 bytes a texel (red, green, blue, alpha), top row first.
std::vector<uint8_t> DemoFontPageTexels();
