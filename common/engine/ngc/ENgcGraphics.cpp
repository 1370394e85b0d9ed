/*
 * Supplies the engine's graphics manager with the console's own lists, contexts, textures, shaders
 * and surfaces, and forwards screen-wide state to the renderer. Init must bring up the engine part
 * and then the renderer before it creates the clear-depth shader and the shadow map. A shadow pass
 * runs from PrepareFrameBufferToRenderShadow, through the caller's drawing, to
 * CopyFrameBufferToShadowTexture. Censor rectangles queued during a frame are drawn and dropped in
 * EndFrame, ahead of the engine's own end of frame.
 */
#include "common/engine/ngc/ENgcGraphics.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcDL.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/engine/ngc/ENgcRenderSurface.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/gx/GX.h"

#include <new>

ENgcGraphics::~ENgcGraphics()
{
    // The global is cleared only if it still points here, so a manager installed since is left
    // alone.
    if (_pGfx == this) _pGfx = nullptr;
    // WideScreenChanged hands out the address of a member, which must not be used once this object
    // is gone.
    ENgcSetWideScreenSettings(nullptr);
}

void ENgcGraphics::WideScreenChanged()
{
    m_wideScreen.m_bWiiFullScreen = GetWiiWideScreen();
    m_wideScreen.m_WiiWideScreenXOffset = GetWiiWideScreenXOffset();
    m_wideScreen.m_WiiWideScreenXOffsetScaled = GetWiiWideScreenXOffsetScaled();
    ENgcSetWideScreenSettings(&m_wideScreen);
}

EDL* ENgcGraphics::AllocDL(RCMode) { return new ENgcDL; }

void ENgcGraphics::FreeDL(EDL* list, RCMode) { delete list; }

// A retained context is a new object for each call, and null when memory runs out. Any other mode
// gets the one function-local static, whose address is remembered so that FreeRC can tell it
// apart.
ERC* ENgcGraphics::AllocRC(RCMode mode)
{
    if (mode == RC_RETAINED) return new (std::nothrow) ENgcRC;
    static ENgcRC _ngcImmediateRC;
    m_pImmediateRC = &_ngcImmediateRC;
    return m_pImmediateRC;
}

void ENgcGraphics::FreeRC(ERC* rc, RCMode)
{
    // The immediate context has static storage and must never be deleted.
    if (rc != m_pImmediateRC) delete rc;
}

// A failure of the engine part or the renderer stops here with neither resource made. The shader
// and the shadow map do not affect the result, so their users must allow for null.
bool ENgcGraphics::Init()
{
    if (!EGraphics::Init()) return false;
    if (!_pNgcRend->Init(m_xScreen, m_yScreen)) return false;
    InitClearZShader();
    InitShadowSurface();
    return true;
}

void ENgcGraphics::InitClearZShader()
{
    if (m_pClearZShader) return;
    EShaderDef def;
    def.nRenderPasses = 1;
    def.sortOffset = 0;
    def.shaderFlags = 0;
    def.geometryModes = 0;
    // The pass array needs its one element, matching nRenderPasses, before a reference to it is
    // taken.
    def.rp.SetSize(1, 0);
    EShaderRenderPassDef& pass = def.rp[0];
    // Blending keeps the destination colour: only the depth is written.
    pass.blendSettings = 106;
    pass.blendFix = 0;
    pass.passFlags = 0x10;
    pass.alphaTestThreshold = 0.0f;
    pass.rasterModes = EShaderRenderPassDef::kRasterBlend;
    m_pClearZShader = CreateShader(def);
}

void ENgcGraphics::InitShadowSurface()
{
    if (m_shadowMapTexture) return;
    ETextureDef def;
    def.flags = ETextureDef::kSwizzled;
    def.xsize = kShadowMapWidth;
    def.ysize = kShadowMapHeight;
    def.name = "*ShadowMap*";
    // The map's texels are the one block the texture heap keeps for the whole run.
    const size_t before = TextureHeap()->GetBytesInUse();
    m_shadowMapTexture = CreateTexture(def);
    const size_t after = TextureHeap()->GetBytesInUse();
    // The block's size is taken as the growth in the heap's use: 1000 bytes before and 1500 after
    // records 500. If creating the texture evicted as much as it added there is no growth, and the
    // check also keeps the unsigned subtraction from wrapping.
    if (m_shadowMapTexture && after > before) OvHeap::NoteKeptForLife(TextureHeap(), "shadow map", after - before);
}

