// The console texture's formats with one texture object each: direct colour
// (RGBA8, RGB5A3), the block-compressed CMPR kept as stored, and the palette
// formats C4 and C8 with 16-bit RGB5A3 palette entries. Each is its texel
// format, its tile, its texel size and its two conversions; ENgcTexture::Create
// picks one.
#pragma once

#include "common/engine/ngc/ENgcTextureBase.h"
#include "common/engine/ngc/ENgcTextureUtil.h"

using ENgcSwizzleFn = void (*)(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);

template <uint32_t TexFormat, uint8_t TileWidth, uint8_t TileHeight, uint32_t Bits, ENgcSwizzleFn To,
          ENgcSwizzleFn From>
class TENgcTextureFormat : public ENgcTextureBase {
public:
    TENgcTextureFormat() : ENgcTextureBase(TexFormat, TileWidth, TileHeight) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override { To(image, w, h, dest); }
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override
    {
        From(image, w, h, dest);
    }
    uint32_t FormatBits() const override { return Bits; }
};

// CMPR is stored in the processor's blocks already: both directions copy.
void ENgcCopyCMPR(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);

class ENgcTextureRGBA8
    : public TENgcTextureFormat<6, 4, 4, 32, ENgcTextureUtil::SwizzleToRGBA8, ENgcTextureUtil::SwizzleFromRGBA8> {};
class ENgcTextureRGB5A3
    : public TENgcTextureFormat<5, 4, 4, 16, ENgcTextureUtil::SwizzleToRGB5A3, ENgcTextureUtil::SwizzleFromRGB5A3> {};
class ENgcTextureCMPR : public TENgcTextureFormat<14, 8, 8, 4, ENgcCopyCMPR, ENgcCopyCMPR> {};
class ENgcTextureC4
    : public TENgcTextureFormat<8, 8, 8, 4, ENgcTextureUtil::SwizzleToC4, ENgcTextureUtil::SwizzleFromC4> {};
class ENgcTextureC8
    : public TENgcTextureFormat<9, 8, 4, 8, ENgcTextureUtil::SwizzleToC8, ENgcTextureUtil::SwizzleFromC8> {};
