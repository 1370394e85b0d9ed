// The per-instance draw data of model instances and the digest entry they
// draw through: one display list of one sub-model shader, with the shader's
// flags copied so the frame need not reach the shader to sort the entry.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"

#include <cstdint>

class EDL;
class ERModel;
class ERShader;
class EShader;

struct DigestGeomShaderPtr {
    // Set here, never in a shader definition: the entry draws through the
    // order table.
    static constexpr uint32_t kDrawThroughOrderTable = 0x10000;
    // A definition carrying this keeps its alpha entry out of the order table.
    static constexpr uint32_t kAlphaInPlace = 0x1000;
    static constexpr int16_t kNodeHidden = 0x8;

    // The flags of the resource's shader, as FlagsOf gives them.
    void UpdateShaderFlags(bool& unused);
    // The shader definition's flags, plus kDrawThroughOrderTable for an alpha
    // shader without kAlphaInPlace; 0 without a shader.
    static uint32_t FlagsOf(const EShader* shader);

    int16_t m_nNode = -1;
    int16_t m_nNodeStateFlags = 0;
    ERShader* m_pShader = nullptr;
    uint32_t m_nShaderFlags = 0;
    EDL* m_pDL = nullptr;
    // The running index, over the model, of the sub-model shader the entry
    // came from: floor shaders leave gaps, so entries and sub-model shaders
    // are paired by it.
    int32_t m_nSource = -1;
};

struct InstanceData {
    EBoundSphere m_boundSphere{EVec3(0.0f), 0.0f};
    EVec3 m_sortPos{0.0f};
    uint32_t m_modelId = 0;
    uint32_t m_materialColorOverride = 0;
    DigestGeomShaderPtr* m_pDigest = nullptr;
    int32_t m_nDigest = 0;
    ERModel* m_pModel = nullptr;
    uint8_t m_fadeAsWall = 0;
    ELights m_lights;
    ELights m_lights2;

    // Releases each entry's shader and frees the digest.
    void ReleaseDigest();
    // The model and the digest go; the colour returns to 0.
    void ReleaseModel();
};
