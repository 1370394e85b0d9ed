// The device-independent description of a shader: its render passes
// (EShaderRenderPassDef), sort offset, surface flags, geometry modes and
// material (EShaderDef). The shader resources build one from their archive
// entries and the graphics manager creates a device shader from it; the
// device shader keeps a copy. Pass 0's texture and sequence lists belong to
// whoever built the definition, not to the copies.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EMaterial.h"

#include <cstdint>

class ETexture;

struct EShaderRenderPassDef {
    static constexpr uint16_t kRasterBlend = 0x40;
    static constexpr uint8_t kPassScrolls = 0x40;
    static constexpr uint8_t kPassDepthTest = 0x08;

    ETexture* pTexture = nullptr;
    ETexture** ppTextureList = nullptr;  // pass 0 of a sequence shader: textureCount entries
    uint8_t* sequenceIdxList = nullptr;  // pass 0 of a sequence shader: sequenceCount entries
    uint16_t rasterModes = 8;
    uint8_t passFlags = 0x18;
    uint8_t blendSettings = 0x44;  // operands A, B, C, D of ((A - B) x C) + D, two bits each from bit 0
    float alphaTestThreshold = 0.5f;
    float mipmapShift = 0.0f;
    uint8_t blendFix = 255;
    uint8_t combine = 0;
    uint8_t textureGen = 0;
    uint8_t projection = 0;
    uint8_t textureCount = 0;
    uint8_t framesPerTexture = 0;
    uint16_t sequenceCount = 0;
    EVec2 vScrollSpeed{0.0f};
    EVec2 vUVScale{0.0f};
    EVec2 vUVOffset{0.0f};

    void MakeDefault() { *this = EShaderRenderPassDef(); }
    // Blending that reads the frame buffer (operand value 1): raster bit 0x40
    // with operand A, B or D at 1. Operand C is not consulted.
    bool IsAlphaPass() const
    {
        if ((rasterModes & kRasterBlend) == 0) return false;
        const auto operand = [this](int i) { return (blendSettings >> (2 * i)) & 3; };
        return operand(0) == 1 || operand(1) == 1 || operand(3) == 1;
    }
};

struct EShaderDef {
    static constexpr uint32_t kScrollsTextureCoordinates = 0x80000000u;
    static constexpr uint32_t kTextureSequence = 0x04000000u;
    static constexpr uint32_t kSequenceHeld = 0x02000000u;

    // One default pass (its block from MainHeap; none when that is refused).
    EShaderDef() { rp.SetSize(1, 0); }
    EShaderDef(const EShaderDef& other) { *this = other; }
    EShaderDef& operator=(const EShaderDef& other) = default;

    uint8_t nRenderPasses = 1;
    int16_t sortOffset = 0;
    uint32_t shaderFlags = 0;
    uint32_t geometryModes = 8;
    EMaterial mat;
    TArray<EShaderRenderPassDef> rp;
};
