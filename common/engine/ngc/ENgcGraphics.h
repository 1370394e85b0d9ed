// ENgcGraphics: the console's graphics manager, the object behind `_pGfx`,
// built with the console's static objects. Its start-up brings the renderer
// (and with it the video retrace) up after the engine's part, then makes the
// two device resources the console layer keeps for itself: the clear-depth
// shader and the shadow-map texture. Its textures
// and shaders live in the texture and shader managers' heaps, so a full heap
// evicts cached resources to make room for them. It keeps the run's one
// immediate render context.
#pragma once

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcWideScreenSettings.h"

class ENgcGraphics : public EGraphics {
public:
    ~ENgcGraphics() override;
    bool Init() override;
    // The scheduler's thread, started by Init, ends here.
    void ManagedShutdown() override;
    // Draws the frame's censor rectangles and forgets them, then ends the
    // frame.
    void EndFrame() override;
    ETexture* GetShadowMapTexture() override { return m_shadowMapTexture; }
    // Init makes it; graphics a test set up without starting them make it
    // here. Made once.
    void InitShadowSurface();
    // The whole frame buffer at the pixel format the shadows need, cleared
    // to opaque black through rc, then scissored to leave its outermost
    // rows and columns alone.
    void PrepareFrameBufferToRenderShadow(ERC* rc);
    // The frame buffer into the shadow map; rc is not used.
    void CopyFrameBufferToShadowTexture(ERC* rc);
    EShader* GetClearZShader() const { return m_pClearZShader; }
    // The engine's record, then the renderer's copy clear.
    void SetBackgroundColor(const EVec3& color, int alpha, bool clear) override;
    // Each queued censor rectangle scrambled through rc at its lower-right
    // corner's depth; then none is queued.
    void DrawCensorRects(ERC* rc) override;
    // Until the renderer walks lists, the empty selection also goes to the
    // renderer directly, as the executed list's would.
    void DeselectTextures() override;
    // The surface's texture goes first.
    void Destroy(ERenderSurface* surface) override;
    using EGraphics::Destroy;
    // The console keeps no screenshots: the host's frames come from the
    // video's frame sink instead.
    void GetScreenShot(const char*) override {}

    // The console's lists, from the engine's list pool; the mode is not read.
    EDL* AllocDL(RCMode mode) override;
    void FreeDL(EDL* list, RCMode mode) override;
    // One immediate context serves the whole run, made on first use;
    // retained contexts are made and deleted each time.
    ERC* AllocRC(RCMode mode) override;
    void FreeRC(ERC* rc, RCMode mode) override;

protected:
    ETexture* AllocTexture() override;
    void FreeTexture(ETexture* texture) override;
    EShader* AllocShader() override;
    void FreeShader(EShader* shader) override;
    ERenderSurface* AllocRenderSurface() override;
    void FreeRenderSurface(ERenderSurface* surface) override;
    // The movie stand-in until the console's movie player joins.
    EMovie* AllocMovie() override;
    void FreeMovie(EMovie* movie) override;
    // The renderer's count.
    int GetFrameRate() const override;
    // The render-state cache's orthographic projections follow this
    // manager's wide-screen state from the first change on.
    void WideScreenChanged() override;

private:
    static constexpr uint16_t kShadowMapWidth = 640;
    static constexpr uint16_t kShadowMapHeight = 528;

    // Made once: a later start-up keeps it.
    void InitClearZShader();

    ERC* m_pImmediateRC = nullptr;
    EShader* m_pClearZShader = nullptr;
    ETexture* m_shadowMapTexture = nullptr;
    ENgcWideScreenSettings m_wideScreen;
};