// The order matters: the clearing rectangle needs the full scissor, and the narrower one follows
// it. That one spans columns 1 to 638 and rows 1 to 526, so shadows drawn later cannot touch the
// black border. Without rc the clear is skipped, but the rest of the state is still set.
void ENgcGraphics::PrepareFrameBufferToRenderShadow(ERC* rc)
{
    if (_pNgcRend) _pNgcRend->SetViewport(0.0f, 0.0f, kShadowMapWidth, kShadowMapHeight);
    GXSetDither(GX_FALSE);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetScissor(0, 0, kShadowMapWidth, kShadowMapHeight);
    GXSetScissorBoxOffset(0, 0);
    if (rc) {
        rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
                 EVec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    }
    GXSetScissor(1, 1, kShadowMapWidth - 2, kShadowMapHeight - 2);
}

void ENgcGraphics::CopyFrameBufferToShadowTexture(ERC*)
{
    // The cast relies on AllocTexture making nothing but ENgcTexture objects.
    if (m_shadowMapTexture) static_cast<ENgcTexture*>(m_shadowMapTexture)->CopyFrameBufferIntoTexture();
}

void ENgcGraphics::ManagedShutdown()
{
    if (_pSched) static_cast<ENgcScheduler*>(_pSched)->Stop();
}

void ENgcGraphics::SetBackgroundColor(const EVec3& color, int alpha, bool clear)
{
    EGraphics::SetBackgroundColor(color, alpha, clear);
    if (_pNgcRend) _pNgcRend->SetClearColor(color, alpha, clear);
}

void ENgcGraphics::EndFrame()
{
    if (m_currentCensor > 0) {
        if (ERC* const rc = Open(RC_IMMEDIATE)) {
            DrawCensorRects(rc);
            Close(rc);
        }
    }
    // Also reached when no context could be opened, so undrawn rectangles do not carry over into
    // the next frame.
    m_currentCensor = 0;
    EGraphics::EndFrame();
}

void ENgcGraphics::DrawCensorRects(ERC* rc)
{
    // Only the console's own contexts can scramble; a manager that hands out
    // others (the engine's recording ones) has the boxes dropped.
    auto* const ngcRC = dynamic_cast<ENgcRC*>(rc);
    // A context of another type ends the loop at once, and the count is still reset below. The
    // second bound stops a count above the maximum from indexing past it.
    for (int i = 0; ngcRC && i < m_currentCensor && i < kMaxCensorRects; ++i) {
        const EVec3& ul = m_rgCensorUpperLeft[i];
        const EVec3& lr = m_rgCensorLowerRight[i];
        ngcRC->ScrambleRect(EVec2(ul.x, ul.y), EVec2(lr.x, lr.y), lr.z);
    }
    m_currentCensor = 0;
}

int ENgcGraphics::GetFrameRate() const { return _fps; }

void ENgcGraphics::DeselectTextures()
{
    EGraphics::DeselectTextures();
    if (_pNgcRend) {
        _pNgcRend->SetTexture(nullptr, 0);
        _pNgcRend->SetTexture(nullptr, 1);
    }
}

ETexture* ENgcGraphics::AllocTexture() { return new ENgcTexture; }

void ENgcGraphics::FreeTexture(ETexture* texture) { delete texture; }

EShader* ENgcGraphics::AllocShader() { return new ENgcShader; }

void ENgcGraphics::FreeShader(EShader* shader) { delete shader; }

ERenderSurface* ENgcGraphics::AllocRenderSurface() { return new (std::nothrow) ENgcRenderSurface; }

void ENgcGraphics::FreeRenderSurface(ERenderSurface* surface) { delete surface; }

void ENgcGraphics::Destroy(ERenderSurface* surface)
{
    // The subtextures are released while the surface still exists, before the engine's part
    // destroys it; the cast relies on AllocRenderSurface.
    if (surface) static_cast<ENgcRenderSurface*>(surface)->DestroySubtextures();
    EGraphics::Destroy(surface);
}

EMovie* ENgcGraphics::AllocMovie() { return new (std::nothrow) ENgcMovie; }

void ENgcGraphics::FreeMovie(EMovie* movie) { delete movie; }
