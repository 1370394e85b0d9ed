// The console's graphics manager over the test world's screen, made the
// current one for the fixture's lifetime, so the image makers get render
// surfaces of their own; it notes the width of every temporary picture they
// make.
#pragma once

#include "common/engine/graphics/ETexture.h"
#include "common/engine/ngc/ENgcGraphics.h"

#include <cstdint>
#include <cstring>
#include <vector>

class ImageGraphics : public ENgcGraphics {
public:
    ImageGraphics() : m_replaced(_pGfx)
    {
        SetScreenSize(m_replaced->GetScreenXSize(), m_replaced->GetScreenYSize());
        SetUpNormalMapMatrix();
        _pGfx = this;
    }
    ~ImageGraphics() override { _pGfx = m_replaced; }

    ETexture* CreateTexture(const ETextureDef& def) override
    {
        if (def.name && std::strcmp(def.name, "*VokImageMaker_temp*") == 0) tempSizes.push_back(def.xsize);
        return ENgcGraphics::CreateTexture(def);
    }
    std::vector<uint32_t> tempSizes;

private:
    EGraphics* m_replaced;
};
