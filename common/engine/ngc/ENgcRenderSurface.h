// ENgcRenderSurface: the console's render surface, an off-screen target
// backed by one 32-bit texture in the tiled layout. The renderer's
// render-surface command selects it, drawing then goes to the embedded frame
// buffer as usual, and releasing it copies the top-left region into the
// texture. The graphics manager creates and destroys it.
#pragma once

#include "common/engine/graphics/ERenderSurface.h"

class ENgcTexture;

class ENgcRenderSurface : public ERenderSurface {
public:
    // The backing texture, then the definition. False, with no texture, when
    // the texture cannot be made.
    bool Create(const ERenderSurfaceDef& def) override;
    // Nothing is drawn: a selected surface with flag 0x2 is cleared with it.
    void SetBackgroundColor(const EVec3& color) override { m_rsd.bgColor = color; }
    // Linear R, G, B, A bytes; out holds xsize × ysize × 4.
    void GetImageData(void* out) override;
    // Same depth: the tiled image as it is; 32 into 16 bits: converted. False,
    // both untouched, for any other pair or a destination smaller than the
    // surface.
    bool CopyToTexture(ETexture* dst) override;
    ETexture* GetTexture() override;
    // Sends nothing.
    void Select() override { m_isSelected = true; }
    // Copies the frame buffer's top-left region into the texture, clearing
    // it, and waits until the copy has landed.
    virtual void Deselect();
    // The backing texture goes back to the graphics manager.
    void DestroySubtextures();

    bool m_isSelected = false;
    ENgcTexture* m_pTexture = nullptr;

private:
    bool CopySameDepth(ETexture* dst);
    bool Copy32To16(ETexture* dst);
};
