/*
 * Draws a texture as one screen-aligned rectangle, and uses that to put the previous frame back
 * over the whole screen. DrawPrevFrameBufferToScreen saves the cached state, has
 * SetDefaultRenderStates neutralise it, wraps the saved frame in a texture object and passes it to
 * CopyBufferToBufferScaled. That step describes the draw in the shared render-state cache, which
 * must be applied before the vertices are sent, and can copy the result out to memory.
 */
#include "common/engine/ngc/ENgcFrameEffects.h"

#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/engine/ngc/ENgcRenderer.h"

namespace {

constexpr int kTexGenCount = 6;

// The stage's colour and alpha are the texture's.
void TextureColourStage(ENgcRSTevStage& s)
{
    s.orderCoord = GX_TEXCOORD0;
    s.orderMap = GX_TEXMAP0;
    s.orderColor = GX_COLOR0A0;
    // The combiner computes d + (1 - c) * a + c * b, so with a and d zero and c one the texture
    // colour passes through unchanged; the rasterised colour named above takes no part.
    s.colorA = GX_CC_ZERO, s.colorB = GX_CC_TEXC, s.colorC = GX_CC_ONE, s.colorD = GX_CC_ZERO;
    s.colorOp = GX_TEV_ADD;
    s.colorBias = GX_TB_ZERO;
    s.colorScale = GX_CS_SCALE_1;
    s.colorClamp = GX_TRUE;
    s.colorOutReg = GX_TEVPREV;
    s.alphaA = GX_CA_ZERO, s.alphaB = GX_CA_TEXA, s.alphaC = GX_CA_ZERO, s.alphaD = GX_CA_ZERO;
    s.alphaOp = GX_TEV_ADD;
    s.alphaBias = GX_TB_ZERO;
    s.alphaScale = GX_CS_SCALE_1;
    s.alphaClamp = GX_TRUE;
    s.alphaOutReg = GX_TEVPREV;
}

}  // namespace

void SetDefaultRenderStates(ENgcRenderStateCache& cache, const GXRenderModeObj& mode)
{
    cache.SetViewport(0.0f, 0.0f, float(mode.fbWidth), float(mode.efbHeight), 0.0f, 1.0f);
    cache.SetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    // With the depth test and depth writes both off, the rectangle covers whatever was drawn
    // before and leaves the depth buffer as it was.
    cache.SetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    cache.alphaCompareMode.comp0 = GX_ALWAYS;
    cache.alphaCompareMode.ref0 = 0;
    cache.alphaCompareMode.op = GX_AOP_OR;
    cache.alphaCompareMode.comp1 = GX_ALWAYS;
    cache.alphaCompareMode.ref1 = 0;
    // Source times one plus destination times zero: the drawn pixel replaces the old one. The
    // cached logic op is handed back unchanged.
    cache.SetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, cache.blendMode.op);
    cache.geometryModes &= ~ENgcRenderer::kGeometryLit;
    for (const int channel : {int(GX_COLOR0), int(GX_ALPHA0)}) {
        cache.lightState.colorChannel[channel] = {GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE};
    }
    // The channels above were assigned directly in the cached state, so the change has to be
    // flagged by hand.
    cache.MarkLight(ENgcRSLightFlagMap[GX_COLOR0] | ENgcRSLightFlagMap[GX_ALPHA0]);
    // Each generated coordinate i takes texture coordinate i through the identity matrix, so the
    // coordinates sent with the vertices arrive unscaled.
    for (int i = 0; i < kTexGenCount; ++i) {
        cache.texGen[i] = {_GXTexCoordID(GX_TEXCOORD0 + i), GX_TG_MTX2x4, _GXTexGenSrc(GX_TG_TEX0 + i), GX_IDENTITY,
                           GX_FALSE, GX_PTIDENTITY, 0};
    }
    cache.currentMtx = GX_PNMTX5;
    cache.SetProjType(E_NGCRS_PROJRECT);
}

