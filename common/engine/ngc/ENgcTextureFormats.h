// The console texture's formats with one texture object each: direct colour
// (RGBA8, RGB5A3), the block-compressed CMPR kept as stored, and the palette
// formats C4 and C8 with 16-bit RGB5A3 palette entries. Each names its texel
// format, its tile and its conversions; ENgcTexture::Create picks one.
#pragma once

#include "common/engine/ngc/ENgcTextureBase.h"

class ENgcTextureRGBA8 : public ENgcTextureBase {
public:
    ENgcTextureRGBA8() : ENgcTextureBase(6, 4, 4) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    uint32_t FormatBits() const override { return 32; }
};

class ENgcTextureRGB5A3 : public ENgcTextureBase {
public:
    ENgcTextureRGB5A3() : ENgcTextureBase(5, 4, 4) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    uint32_t FormatBits() const override { return 16; }
};

// Stored already in the processor's blocks: both directions copy.
class ENgcTextureCMPR : public ENgcTextureBase {
public:
    ENgcTextureCMPR() : ENgcTextureBase(14, 8, 8) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    uint32_t FormatBits() const override { return 4; }
};

class ENgcTextureC4 : public ENgcTextureBase {
public:
    ENgcTextureC4() : ENgcTextureBase(8, 8, 8) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    uint32_t FormatBits() const override { return 4; }
};

class ENgcTextureC8 : public ENgcTextureBase {
public:
    ENgcTextureC8() : ENgcTextureBase(9, 8, 4) {}

protected:
    void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) override;
    uint32_t FormatBits() const override { return 8; }
};
