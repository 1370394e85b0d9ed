#include "common/engine/ngc/ENgcTextureUtil.h"

#include <cstring>

void ENgcTextureUtil::SwizzleToC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    constexpr uint32_t kTileWidth = 8;
    constexpr uint32_t kTileHeight = 4;
    uint8_t* out = destination;
    for (uint32_t tileY = 0; tileY + kTileHeight <= height; tileY += kTileHeight) {
        for (uint32_t tileX = 0; tileX + kTileWidth <= width; tileX += kTileWidth) {
            for (uint32_t row = 0; row < kTileHeight; ++row) {
                std::memcpy(out, source + (tileY + row) * width + tileX, kTileWidth);
                out += kTileWidth;
            }
        }
    }
}

void ENgcTextureUtil::UnswizzleFromC8(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    constexpr uint32_t kTileWidth = 8;
    constexpr uint32_t kTileHeight = 4;
    const uint8_t* in = source;
    for (uint32_t tileY = 0; tileY + kTileHeight <= height; tileY += kTileHeight) {
        for (uint32_t tileX = 0; tileX + kTileWidth <= width; tileX += kTileWidth) {
            for (uint32_t row = 0; row < kTileHeight; ++row) {
                std::memcpy(destination + (tileY + row) * width + tileX, in, kTileWidth);
                in += kTileWidth;
            }
        }
    }
}
