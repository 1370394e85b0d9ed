// ENgcTextureUtil: conversions between linear images and the graphics
// processor's tiled texel layouts. The console textures convert their levels
// with them at each update; the save image re-tiles thumbnails with the 8-bit
// pair, and the tools lay them out linearly again.
//
// Every call takes the width and height of a level already raised to whole
// tiles of its format (texels past them are not touched), linear rows of
// width texels, tiles in row order; source and destination must not overlap.
// Texels keep the processor's byte order: the 16-bit ones are big-endian words
// on both sides.
#pragma once

#include <cstdint>

class ENgcTextureUtil {
public:
    // Linear R, G, B, A bytes to 4 x 4 tiles of 64 bytes: the 16 texels'
    // (A, R) pairs, then their (G, B) pairs.
    static void SwizzleToRGBA8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    static void SwizzleFromRGBA8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    // 16-bit texels in 4 x 4 tiles of 32 bytes.
    static void SwizzleToRGB5A3(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    static void SwizzleFromRGB5A3(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    // 8-bit texels in 8 x 4 tiles of 32 bytes.
    static void SwizzleToC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    static void SwizzleFromC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    // 4-bit texels in 8 x 8 tiles of 32 bytes; a byte's pair stays as it is,
    // the left texel in the high nibble.
    static void SwizzleToC4(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    static void SwizzleFromC4(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
};
