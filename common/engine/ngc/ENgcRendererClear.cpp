// The renderer's rectangle clear and copy-clear colour: a clear is one quad
// of the colour at the far depth drawn over the whole video window's
// viewport, its state pushed and popped around it so that only the
// projection and current matrix are left changed.
#include "common/base/core/Numeric.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "platform/gx/GX.h"

#include <algorithm>

namespace {

// The clamp comes before the narrowing to a byte: a component of 2.0 scales to 510, which would
// wrap to 254 but is held at 255, and a negative one becomes 0.
uint8_t ClearColourByte(float c) { return uint8_t(std::clamp(ConsoleFloatToS32(c * 255.0f), 0, 255)); }

void UnlitVertexColourChannel(ENgcRSColorChannelState& ch)
{
    ch = {GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE};
}

// Stage 0 passes the rasterised colour and alpha through.
void RasterisedColourStage(ENgcRSTevStage& s)
{
    s.orderCoord = GX_TEXCOORD_NULL;
    s.orderMap = GX_TEXMAP_NULL;
    s.orderColor = GX_COLOR0A0;
    // The stage computes d plus a blend of a and b by c, so with a, b and c at zero the result is
    // d alone.
    s.colorA = s.colorB = s.colorC = GX_CC_ZERO;
    s.colorD = GX_CC_RASC;
    s.colorOp = GX_TEV_ADD;
    s.colorBias = GX_TB_ZERO;
    s.colorScale = GX_CS_SCALE_1;
    s.colorClamp = GX_TRUE;
    s.colorOutReg = GX_TEVPREV;
    s.alphaA = s.alphaB = s.alphaC = GX_CA_ZERO;
    s.alphaD = GX_CA_RASA;
    s.alphaOp = GX_TEV_ADD;
    s.alphaBias = GX_TB_ZERO;
    s.alphaScale = GX_CS_SCALE_1;
    s.alphaClamp = GX_TRUE;
    s.alphaOutReg = GX_TEVPREV;
}

}  // namespace

// Returns early when lighting is already off, leaving m_isLightSetupNeeded as it was.
void ENgcRenderer::SetLightingOff()
{
    if (!(gNGCRenderStateCache.geometryModes & kGeometryLit)) return;
    gNGCRenderStateCache.geometryModes &= ~kGeometryLit;
    m_isLightSetupNeeded = true;
}

// Rewrites the caller's rect in place from pixels to fractions of the video size: with a width of
// 640, an x of 320 becomes 0.5. A mode without a size returns before anything is changed.
void ENgcRenderer::ClearRect(EVec4& rect, EVec4& color)
{
    const float viWidth = m_renderMode.viWidth;
    const float viHeight = m_renderMode.viHeight;
    if (viWidth <= 0.0f || viHeight <= 0.0f) return;
    rect.x /= viWidth;
    rect.z /= viWidth;
    rect.y /= viHeight;
    rect.w /= viHeight;
    const uint8_t c[4] = {ClearColourByte(color.x), ClearColourByte(color.y), ClearColourByte(color.z),
                          ClearColourByte(color.w)};
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    // Restored only what was saved: a full stack must not pop another's state.
    const bool viewportSaved = cache.SaveViewportState();
    const bool saved = cache.SaveState();
    cache.SetViewport(0.0f, 0.0f, viWidth, viHeight, 0.0f, 1.0f);
    cache.SetScissor(0, 0, m_renderMode.viWidth, m_renderMode.viHeight);
    cache.SetZMode(GX_FALSE, GX_ALWAYS, GX_TRUE);
    // Both comparisons pass whatever the alpha, so a clear colour with zero alpha still draws. The
    // fields are written directly, hence the Mark that follows.
    cache.alphaCompareMode.comp0 = GX_ALWAYS;
    cache.alphaCompareMode.ref0 = 0;
    cache.alphaCompareMode.op = GX_AOP_OR;
    cache.alphaCompareMode.comp1 = GX_ALWAYS;
    cache.alphaCompareMode.ref1 = 0;
    cache.Mark(ENgcRenderStateCache::kRaster);
    SetLightingOff();
    // Set here as well because SetLightingOff skips it when already unlit, yet the channels are
    // overwritten below.
    m_isLightSetupNeeded = true;
    UnlitVertexColourChannel(cache.lightState.colorChannel[GX_COLOR0]);
    UnlitVertexColourChannel(cache.lightState.colorChannel[GX_ALPHA0]);
    cache.MarkLight(ENgcRSLightFlagMap[GX_COLOR0] | ENgcRSLightFlagMap[GX_ALPHA0]);
    cache.tevState.nStages = 1;
    RasterisedColourStage(cache.tevState.stage[0]);
    cache.MarkTevStage(0);
    cache.texGens = 0;
    cache.SetProjType(E_NGCRS_PROJRECT);
    cache.currentMtx = GX_PNMTX5;
    // The vertex loop must send exactly what is described here: a direct position, then a direct
    // colour.
    cache.ClearVtxDesc();
    cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
    cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    cache.Apply(false);
    const float z = cache.viewport.farz;
    // Corners run round the edge of the rectangle; a crosswise order would make the quad fold over
    // itself.
    const float corners[4][2] = {{rect.x, rect.y}, {rect.x, rect.w}, {rect.z, rect.w}, {rect.z, rect.y}};
    GXBegin(GX_QUADS, GX_VTXFMT2, 4);
    for (const auto& corner : corners) {
        GXPosition3f32(corner[0], corner[1], z);
        GXColor4u8(c[0], c[1], c[2], c[3]);
    }
    if (viewportSaved) cache.RestoreViewportState();
    if (saved) cache.RestoreState();
    // Done after the restores, so these two values hold whatever the saved state contained.
    cache.SetProjType(E_NGCRS_PROJNORMAL);
    cache.currentMtx = GX_PNMTX4;
}
