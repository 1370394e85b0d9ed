// The system font's drawings, read by the font loader (OSFont.cpp): a pixel
// grid per glyph, the accents, and how the accented letters are composed.
#pragma once

#include <cstdint>

enum class OSAccent : uint8_t { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla, Caron };

struct OSGlyphArt {
    uint8_t code;
    const char* rows;  // '#' lit, '.' dark, rows separated by '|'
};

struct OSComposedGlyph {
    uint8_t code;
    char base;  // an ASCII letter
    OSAccent accent;
};

// The drawing of a code, or null when it has none of its own.
const char* OSFindGlyphArt(uint8_t code);
// How a code is composed, or null when it is not.
const OSComposedGlyph* OSFindComposedGlyph(uint8_t code);
const char* OSAccentArt(OSAccent accent);
const char* OSDotlessIArt();
