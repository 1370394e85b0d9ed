// Builds shader archive entries ('SHDR', versions 22 to 25): single shaders
// (a head, the passes, and for a multi-texture shader pass 0's texture ids
// and sequence) and multi-state shaders (their states and the shader id of
// each), as the shader resource reads them. A version 22 entry carries the
// single layout, which its reader does not interpret. Used by the shader
// tests, the fuzz seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

// One pass; the defaults are the engine's default pass.
struct ShaderPassFields {
    uint32_t textureId = 0;
    uint16_t rasterModes = 8;
    uint8_t passFlags = 0x18;
    float alphaTestThreshold = 0.5f;
    float mipmapShift = 0.0f;
    uint8_t blendSettings = 0x44;
    uint8_t blendFix = 255;
    uint8_t combine = 0;
    uint8_t textureGen = 0;
    uint8_t projection = 0;
    uint8_t textureCount = 0;
    uint8_t framesPerTexture = 0;
    uint16_t sequenceCount = 0;
    float scrollSpeed[2] = {0.0f, 0.0f};
    float uvScale[2] = {0.0f, 0.0f};
    float uvOffset[2] = {0.0f, 0.0f};
};

struct ShaderFields {
    uint32_t version = 25;
    int16_t sortOffset = 0;
    uint32_t shaderFlags = 0;
    uint32_t geometryModes = 8;
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ShaderPassFields> passes;
    // A multi-texture shader's (flag 0x04000000): pass 0's textureCount
    // texture ids and its sequenceCount sequence bytes.
    std::vector<uint32_t> textureIds;
    std::vector<uint8_t> sequence;
};

struct MultiShaderState {
    uint8_t state = 0;
    uint32_t shaderId = 0;
};

struct MultiShaderFields {
    uint32_t version = 25;
    uint8_t type = 0;  // 0 weather, 1 time of day, 2 object-specific
    float blendInDuration = 0.0f;
    std::vector<MultiShaderState> states;  // stored in this order
};

// Refuses more than 255 passes, and texture ids or a sequence that are not
// a multi-texture shader's or do not match pass 0's counts.
WriteStatus BuildShaderBlock(const ShaderFields& fields, std::vector<uint8_t>& block);
// Refuses more than 255 states.
WriteStatus BuildMultiShaderBlock(const MultiShaderFields& fields, std::vector<uint8_t>& block);

// The data header ('SHDR', the version, reserved 0 or 1 for a multi-state
// shader, the name), then the block. Refuses a version outside 22 to 25.
WriteStatus BuildShaderEntry(const std::string& name, const ShaderFields& fields, std::vector<uint8_t>& entry);
WriteStatus BuildMultiShaderEntry(const std::string& name, const MultiShaderFields& fields,
                                  std::vector<uint8_t>& entry);
