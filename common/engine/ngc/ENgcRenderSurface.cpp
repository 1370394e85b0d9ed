#include "common/engine/ngc/ENgcRenderSurface.h"

#include "common/engine/graphics/EGraphics.h"

void ENgcRenderSurface::DestroySubtextures()
{
    if (_pGfx) _pGfx->Destroy(m_pTexture);
    m_pTexture = nullptr;
}
