// The console's system font, of our own making: one glyph for each code 0x20
// to 0xFF of the font's Latin encoding (printable ASCII, and the Western
// European letters and signs where Windows-1252 has them, 0x99 being the
// trademark sign), each a cell of 24 x 24 texels of 4-bit intensity with an
// advance width of its own. OSLoadFont lays the font out in the caller's
// buffer; the glyph calls read it from there. Only the Latin encoding exists
// on the host.
#pragma once

#include <cstdint>

enum : uint16_t {
    OS_FONT_ENCODE_ANSI = 0,
    OS_FONT_ENCODE_SJIS = 1,
};

inline constexpr int32_t OS_FONT_CELL = 24;
// The buffers the console's loader asks for: the loaded font and the space
// it unpacks in, per encoding.
inline constexpr uint32_t OS_FONT_SIZE_ANSI = 0x10120;
inline constexpr uint32_t OS_FONT_SIZE_SJIS = 0x90EE4;
inline constexpr uint32_t OS_FONT_ROM_SIZE_ANSI = 0x3000;
inline constexpr uint32_t OS_FONT_ROM_SIZE_SJIS = 0x4D000;

// The loaded font, laid out in the caller's buffer.
struct OSFontHeader;

uint16_t OSGetFontEncode();

// Lays the font out in fontData, which holds at least OS_FONT_SIZE_ANSI
// bytes; temp (OS_FONT_ROM_SIZE_ANSI bytes) is the console's unpacking space
// and may be released afterwards. Returns the bytes of fontData used, 0 when
// either buffer is missing.
uint32_t OSLoadFont(OSFontHeader* fontData, void* temp);

// Writes the glyph of the text's first character into image, a 4-bit texel
// image `stride` texels wide (two texels a byte, the left one in the high
// half), at texel column pos of its first 24 rows, and its advance width in
// pixels through width. Returns the text after the character. A code below
// 0x20, or one the font does not draw, has a dark cell and width 0. With no
// font, or a cell that would not fit the image's width, nothing is written
// and the width is 0.
const char* OSGetFontTexel(const OSFontHeader* font, const char* string, void* image, int32_t pos, int32_t stride,
                           int32_t* width);
// The advance width of the text's first character, as above.
const char* OSGetFontWidth(const OSFontHeader* font, const char* string, int32_t* width);
