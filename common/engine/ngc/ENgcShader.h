// ENgcShader: the console's shader, kept in the shader manager's heap. Its
// creation drops the geometry modes the console sets per draw. Until the
// console's context records shader commands, a selection binds nothing: the
// shader records what it was asked, and a selection of the shader selected
// last sends nothing, as on the console.
#pragma once

#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"

#include <cstdint>

class ENgcShader : public EShader, public TKindHeapObject<_shaderman> {
public:
    // Geometry-mode bits the console sets per draw, never from a definition.
    static constexpr uint32_t kPerDrawGeometryModes = 0x1E0;

    void Select(ERC* rc, uint32_t flags) override;
    // Always sent; the shader selected last stays as it was.
    void SelectForShadowMask(ERC* rc) override;
    bool Create(EShaderDef& def) override;

    // What the selections asked for.
    uint32_t m_selectCount = 0;
    uint32_t m_lastSelectFlags = 0;
    uint32_t m_shadowMaskSelectCount = 0;
};
