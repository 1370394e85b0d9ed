// ENgcTextureUtil: conversions between linear images and the graphics
// processor's tiled texel layouts. Only the 8-bit colour-index layout is here
// yet; the save image re-tiles thumbnails read from little-endian files with it,
// and the tools lay them out linearly again for those files.
#pragma once

#include <cstdint>

class ENgcTextureUtil {
public:
    // Rewrites a linear 8-bit image of width × height texels (rows of width
    // bytes) as C8 tiles of 8 × 4 texels, 32 bytes each, tiles in row order.
    // Width and height must be multiples of 8 and 4; source and destination
    // must not overlap.
    static void SwizzleToC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
    // The inverse: C8 tiles back to a linear image, on the same terms.
    static void UnswizzleFromC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);
};
