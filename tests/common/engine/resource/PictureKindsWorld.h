// The graphics kinds over a renderer of the test's own: the processor reset,
// the PAL mode the renderer's picture tests draw in, the screen the size of
// the pictures, and the embedded buffer cleared to a colour. Picture tests
// of drawables whose resources come from a disc built at test time start
// their kinds after SetUp and read the buffer as a PNG (EfbPicture.h).
#pragma once

#include "platform/gx/GXRenderMode.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <memory>

class PictureKindsWorld : public GraphicsKindsWorld {
protected:
    PictureKindsWorld(int width, int height) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        GXResetForHost();
        ENgcRenderStateCache::s_stackPos = 0;
        ENgcRenderStateCache::s_vpStackPos = 0;
        gNGCRenderStateCache.InitToDefaults(GX_EFB_WIDTH, GX_EFB_HEIGHT);
        m_rend = std::make_unique<ENgcRenderer>();
        m_savedRend = _pNgcRend;
        _pNgcRend = m_rend.get();
        ENgcRenderer::InitGXVertexFormats();
        m_rend->m_renderMode = GXPal528IntDf;
        m_rend->InitGX(&m_rend->m_renderMode);
        m_savedScreen[0] = _pGfx->GetScreenXSize();
        m_savedScreen[1] = _pGfx->GetScreenYSize();
        _pGfx->SetScreenSize(m_width, m_height);
    }

    void TearDown() override
    {
        m_rend->SetTexture(nullptr, 0);
        m_rend->m_aaImpl.ReleaseForTest();
        _pGfx->SetScreenSize(m_savedScreen[0], m_savedScreen[1]);
        GraphicsKindsWorld::TearDown();
        _pNgcRend = m_savedRend;
        m_rend.reset();
        GXResetForHost();
    }

    static void ClearTo(GXColor colour)
    {
        GXSetCopyClear(colour, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
    }

    std::unique_ptr<ENgcRenderer> m_rend;

private:
    int m_width;
    int m_height;
    ENgcRenderer* m_savedRend = nullptr;
    int m_savedScreen[2] = {};
};
