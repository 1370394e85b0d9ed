// The renderer's movie command: the movie's current frame drawn from its
// luminance and chrominance planes, which four texture-environment stages
// turn into colour, over the pixel projection with lighting, blending and
// depth writes off. Nothing is drawn while the drive reports an error. The
// stages, channels and generators it sets stay in the cache; the whole
// cache is re-sent at the next Apply.
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/GX.h"

bool bPausedDueToDiskError = false;

namespace {

constexpr uint32_t kMovieGeometryModes = 0x180;
constexpr uint32_t kMovieRasterModes = 0x10;
constexpr int kMovieStages = 4;
constexpr uint8_t kMovieTexGens = 2;

// The drive's report decides the pause: no disc, cover open, wrong disc or
// retry set it; idle and pausing leave it; anything else, values outside
// the known ones included, clears it.
void UpdateDiscPause(int32_t status)
{
    switch (status) {
    case 4: case 5: case 6: case 11: bPausedDueToDiskError = true; break;
    case 0: case 8: break;
    default: bPausedDueToDiskError = false; break;
    }
}

// Konstant colours and register 2 carry the colour conversion's weights and
// offsets: red = Y + 2(179V/255 - 90), green = Y + 135 - 88U/255 - 182V/255
// (in the alpha lane), blue = Y + 2(226U/255 - 114).
void SendConversionConstants()
{
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_K1_A);
    GXSetTevKColorSel(GX_TEVSTAGE3, GX_TEV_KCSEL_K2);
    GXSetTevColorS10(GX_TEVREG2, GXColorS10{-90, 0, -114, 135});
    GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 226, 88});
    GXSetTevKColor(GX_KCOLOR1, GXColor{179, 0, 0, 182});
    GXSetTevKColor(GX_KCOLOR2, GXColor{255, 0, 255, 128});
    GXInvalidateTexAll();
}

struct MovieStage {
    _GXTexCoordID coord;
    _GXTexMapID map;
    _GXTevColorArg color[4];
    _GXTevOp colorOp;
    _GXTevScale colorScale;
    uint8_t colorClamp;
    _GXTevAlphaArg alpha[4];
    _GXTevOp alphaOp;
    uint8_t alphaClamp;
};

// Stages 0 and 1 weigh the chrominance planes, stage 2 adds the luminance,
// stage 3 takes green from the alpha lane.
constexpr MovieStage kMovieStageTable[kMovieStages] = {
    {GX_TEXCOORD1, GX_TEXMAP1, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_C2}, GX_TEV_ADD, GX_CS_SCALE_1, GX_FALSE,
     {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_A2}, GX_TEV_SUB, GX_FALSE},
    {GX_TEXCOORD1, GX_TEXMAP2, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV}, GX_TEV_ADD, GX_CS_SCALE_2, GX_FALSE,
     {GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV}, GX_TEV_SUB, GX_FALSE},
    {GX_TEXCOORD0, GX_TEXMAP0, {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_CPREV}, GX_TEV_ADD, GX_CS_SCALE_1, GX_TRUE,
     {GX_CA_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV}, GX_TEV_ADD, GX_TRUE},
    {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, {GX_CC_APREV, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO}, GX_TEV_ADD, GX_CS_SCALE_1,
     GX_TRUE, {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO}, GX_TEV_ADD, GX_TRUE},
};

void SetMovieStages(ENgcRenderStateCache& cache)
{
    cache.tevState.nStages = kMovieStages;
    for (int i = 0; i < kMovieStages; ++i) {
        const MovieStage& m = kMovieStageTable[i];
        ENgcRSTevStage& s = cache.tevState.stage[i];
        s.orderCoord = m.coord;
        s.orderMap = m.map;
        s.orderColor = GX_COLOR_NULL;
        s.colorA = m.color[0], s.colorB = m.color[1], s.colorC = m.color[2], s.colorD = m.color[3];
        s.colorOp = m.colorOp;
        s.colorBias = GX_TB_ZERO;
        s.colorScale = m.colorScale;
        s.colorClamp = m.colorClamp;
        s.colorOutReg = GX_TEVPREV;
        s.alphaA = m.alpha[0], s.alphaB = m.alpha[1], s.alphaC = m.alpha[2], s.alphaD = m.alpha[3];
        s.alphaOp = m.alphaOp;
        s.alphaBias = GX_TB_ZERO;
        s.alphaScale = GX_CS_SCALE_1;
        s.alphaClamp = m.alphaClamp;
        s.alphaOutReg = GX_TEVPREV;
        s.rasSwapIndex = GX_TEV_SWAP0;
        s.texSwapIndex = GX_TEV_SWAP0;
        cache.MarkTevStage(i);
    }
    cache.tevModified |= ENgcRenderStateCache::kTevSwap;
}

// Screen-sized viewport and scissor, unlit, unblended, depth compared
// always and not written, every colour channel off; two generators pass
// texture coordinate 0 through; position and coordinate 0 sent direct.
void SetMovieState(ENgcRenderStateCache& cache, const GXRenderModeObj& mode)
{
    cache.geometryModes = kMovieGeometryModes;
    cache.SetRasterModes(kMovieRasterModes);
    cache.SetViewport(0.0f, 0.0f, mode.fbWidth, mode.efbHeight, 0.0f, 1.0f);
    cache.SetScissor(0, 0, mode.fbWidth, mode.efbHeight);
    cache.SetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
    cache.SetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    cache.alphaCompareMode = {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, GX_TRUE};
    for (int j = 0; j < 4; ++j) {
        cache.lightState.colorChannel[j] = {GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE};
        cache.MarkLight(ENgcRSLightFlagMap[j]);
    }
    SetMovieStages(cache);
    cache.texGens = kMovieTexGens;
    for (int i = 0; i < kMovieTexGens; ++i) {
        cache.texGen[i] = {_GXTexCoordID(GX_TEXCOORD0 + i), GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE,
                           GX_PTIDENTITY, 0};
    }
    cache.ClearVtxDesc();
    cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
    cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

}  // namespace

void ENgcRenderer::MovieFrame(const EDLEntry* e)
{
    UpdateDiscPause(DVDGetDriveStatus());
    // The console's graphics manager makes every movie an ENgcMovie.
    ENgcMovie* const movie = static_cast<ENgcMovie*>(e->GetPtr<EMovie*>());
    if (bPausedDueToDiskError || !movie) return;
    if (ENgcTexture* const bound = m_pCurrentTextures[0]) bound->Unlock();
    SendConversionConstants();
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    cache.SetProjType(E_NGCRS_PROJSCREEN);
    cache.currentMtx = GX_PNMTX5;
    SetOrthoProjectionMode(true);
    const bool saved = cache.SaveState();
    const bool viewportSaved = cache.SaveViewportState();
    SetMovieState(cache, m_renderMode);
    cache.Apply(false);
    GXSetAlphaUpdate(GX_FALSE);
    GXSetNumChans(0);
    movie->GetNextFrame();
    cache.texGens = 1;
    if (viewportSaved) cache.RestoreViewportState();
    if (saved) cache.RestoreState();
    cache.SetProjType(E_NGCRS_PROJNORMAL);
    cache.currentMtx = GX_PNMTX4;
    // The stages and set-up flags are left as they are: only a later state
    // command has the draw set-up rebuild them, as on the console.
    cache.Invalidate();
    GXSetAlphaUpdate(GX_TRUE);
    GXSetNumChans(1);
    if (ENgcTexture* const bound = m_pCurrentTextures[0]) {
        bound->Select(0, 0);
        bound->Lock();
    }
    SetOrthoProjectionMode(false);
}
