/*
 * Moves CMPR blocks unchanged, half a byte a texel: 8 x 8 texels take 32 bytes.
 */
#include "common/engine/ngc/ENgcTextureFormats.h"

#include <cstring>

void ENgcCopyCMPR(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    std::memcpy(destination, source, size_t(width) * height / 2);
}
