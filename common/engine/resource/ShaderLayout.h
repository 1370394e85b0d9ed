// The stored form of a shader archive entry ('SHDR', versions 22 to 25),
// declared once for the shader resource's reader and the writer in tools/.
// After the data header comes a block of the header's size, laid out by the
// header's reserved word: 1 a multi-state shader (a 6-byte head, then one
// state byte and one shader id per state), anything else a single shader (a
// 59-byte head, 48 bytes per pass, then for a multi-texture shader pass 0's
// texture ids and its sequence bytes). Every value is big-endian and packed.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct ShaderBlockHeadLayout {
    enum Field : uint32_t {
        nRenderPasses,
        sortOffset,
        shaderFlags,
        geometryModes,
        diffuseR,
        diffuseG,
        diffuseB,
        diffuseA,
        ambientR,
        ambientG,
        ambientB,
        ambientA,
    };
    static constexpr std::endian kOrder = std::endian::big;
    // The last 16 bytes are not read.
    static constexpr uint32_t kStoredSize = 59;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(nRenderPasses, "nRenderPasses", 0),
        StoredScalar<int16_t>(sortOffset, "sortOffset", 1),
        StoredScalar<uint32_t>(shaderFlags, "shaderFlags", 3),
        StoredScalar<uint32_t>(geometryModes, "geometryModes", 7),
        StoredScalar<float>(diffuseR, "diffuseR", 11),
        StoredScalar<float>(diffuseG, "diffuseG", 15),
        StoredScalar<float>(diffuseB, "diffuseB", 19),
        StoredScalar<float>(diffuseA, "diffuseA", 23),
        StoredScalar<float>(ambientR, "ambientR", 27),
        StoredScalar<float>(ambientG, "ambientG", 31),
        StoredScalar<float>(ambientB, "ambientB", 35),
        StoredScalar<float>(ambientA, "ambientA", 39),
    };
};
static_assert(StoredRecordIsSound<ShaderBlockHeadLayout>());

struct ShaderPassLayout {
    enum Field : uint32_t {
        textureId,
        rasterModes,
        passFlags,
        alphaTestThreshold,
        mipmapShift,
        blendSettings,
        blendFix,
        combine,
        textureGen,
        projection,
        textureCount,
        framesPerTexture,
        sequenceCount,
        scrollSpeedX,
        scrollSpeedY,
        uvScaleX,
        uvScaleY,
        uvOffsetX,
        uvOffsetY,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 48;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(textureId, "textureId", 0),
        StoredScalar<uint16_t>(rasterModes, "rasterModes", 4),
        StoredScalar<uint8_t>(passFlags, "passFlags", 6),
        StoredScalar<float>(alphaTestThreshold, "alphaTestThreshold", 7),
        StoredScalar<float>(mipmapShift, "mipmapShift", 11),
        StoredScalar<uint8_t>(blendSettings, "blendSettings", 15),
        StoredScalar<uint8_t>(blendFix, "blendFix", 16),
        StoredScalar<uint8_t>(combine, "combine", 17),
        StoredScalar<uint8_t>(textureGen, "textureGen", 18),
        StoredScalar<uint8_t>(projection, "projection", 19),
        StoredScalar<uint8_t>(textureCount, "textureCount", 20),
        StoredScalar<uint8_t>(framesPerTexture, "framesPerTexture", 21),
        StoredScalar<uint16_t>(sequenceCount, "sequenceCount", 22),
        StoredScalar<float>(scrollSpeedX, "scrollSpeedX", 24),
        StoredScalar<float>(scrollSpeedY, "scrollSpeedY", 28),
        StoredScalar<float>(uvScaleX, "uvScaleX", 32),
        StoredScalar<float>(uvScaleY, "uvScaleY", 36),
        StoredScalar<float>(uvOffsetX, "uvOffsetX", 40),
        StoredScalar<float>(uvOffsetY, "uvOffsetY", 44),
    };
};
static_assert(StoredRecordIsSound<ShaderPassLayout>());

// A multi-state block's head; the state bytes and the shader ids follow.
struct MultiShaderHeadLayout {
    enum Field : uint32_t { type, blendInDuration, stateCount };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 6;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(type, "type", 0),
        StoredScalar<float>(blendInDuration, "blendInDuration", 1),
        StoredScalar<uint8_t>(stateCount, "stateCount", 5),
    };
};
static_assert(StoredRecordIsSound<MultiShaderHeadLayout>());

constexpr uint32_t kShaderSignature = MakeFourCC('S', 'H', 'D', 'R');
constexpr uint32_t kShaderOldestVersion = 22;
constexpr uint32_t kShaderNewestVersion = 25;
// Blocks of older versions are not read: the shader is the default one.
constexpr uint32_t kShaderFirstLaidOutVersion = 23;
// Older versions number the surface flags of bits 9 to 13 differently.
constexpr uint32_t kShaderCurrentFlagsVersion = 25;
// The reserved word of a multi-state entry's data header.
constexpr uint32_t kMultiShaderReserved = 1;
// The definition flag of a multi-texture shader: pass 0's texture ids and
// sequence follow the passes.
constexpr uint32_t kShaderMultiTextureFlag = 0x04000000u;

constexpr uint32_t kShaderTextureIdSize = 4;
constexpr uint32_t kMultiShaderStateSize = 1 + 4;

// The offset just past n passes.
constexpr uint64_t ShaderPassesEnd(uint32_t passes)
{
    return ShaderBlockHeadLayout::kStoredSize + uint64_t(passes) * ShaderPassLayout::kStoredSize;
}
// The bytes of a multi-state block of n states.
constexpr uint64_t MultiShaderBlockSize(uint32_t states)
{
    return MultiShaderHeadLayout::kStoredSize + uint64_t(states) * kMultiShaderStateSize;
}
