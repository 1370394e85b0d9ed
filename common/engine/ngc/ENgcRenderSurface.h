// ENgcRenderSurface: the console's render surface, an off-screen target
// backed by one texture. Until the console's surfaces join it is a least
// form: it keeps its definition and selection, holds no texture, hands out
// no pixels and copies nothing.
#pragma once

#include "common/engine/graphics/ERenderSurface.h"

class ENgcRenderSurface : public ERenderSurface {
public:
    void SetBackgroundColor(const EVec3& color) override { m_rsd.bgColor = color; }
    // Nothing: there are no pixels yet.
    void GetImageData(void*) override {}
    bool CopyToTexture(ETexture*) override { return false; }
    ETexture* GetTexture() override { return m_pTexture; }
    void Select() override { m_isSelected = true; }
    virtual void Deselect() { m_isSelected = false; }
    // The backing texture goes back to the graphics manager.
    void DestroySubtextures();

    bool m_isSelected = false;
    ETexture* m_pTexture = nullptr;
};
