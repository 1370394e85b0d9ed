// TileWallStorage: the packed walls of one tile, eight bytes in stored order,
// the entry of the world grid's wall layer and of a lot's wall resource. A
// tile with a diagonal keeps the diagonal's style in byte 3 and its faces'
// patterns in bytes 6 and 7.
#pragma once

#include <cstdint>

struct TileWallStorage {
    uint8_t mSegments;
    uint8_t mPlacement;
    uint8_t mTopLeftStyle;
    uint8_t mTopRightStyle;
    uint8_t mTopLeftPattern;
    uint8_t mTopRightPattern;
    uint8_t mBottomLeftPattern;
    uint8_t mBottomRightPattern;
};

static_assert(sizeof(TileWallStorage) == 8, "one byte per field, no padding");
