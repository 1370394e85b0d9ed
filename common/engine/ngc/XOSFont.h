// Text in the console's system font, drawn straight into a video frame
// buffer: the disc-error screen's messages. Startup loads the font, SetXFB
// chooses the buffer (its address, width in pixels and size in bytes); then
// the screen is cleared to black and 16-bit text drawn with word wrapping.
// Each unit is a code of the font's Latin encoding; 0x2122 (the trademark
// sign's Unicode value) draws the font's 0x99. Used by the disc check on the
// event thread while every game thread is frozen.
#pragma once

#include <cstdint>

struct OSFontHeader;

inline constexpr int32_t kXOSFontLineHeight = 24;
inline constexpr int32_t kXOSFontTabWidth = 48;
// No text starts left of this, nor ends past the width less this.
inline constexpr int32_t kXOSFontMargin = 48;

// Loads the font unless one is loaded; false when the memory is refused.
bool XOSFontStartup();
// Frees the font and forgets the frame buffer.
void XOSFontShutdown();
bool XOSFontIsLoaded();
void XOSFontSetXFB(uint8_t* xfb, int32_t width, uint32_t size);
// Every 32-bit word of the frame buffer becomes black.
void XOSFontClearScreen();
// Draws a 24 x 24 glyph cell of 4-bit texels (12 bytes a row, the left
// texel in the high half) with its top left at (x, y). Texels outside the
// frame buffer are not drawn.
void XOSFontDrawChar(const uint8_t* image, int32_t x, int32_t y);
// The width in pixels and the units of the word starting at string: units
// up to a 0, a line break or a blank; a blank that starts it is a word of
// its own.
void XOSFontGetWordSize(const char16_t* string, int32_t* x, int32_t* wordlength);
// The widest line in pixels and the longest in units; a line break closes a
// line and counts towards the next.
void XOSFontGetStringLineSize(const char16_t* string, int32_t* xMax, int32_t* stringLengthMax);
// Draws the text from (lx, y): a line break returns to lx, 24 pixels down; a
// tab moves 48 pixels right; a word that would end past the right margin
// starts a new line unless it is a blank; no word starts left of the margin.
void XOSFontDrawString(int32_t lx, int32_t y, const char16_t* string);

// The loaded font, or null.
const OSFontHeader* XOSFontGetFont();
