#include "common/engine/ngc/ENgcTextureFormats.h"

#include "common/engine/ngc/ENgcTextureUtil.h"

#include <cstring>

void ENgcTextureRGBA8::SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleToRGBA8(image, w, h, dest);
}

void ENgcTextureRGBA8::UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleFromRGBA8(image, w, h, dest);
}

void ENgcTextureRGB5A3::SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleToRGB5A3(image, w, h, dest);
}

void ENgcTextureRGB5A3::UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleFromRGB5A3(image, w, h, dest);
}

void ENgcTextureCMPR::SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    std::memcpy(dest, image, size_t(w) * h / 2);
}

void ENgcTextureCMPR::UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    std::memcpy(dest, image, size_t(w) * h / 2);
}

void ENgcTextureC4::SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleToC4(image, w, h, dest);
}

void ENgcTextureC4::UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleFromC4(image, w, h, dest);
}

void ENgcTextureC8::SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleToC8(image, w, h, dest);
}

void ENgcTextureC8::UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest)
{
    ENgcTextureUtil::SwizzleFromC8(image, w, h, dest);
}
