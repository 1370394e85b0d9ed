// An 8 x 8 white texture under a plain shader, for the picture tests whose
// drawings take their colour from their vertices: bound to stage 0 of a
// renderer, whatever draws textured shows its own colour.
#pragma once

#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct WhiteTexture {
    // False when the texture or the shader cannot be made.
    bool Bind(ENgcRenderer& rend)
    {
        ETextureDef def;
        def.xsize = def.ysize = 8;
        def.imageFormat = 1;
        def.bitsPerImagePixel = 32;
        if (!texture.Create(def)) return false;
        int pitchX = 0, pitchY = 0;
        texture.UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = texture.UpdateMipLevel(0, pitchX, pitchY);
        if (!level) return false;
        for (int j = 0; j < 8; ++j) std::fill_n(level + size_t(j) * size_t(pitchX), 32, uint8_t(255));
        texture.UpdateEnd();
        if (!shader.Create(shaderDef)) return false;
        rend.SetShader(&shader, 0);
        rend.SetTexture(&texture, 0);
        return true;
    }

    ENgcTexture texture;
    EShaderDef shaderDef;
    ENgcShader shader;
};
