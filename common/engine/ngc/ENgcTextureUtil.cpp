/*
 * Rearranges texels between linear rows and tiles, in either direction. The RGB5A3, C8 and C4
 * calls share TileRows, which moves whole tile rows and differs only in the tile shape; RGBA8 has
 * its own byte-by-byte loop because a texel's four bytes lie in two halves of the tile. Both loops
 * take tiles left to right, then top to bottom, and skip a partial tile at the edge.
 */
#include "common/engine/ngc/ENgcTextureUtil.h"

#include <cstring>

namespace {

// rowBytes times height is 32 for each shape below: 8 rows of 4 bytes for C4, 4 rows of 8 for the
// others.
struct TileShape {
    uint32_t width;     // texels
    uint32_t height;    // rows
    uint32_t rowBytes;  // bytes of one tile row
};

constexpr TileShape kRGB5A3Tile{4, 4, 8};
constexpr TileShape kC8Tile{8, 4, 8};
constexpr TileShape kC4Tile{8, 8, 4};

// Formats whose tile rows are whole runs of linear bytes move row by row.
void TileRows(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination, TileShape tile,
              bool toTiles)
{
    // Linear rows have no padding: 16 C4 texels are 16 / 8 * 4 = 8 bytes.
    const uint32_t linearRow = width / tile.width * tile.rowBytes;
    // Only the tiled side is walked by pointer, as its rows lie one after another; the linear side
    // is addressed by offset.
    uint8_t* at = toTiles ? destination : nullptr;
    const uint8_t* from = toTiles ? nullptr : source;
    for (uint32_t tileY = 0; tileY + tile.height <= height; tileY += tile.height) {
        for (uint32_t tileX = 0; tileX + tile.width <= width; tileX += tile.width) {
            for (uint32_t row = 0; row < tile.height; ++row) {
                // For RGB5A3 at width 8, row 1 of the tile at (4, 4) starts at 5 * 16 + 1 * 8 =
                // 88.
                const size_t linear = size_t(tileY + row) * linearRow + size_t(tileX / tile.width) * tile.rowBytes;
                if (toTiles) {
                    std::memcpy(at, source + linear, tile.rowBytes);
                    at += tile.rowBytes;
                } else {
                    std::memcpy(destination + linear, from, tile.rowBytes);
                    from += tile.rowBytes;
                }
            }
        }
    }
}

// RGBA8 tiles split each texel: (A, R) in the tile's first 32 bytes, (G, B)
// in the next 32.
void TileRGBA8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination, bool toTiles)
{
    size_t tileAt = 0;
    for (uint32_t tileY = 0; tileY + 4 <= height; tileY += 4) {
        for (uint32_t tileX = 0; tileX + 4 <= width; tileX += 4) {
            for (uint32_t i = 0; i < 16; ++i) {
                const size_t texel = (size_t(tileY + i / 4) * width + tileX + i % 4) * 4;
                // Tile byte offsets of the texel's A, R, G, B.
                const size_t at[4] = {tileAt + i * 2, tileAt + i * 2 + 1, tileAt + 32 + i * 2, tileAt + 32 + i * 2 + 1};
                // Pairs with at, entry by entry. At width 8, texel i = 5 of the second tile has
                // linear bytes 55, 52, 53, 54 and tile bytes 74, 75, 106, 107.
                const size_t linear[4] = {texel + 3, texel, texel + 1, texel + 2};
                for (int k = 0; k < 4; ++k) {
                    if (toTiles) destination[at[k]] = source[linear[k]];
                    else destination[linear[k]] = source[at[k]];
                }
            }
            tileAt += 64;
        }
    }
}

}  // namespace

void ENgcTextureUtil::SwizzleToRGBA8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRGBA8(source, width, height, destination, true);
}

void ENgcTextureUtil::SwizzleFromRGBA8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRGBA8(source, width, height, destination, false);
}

void ENgcTextureUtil::SwizzleToRGB5A3(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kRGB5A3Tile, true);
}

void ENgcTextureUtil::SwizzleFromRGB5A3(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kRGB5A3Tile, false);
}

void ENgcTextureUtil::SwizzleToC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kC8Tile, true);
}

void ENgcTextureUtil::SwizzleFromC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kC8Tile, false);
}

void ENgcTextureUtil::SwizzleToC4(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kC4Tile, true);
}

void ENgcTextureUtil::SwizzleFromC4(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    TileRows(source, width, height, destination, kC4Tile, false);
}