void CopyBufferToBufferScaled(void* dest, const GXTexObj* tex, int w, int h, int srcW, int srcH, const EVec4& rect,
                              ENgcRenderStateCache& cache, const EVec2& offset, const EVec2& scale)
{
    // rect: x0 in x, y0 in y, x1 in z, y1 in w.
    GXLoadTexObj(tex, GX_TEXMAP0);
    cache.tevState.nStages = 1;
    TextureColourStage(cache.tevState.stage[0]);
    cache.MarkTevStage(0);
    cache.texGens = 1;
    // The descriptor must match the vertex loop below: a direct position, then one direct texture
    // coordinate. An attribute left over from an earlier draw would make the processor misread the
    // stream.
    cache.ClearVtxDesc();
    cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
    cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    const bool viewportSaved = cache.SaveViewportState();
    const float width = float(w) * (rect.z - rect.x);
    const float height = float(h) * (rect.w - rect.y);
    cache.SetViewport(float(w + srcW) * rect.x, float(h + srcH) * rect.y, width, height, cache.viewport.nearz,
                      cache.viewport.farz);
    // Everything set in the cache so far has to reach the processor before GXBegin. The texture
    // cache is then invalidated, so texels recently rewritten in memory are fetched again.
    cache.Apply(false);
    GXInvalidateTexAll();
    // In strip order these four corners make two triangles over the unit square. Offset 0 and
    // scale 1 map the whole texture onto it; offset 0.5 and scale 0.5 would map only its last
    // quarter.
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
    for (const auto& c : corners) {
        GXPosition3f32(c[0], c[1], 0.0f);
        GXTexCoord2f32(offset.x + scale.x * c[0], offset.y + scale.y * c[1]);
    }
    // Waits for the processor to finish the rectangle, so a copy below reads completed pixels.
    GXDrawDone();
    if (dest) {
        // Left and top repeat the viewport's origin, cut to whole pixels, so the copy starts where
        // the rectangle was drawn.
        const auto left = uint16_t(float(w) * rect.x + float(srcW) * rect.x);
        const auto top = uint16_t(float(h) * rect.y + float(srcH) * rect.y);
        GXSetTexCopySrc(left, top, uint16_t(width), uint16_t(height));
        GXSetTexCopyDst(uint16_t(width), uint16_t(height), GX_TF_RGB565, GX_FALSE);
        // The frame buffer is not cleared by the copy, and the sync after it keeps later drawing
        // from overtaking it.
        GXCopyTex(dest, GX_FALSE);
        GXPixModeSync();
    }
    if (viewportSaved) cache.RestoreViewportState();
}

void DrawPrevFrameBufferToScreen()
{
    if (!_pNgcRend) return;
    int bufferWidth = 0, bufferHeight = 0;
    void* const previous = _pNgcRend->m_aaImpl.GetPreviousFrameBuffer(&bufferWidth, &bufferHeight);
    if (!previous || bufferWidth <= 0 || bufferHeight <= 0) return;
    ENgcRenderStateCache& cache = _pNgcRend->GetRenderStateCache();
    const GXRenderModeObj mode = _pNgcRend->GetCurrentRenderMode();
    // Restored only what was saved: a full stack must not pop another's state.
    const bool viewportSaved = cache.SaveViewportState();
    const bool saved = cache.SaveState();
    SetDefaultRenderStates(cache, mode);
    GXTexObj texture;
    GXInitTexObj(&texture, previous, uint16_t(bufferWidth), uint16_t(bufferHeight), GX_TF_RGB565, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    // Width and height come from the viewport that SetDefaultRenderStates has just set, so that
    // call must come first. For a 640 by 528 mode and a 320 by 264 buffer, the full rect gives a
    // 640 by 528 viewport at the origin and the texture is stretched to twice its size.
    CopyBufferToBufferScaled(nullptr, &texture, int(cache.viewport.width), int(cache.viewport.height), bufferWidth,
                             bufferHeight, EVec4(0.0f, 0.0f, 1.0f, 1.0f), cache, EVec2(0.0f), EVec2(1.0f));
    if (viewportSaved) cache.RestoreViewportState();
    if (saved) cache.RestoreState();
    // Set after the restores so that they cannot overwrite these values; as plain assignments they
    // need the flags below to be sent.
    cache.currentMtx = GX_PNMTX4;
    cache.projType = E_NGCRS_PROJNORMAL;
    cache.modified |= ENgcRenderStateCache::kModifiedAny | ENgcRenderStateCache::kProjection;
}
