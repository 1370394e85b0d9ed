// Builds font archive entries ('FONT', version 10, or the headerless form
// that starts with a name): the font data as its reader takes it, each size
// as one object graph of the size, its glyphs and its pages, with the
// glyph and page bodies written through their stored declarations. Every
// class's read version can be set, and counts and table sizes are written
// as given, so tests can store what the reader refuses. Used by the font
// tests, the fuzz seeds and the demo data set.
#pragma once

#include "common/engine/graphics/FontLayout.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FontGlyphFields {
    uint32_t code = 0;
    int32_t left = 0;
    int32_t right = 0;
    uint16_t line = 0;
    uint16_t page = 0;
    // Another glyph of the size whose object this code references instead
    // of one of its own (a graph that lists one object twice).
    std::optional<uint32_t> sameObjectAs;
};

struct FontPageFields {
    uint32_t shaderId = 0;
    int32_t xsize = 256;
    int32_t ysize = 256;
};

struct FontSizeFields {
    int32_t size = 24;
    int32_t lineSize = 24;
    int32_t superSample = 1;
    uint32_t tableSize = 237;
    std::vector<FontGlyphFields> glyphs;
    std::vector<FontPageFields> pages;
    uint16_t sizeVersion = 0;
    uint16_t glyphVersion = 0;
    uint16_t pageVersion = 0;
    std::optional<uint32_t> rootIndex;  // the stored root, when not the size
};

struct FontFields {
    std::vector<FontSizeFields> sizes;
    std::optional<uint32_t> sizeCount;  // the stored count, when not the list's
    int32_t baseline = 20;
    int32_t topline = 0;
    int32_t sourceImageSize = 24;
    int32_t defaultSpacing = 0;
    int32_t verticalSpacing = 0;
    int32_t spaceWidth = 8;
    uint32_t kerningTableSize = 237;
    std::vector<std::pair<uint32_t, int32_t>> kerning;  // (first << 16) | second, advance
    uint16_t dataVersion = 0;
    uint16_t storableVersion = 0;
};

// The kerning key of a pair of codes.
constexpr uint32_t KerningKey(uint32_t first, uint32_t second) { return FontKerningKey(first, second); }

WriteStatus BuildFontPayload(const FontFields& fields, std::vector<uint8_t>& payload);
// With a header: 'FONT', version 10 and the name; without: the name and its
// terminator, then the payload.
WriteStatus BuildFontEntry(const std::string& name, const FontFields& fields, bool withHeader,
                           std::vector<uint8_t>& entry);
