// ENgcShader: the console's shader, kept in the shader manager's heap. A
// selection binds its pass textures and then itself into a render context,
// and a selection of the shader selected last sends nothing, so a run of
// objects with one shader binds once. Its creation drops the geometry modes
// the console sets per draw.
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
    // Always sent, with texture slot 0 emptied; the shader selected last
    // stays as it was.
    void SelectForShadowMask(ERC* rc) override;
    bool Create(EShaderDef& def) override;
    // The renderer's shadow alpha: 127 × a truncated, within 0..127.
    static void SetShadowAlpha(float a);

private:
    // The shader command on rc, recorded or carried out as rc does.
    void SendShader(ERC* rc, uint32_t flags);
};
