/*
 * Builds the texture-environment program stage by stage in the render-state cache. Each program
 * opens with the lit vertex colour, then adds the texture stages of one or two passes, optionally
 * a stage combining the passes and one scaling by a konstant colour, and finally sets the
 * frame-buffer blend and the texture coordinates. The helpers share a running stage number s and
 * map number t, which they advance as they use them, so the order of calls is the order of the
 * stages. The blend set-up edits the last stage and therefore has to follow all the others.
 */
#include "common/engine/ngc/NGCRendererTevImpl.h"

#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/gx/GX.h"

#include <algorithm>

ENgcRendererTweaks gNgcRendererTweaks;

namespace {

constexpr uint32_t kRasterBlend = ENgcRenderStateCache::kRasterBlend;
// Pass i reads texture coordinate i and post-transform matrix i, so this also bounds those
// numbers.
constexpr int kMaxPasses = 2;

// Blend codes: (A - B) x C + D, two bits each from bit 0.
enum BlendCode : int {
    // As an example of the packing, 68 is 0 + 1 x 4 + 0 x 16 + 1 x 64, so its fields A, B, C and D
    // are 0, 1, 0 and 1.
    kCodeOpaque = 0,
    kCodeFixedLerp = 33,
    kCodeAlphaLerp = 68,
    kCodeAlphaAdd = 72,
    kCodeDstAlphaLerp = 84,
    kCodeDstAlphaAdd = 88,
    kCodeFixedSub = 98,
    kCodeFixedLerpDst = 100,
    kCodeFixedAdd = 104,
    // 256 lies above the eight bits that the four fields fill, so no packed code can equal it.
    kCodeAdd = 256,  // made here, never by a material: source plus destination
};

// In all four codes A equals B, which makes the product vanish, and D is 0. They differ only in
// fields that no longer matter: 26 is A 2, B 2, C 1, D 0.
bool IsOpaqueCode(int code) { return code == 0 || code == 10 || code == 26 || code == 42; }

// These codes take their factor from a pass's blendFix, so AddPassCombine has to send konstant 0
// before its stage can read it.
bool UsesFixedKonstant(int code)
{
    return code == kCodeFixedLerp || code == kCodeFixedSub || code == kCodeFixedLerpDst || code == kCodeFixedAdd;
}

// The fraction is cut off, not rounded: 0.5 gives 127.5 and so 127. Values outside 0 to 1 end at 0
// or 255.
uint8_t ToAlphaByte(float fixedAlpha) { return uint8_t(std::clamp(int32_t(255.0f * fixedAlpha), 0, 255)); }

// A stage computes d plus or minus ((1 - c) x a + c x b), with op choosing the sign.
struct CombineInputs {
    _GXTevColorArg a, b, c, d;
    _GXTevOp op;
};

// The pass-combine colour inputs; a code outside the table combines as the
// opaque one, reading the previous stage.
CombineInputs CombineFor(int code)
{
    // C1 and A1 are pass 0's result, parked in register 1, and CPREV and APREV are pass 1's. Code
    // 68 thus gives pass 0 x (1 - alpha of pass 1) + pass 1 x alpha of pass 1, and code 72 adds
    // the weighted pass 1 to an unweighted pass 0.
    switch (code) {
    case kCodeFixedLerp: return {GX_CC_CPREV, GX_CC_C1, GX_CC_KONST, GX_CC_ZERO, GX_TEV_ADD};
    case kCodeAlphaLerp: return {GX_CC_C1, GX_CC_CPREV, GX_CC_APREV, GX_CC_ZERO, GX_TEV_ADD};
    case kCodeAlphaAdd: return {GX_CC_ZERO, GX_CC_CPREV, GX_CC_APREV, GX_CC_C1, GX_TEV_ADD};
    case kCodeDstAlphaLerp: return {GX_CC_C1, GX_CC_CPREV, GX_CC_A1, GX_CC_ZERO, GX_TEV_ADD};
    case kCodeDstAlphaAdd: return {GX_CC_ZERO, GX_CC_CPREV, GX_CC_A1, GX_CC_C1, GX_TEV_ADD};
    case kCodeFixedSub: return {GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_C1, GX_TEV_SUB};
    case kCodeFixedLerpDst: return {GX_CC_C1, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO, GX_TEV_ADD};
    case kCodeFixedAdd: return {GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_C1, GX_TEV_ADD};
    default: return {GX_CC_ZERO, GX_CC_ONE, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_ADD};
    }
}

struct BlendRow {
    _GXBlendFactor src, dst;
    bool blends;
};

// When both passes were combined in the stages, codes 68 and 72 use a source factor of one, so the
// source is not weighted by alpha again here. A single pass still needs the source-alpha factor.
BlendRow BlendFor(int code, bool bothPasses)
{
    if (IsOpaqueCode(code)) return {GX_BL_ONE, GX_BL_ZERO, false};
    switch (code) {
    case 1: return {GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, true};
    case 41:
    case 70: return bothPasses ? BlendRow{GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true}
                               : BlendRow{GX_BL_ZERO, GX_BL_INVSRCALPHA, true};
    case kCodeAlphaLerp: return bothPasses ? BlendRow{GX_BL_ONE, GX_BL_INVSRCALPHA, true}
                                           : BlendRow{GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true};
    case kCodeAlphaAdd: return bothPasses ? BlendRow{GX_BL_ONE, GX_BL_INVSRCALPHA, true}
                                          : BlendRow{GX_BL_SRCALPHA, GX_BL_ONE, true};
    case kCodeDstAlphaLerp: return {GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, true};
    case kCodeDstAlphaAdd: return {GX_BL_DSTALPHA, GX_BL_ONE, true};
    case kCodeFixedSub: return {GX_BL_SRCALPHA, GX_BL_ONE, true};
    case kCodeFixedLerpDst: return {GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true};
    case kCodeFixedAdd: return {GX_BL_SRCALPHA, GX_BL_ONE, true};
    case kCodeAdd: return {GX_BL_ONE, GX_BL_ONE, true};
    // Codes not listed keep the destination as it is, and blends stays false so that they don't
    // switch blending on.
    default: return {GX_BL_ZERO, GX_BL_ONE, false};
    }
}

}  // namespace

// Gives stage s its inputs' neutral state: everything reads zero, adds, clamps and writes to the
// previous-stage register. Callers then set only what differs. The swap indices are not reset
// here, so a stage that depends on them must write them and pass true to EndStage.
ENgcRSTevStage& NGCRendererTevImpl::BeginStage(int s, _GXTexCoordID coord, _GXTexMapID map, _GXChannelID channel)
{
    ENgcRSTevStage& st = renderStateCache.tevState.stage[s];
    st.orderCoord = coord;
    st.orderMap = map;
    st.orderColor = channel;
    st.colorA = st.colorB = st.colorC = st.colorD = GX_CC_ZERO;
    st.alphaA = st.alphaB = st.alphaC = st.alphaD = GX_CA_ZERO;
    st.colorOp = st.alphaOp = GX_TEV_ADD;
    st.colorBias = st.alphaBias = GX_TB_ZERO;
    st.colorScale = st.alphaScale = GX_CS_SCALE_1;
    st.colorClamp = st.alphaClamp = 1;
    st.colorOutReg = st.alphaOutReg = GX_TEVPREV;
    return st;
}

void NGCRendererTevImpl::EndStage(int s, bool swapWritten)
{
    // Swap selections carry a mark of their own besides the stage's, so a changed index without
    // this flag would not be reported to the cache.
    if (swapWritten) renderStateCache.tevModified |= ENgcRenderStateCache::kTevSwap;
    renderStateCache.MarkTevStage(s);
}

void NGCRendererTevImpl::AddLitColour(int& s)
{
    // The tweak, the renderer's flag and the geometry mode must all agree; otherwise the plain lit
    // colour is passed on.
    if (gNgcRendererTweaks.UseWiiVertexIntensity() && m_usesVertexIntensity &&
        (renderStateCache.geometryModes & kGeometryVertexIntensity)) {
        SetupTEVStageVertexIntensity(s);
        return;
    }
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    st.colorD = GX_CC_RASC;
    st.alphaD = GX_CA_RASA;
    EndStage(s++, false);
}

void NGCRendererTevImpl::SetupTEVStageVertexIntensity(int& tevStageIdInt)
{
    const int s = tevStageIdInt;
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // Colour becomes raster colour x raster alpha x 2, so an alpha near 128 leaves the colour
    // about unchanged and 255 doubles it, up to the clamp. Since the alpha is spent as brightness,
    // the stage outputs a constant alpha of 1 instead.
    st.colorB = GX_CC_RASC;
    st.colorC = GX_CC_RASA;
    st.colorScale = GX_CS_SCALE_2;
    st.alphaD = GX_CA_KONST;
    GXSetTevKAlphaSel(_GXTevStageID(s), GX_TEV_KASEL_1);
    EndStage(s, false);
    ++tevStageIdInt;
}

// Copies the previous stage unchanged. It gives an untextured pass a stage of its own, which
// UpdateTEVStages can redirect to register 1 without touching the lit-colour stage.
void NGCRendererTevImpl::AddPassThrough(int& s)
{
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    st.colorD = GX_CC_CPREV;
    st.alphaD = GX_CA_APREV;
    st.rasSwapIndex = st.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
}

void NGCRendererTevImpl::AddTexture(int& s, int& t, int coord, int combine)
{
    ENgcRSTevStage& st =
        BeginStage(s, _GXTexCoordID(coord), _GXTexMapID(t), combine == 0 ? GX_COLOR0A0 : GX_COLOR_NULL);
    // Combine 0 multiplies the texture by the previous register, which still holds the lit colour
    // for pass 1 as well, because pass 0's result is sent to register 1. Other values let the
    // texture replace the lit colour.
    if (combine == 0) {
        st.colorB = GX_CC_CPREV, st.colorC = GX_CC_TEXC;
        st.alphaB = GX_CA_APREV, st.alphaC = GX_CA_TEXA;
    } else {
        st.colorD = GX_CC_TEXC;
        st.alphaD = GX_CA_TEXA;
    }
    st.rasSwapIndex = st.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
    ++t;
}

void NGCRendererTevImpl::AddShadowTexture(int& s, int& t)
{
    // Coordinate 0 is the one that SetShadowTextureBlendAndGenerator generates, so the two must
    // stay in step.
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD0, _GXTexMapID(t), GX_COLOR_NULL);
    st.colorD = GX_CC_TEXC;
    st.alphaD = GX_CA_TEXA;
    st.rasSwapIndex = st.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
    ++t;
}

// Only the two-palette branch uses outputRegister; the other two leave their result in the
// previous-stage register.
void NGCRendererTevImpl::AddPass(int pass, int& s, int& t, int coord, _GXTevRegID outputRegister)
{
    ENgcTexture* const texture = m_pCurrentTextures[pass];
    if (!texture || InShadowGeometry()) {
        AddPassThrough(s);
    } else if (texture->GetTEVStageCount() == 1) {
        AddTexture(s, t, coord, Pass(pass).combine);
    } else {
        Setup2TEVStageTexture(pass, s, coord, t, outputRegister);
    }
}

// Uses three stages and two maps, and both counters are advanced to match. The partial colour is
// gathered in register 2, so the lit colour in the previous register survives until the last
// stage. The konstant masks are the same for either pass, so two such textures can share them in
// one program.
void NGCRendererTevImpl::Setup2TEVStageTexture(int pass, int& tevStageIdInt, int texcoord, int& texmap,
                                               _GXTevRegID outputRegister)
{
    int& s = tevStageIdInt;
    // Red and green from the first palette: its swap reads red, alpha, alpha.
    GXSetTevKColor(GX_KCOLOR1, {255, 255, 0, 0});
    GXSetTevKColorSel(_GXTevStageID(s), GX_TEV_KCSEL_K1);
    GXSetTevKAlphaSel(_GXTevStageID(s), GX_TEV_KASEL_K1_A);
    ENgcRSTevStage& first = BeginStage(s, _GXTexCoordID(texcoord), _GXTexMapID(texmap), GX_COLOR_NULL);
    // The mask keeps two channels: a swapped texel of 200, 90, 90 becomes 200, 90, 0. The alpha
    // inputs stay zero, because alpha comes from the second map.
    first.colorB = GX_CC_TEXC, first.colorC = GX_CC_KONST;
    first.colorOutReg = first.alphaOutReg = GX_TEVREG2;
    first.rasSwapIndex = GX_TEV_SWAP0, first.texSwapIndex = GX_TEV_SWAP1;
    EndStage(s++, true);
    ++texmap;

    // Blue and alpha from the second, added to the first.
    GXSetTevKColor(GX_KCOLOR2, {0, 0, 255, 255});
    GXSetTevKColorSel(_GXTevStageID(s), GX_TEV_KCSEL_K2);
    GXSetTevKAlphaSel(_GXTevStageID(s), GX_TEV_KASEL_K2_A);
    ENgcRSTevStage& second = BeginStage(s, _GXTexCoordID(texcoord), _GXTexMapID(texmap), GX_COLOR_NULL);
    // Adding register 2 completes the colour: a texel whose blue is 40 turns 200, 90, 0 into 200,
    // 90, 40.
    second.colorB = GX_CC_TEXC, second.colorC = GX_CC_KONST, second.colorD = GX_CC_C2;
    // With input C at zero the stage outputs input A, so the texture's alpha passes whole.
    second.alphaA = GX_CA_TEXA;
    second.colorOutReg = second.alphaOutReg = GX_TEVREG2;
    second.rasSwapIndex = GX_TEV_SWAP0, second.texSwapIndex = GX_TEV_SWAP2;
    EndStage(s++, true);
    ++texmap;

    // The same choice as in AddTexture, with the rebuilt texel in register 2 standing in for the
    // texture.
    const bool modulate = Pass(pass).combine == 0;
    ENgcRSTevStage& out =
        BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, modulate ? GX_COLOR0A0 : GX_COLOR_NULL);
    if (modulate) {
        out.colorB = GX_CC_CPREV, out.colorC = GX_CC_C2;
        out.alphaB = GX_CA_APREV, out.alphaC = GX_CA_A2;
    } else {
        out.colorD = GX_CC_C2;
        out.alphaD = GX_CA_A2;
    }
    out.colorOutReg = out.alphaOutReg = outputRegister;
    out.rasSwapIndex = out.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
}

// Konstant 0 carries both passes' fixed values: F of the second in blue, of
// the first in alpha.
void NGCRendererTevImpl::SendPassFixes() const
{
    // AddPassCombine selects the blue part and SetupFinalBlendMode the alpha part. Sending both
    // values each time means neither call spoils the other's.
    GXSetTevKColor(GX_KCOLOR0, {0, 0, Pass(1).blendFix, Pass(0).blendFix});
}

void NGCRendererTevImpl::AddPassCombine(int& s)
{
    const EShaderRenderPassDef& second = Pass(1);
    // A second pass that doesn't ask for blending counts as opaque and replaces pass 0's colour.
    const int code = (second.rasterModes & kRasterBlend) ? second.blendSettings : 0;
    if (UsesFixedKonstant(code)) {
        SendPassFixes();
        GXSetTevKColorSel(_GXTevStageID(s), GX_TEV_KCSEL_K0_B);
    }
    const CombineInputs in = CombineFor(code);
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    st.colorA = in.a, st.colorB = in.b, st.colorC = in.c, st.colorD = in.d;
    st.colorOp = in.op;
    // Pass 0's alpha, not pass 1's, goes on to the frame-buffer blend, because the final blend
    // code is derived from pass 0.
    st.alphaD = GX_CA_A1;
    st.rasSwapIndex = st.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
}

// Multiplies the result so far by a constant colour and alpha. It has konstant 3 to itself, since
// 0 holds the passes' fixed values and 1 and 2 the palette masks; all of them are sent at once and
// must hold for the whole program.
void NGCRendererTevImpl::AddKonstantColour(int& s, GXColor colour)
{
    GXSetTevKColor(GX_KCOLOR3, colour);
    GXSetTevKColorSel(_GXTevStageID(s), GX_TEV_KCSEL_K3);
    GXSetTevKAlphaSel(_GXTevStageID(s), GX_TEV_KASEL_K3_A);
    ENgcRSTevStage& st = BeginStage(s, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    st.colorB = GX_CC_KONST, st.colorC = GX_CC_CPREV;
    st.alphaB = GX_CA_KONST, st.alphaC = GX_CA_APREV;
    st.rasSwapIndex = st.texSwapIndex = GX_TEV_SWAP0;
    EndStage(s++, true);
}

// Handles a first pass that adds no colour of its own, followed by a pass weighted by the first
// one's alpha or by a fixed value. It edits stage s - 1, so it must run while that is still pass
// 0's last stage.
int NGCRendererTevImpl::ConvertFirstCode(int first, int second, int s)
{
    const bool darkens = first == 41 || first == 70;
    // These three have A equal to B and D 1, so alone they leave the destination as it is, which
    // is what BlendFor's default row does.
    const bool adds = first == 74 || first == 90 || first == 106;
    const bool secondMatches = second == kCodeDstAlphaLerp || second == kCodeDstAlphaAdd || second == kCodeFixedAdd;
    if (!(darkens || adds) || !secondMatches) return first;
    if (s > 0) {
        ENgcRSTevStage& last = renderStateCache.tevState.stage[s - 1];
        // Only the colour is blackened; the alpha stays, because the second pass is weighted by
        // it. For 74 followed by 88 the combine gives 0 + pass 1 x alpha of pass 0, and the
        // returned code adds that to the frame buffer.
        last.colorA = last.colorB = last.colorC = last.colorD = GX_CC_ZERO;
        renderStateCache.MarkTevStage(s - 1);
    }
    if (darkens) return first;
    // For 84 the combine has already weighted pass 1 by pass 0's alpha, so the lerp only has to
    // fade the destination by the rest. The other two codes are plain additions.
    return second == kCodeDstAlphaLerp ? int(kCodeAlphaLerp) : int(kCodeAdd);
}

void NGCRendererTevImpl::SetShadowTextureBlendAndGenerator()
{
    // Subtract mode takes the stage result from the destination and ignores the blend factors: 200
    // under a shadow texel of 60 becomes 140.
    renderStateCache.blendMode = {GX_BM_SUBTRACT, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR};
    renderStateCache.Mark(kMarkRaster);
    renderStateCache.texGens = 1;
    GXTexCoordGen& gen = renderStateCache.texGen[0];
    // The coordinate is the vertex position put through texture matrix 0, which has to be loaded
    // elsewhere before the draw.
    gen = {GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0, 1, GX_PTIDENTITY, 0};
}

// The lit colour comes first because the passes multiply by it, and the konstant stage last so
// that it scales the combined result. The longest program is 1 + 3 + 3 + 1 + 1 = 9 stages, for two
// two-palette textures with a combine and a konstant.
void NGCRendererTevImpl::UpdateTEVStages(int passCount, float fixedAlpha, unsigned int overrideColor,
                                         bool useShadowTexture)
{
    // The renderer keeps two passes; more are drawn as two.
    passCount = std::min(passCount, kMaxPasses);
    int s = 0;
    int t = 0;
    int u = 0;
    const bool shadow = InShadowGeometry();
    AddLitColour(s);
    if (useShadowTexture) {
        AddShadowTexture(s, t);
        // A shadow texture replaces the material, so the second pass is dropped too.
        passCount = 1;
    } else {
        AddPass(0, s, t, 0, GX_TEVPREV);
    }
    u = 1;

    int first = Pass(0).blendSettings;
    // The second definition is read even for a single pass, so the array must hold two entries.
    const int second = Pass(1).blendSettings;
    if (!shadow) {
        if (!(renderStateCache.rasterModes & kRasterBlend)) {
            first = 0;
        } else if (passCount > 1 && !gNgcRendererTweaks.UseNewShaderSystem()) {
            first = ConvertFirstCode(first, second, s);
        }
        // An opaque draw would ignore its alpha, so a fade turns blending on and uses the alpha
        // lerp. Materials that already blend keep their own code.
        if (fixedAlpha < 1.0f && IsOpaqueCode(first)) {
            renderStateCache.rasterModes |= kRasterBlend;
            first = kCodeAlphaLerp;
        }
    }

    if (passCount > 1 && !shadow) {
        // Pass 0's result waits in register 1 for the combine; with the new
        // shader system nothing reads it there.
        ENgcRSTevStage& last = renderStateCache.tevState.stage[s - 1];
        // This also keeps the lit colour in the previous register, where pass 1 reads it.
        last.colorOutReg = last.alphaOutReg = GX_TEVREG1;
        renderStateCache.MarkTevStage(s - 1);
        AddPass(1, s, t, u, GX_TEVPREV);
        if (!gNgcRendererTweaks.UseNewShaderSystem()) AddPassCombine(s);
    }

    // Without an override the colour bytes of kNoOverride are all 255, so a pure fade leaves the
    // colour alone. An override of 0xFF8000 gives 255, 128, 0, and its top byte is dropped.
    if (fixedAlpha < 1.0f || overrideColor != kNoOverride) {
        AddKonstantColour(s, {uint8_t(overrideColor >> 16), uint8_t(overrideColor >> 8), uint8_t(overrideColor),
                              ToAlphaByte(fixedAlpha)});
    }
    renderStateCache.tevState.nStages = uint8_t(s);
    renderStateCache.Mark(ENgcRenderStateCache::kTev);
    // Cleared before the coordinate set-up, which sets the second-UV flag again if a pass needs
    // it.
    m_hasReflection = false;
    m_shaderUses2ndUV = false;

    // Shadow geometry is drawn opaque and generates no coordinates, since its passes read no
    // texture; the cached generators stay as they were.
    if (shadow) {
        SetupFinalBlendMode(0, s, 0, 0.0f, 0);
    } else if (useShadowTexture) {
        SetShadowTextureBlendAndGenerator();
    } else {
        SetupFinalBlendMode(first, s, passCount, fixedAlpha, 0);
        SetupTextureCoordinateGeneration(passCount);
    }
    renderStateCache.Mark(0);
}

// Pass 0 has to be set up before pass 1, because only its call writes the coordinate generators,
// for both passes at once.
void NGCRendererTevImpl::UpdateTEVStagesSimple(int nPasses, int iPass, float fixedAlpha, bool useShadowTexture)
{
    iPass = std::clamp(iPass, 0, kMaxPasses - 1);
    int t = 0;
    // Skips the maps of the pass before: after a two-palette texture in maps 0 and 1, pass 1
    // starts at map 2, just as it would in the combined program.
    if (iPass > 0 && m_pCurrentTextures[iPass - 1]) t = m_pCurrentTextures[iPass - 1]->GetTEVStageCount();
    int s = 0;
    const bool shadow = InShadowGeometry();
    AddLitColour(s);
    if (useShadowTexture) {
        AddShadowTexture(s, t);
        nPasses = 1;
    } else {
        AddPass(iPass, s, t, iPass, GX_TEVPREV);
    }

    int first = Pass(iPass).blendSettings;
    if (!shadow) {
        if (!(renderStateCache.rasterModes & kRasterBlend)) {
            // The code is converted only when another pass follows this one.
            first = 0;
        } else if (nPasses > 1 && iPass + 1 < nPasses) {
            first = ConvertFirstCode(first, Pass(iPass + 1).blendSettings, s);
        }
    }
    if (fixedAlpha < 1.0f) {
        if (IsOpaqueCode(first)) {
            renderStateCache.rasterModes |= kRasterBlend;
            first = kCodeAlphaLerp;
        }
        AddKonstantColour(s, {255, 255, 255, ToAlphaByte(fixedAlpha)});
    }
    renderStateCache.tevState.nStages = uint8_t(s);
    renderStateCache.Mark(ENgcRenderStateCache::kTev);

    if (shadow) {
        SetupFinalBlendMode(0, s, 0, 0.0f, 0);
        m_hasReflection = false;
        m_shaderUses2ndUV = false;
    } else if (useShadowTexture) {
        SetShadowTextureBlendAndGenerator();
        m_hasReflection = false;
    } else {
        // A pass count of 0 selects the single-pass factors, as no combine stage has weighted this
        // colour.
        SetupFinalBlendMode(first, s, 0, 0.0f, iPass);
        if (iPass == 0) {
            m_hasReflection = false;
            m_shaderUses2ndUV = false;
            SetupTextureCoordinateGeneration(nPasses);
        }
    }
    renderStateCache.Mark(0);
}

void NGCRendererTevImpl::SetupFinalBlendMode(int blendCode, int& tevStageId, int passCount, float fixedAlpha, int)
{
    // The frame-buffer blend has no fixed factor, so pass 0's fixed value is put into the last
    // stage's alpha, where the source-alpha factors pick it up. A blendFix of 64 weighs the source
    // by about a quarter.
    if ((blendCode == kCodeFixedSub || blendCode == kCodeFixedLerpDst || blendCode == kCodeFixedAdd) &&
        tevStageId > 0) {
        const int last = tevStageId - 1;
        SendPassFixes();
        GXSetTevKAlphaSel(_GXTevStageID(last), GX_TEV_KASEL_K0_A);
        ENgcRSTevStage& st = renderStateCache.tevState.stage[last];
        st.alphaA = st.alphaB = st.alphaC = GX_CA_ZERO;
        st.alphaD = GX_CA_KONST;
        if (blendCode == kCodeFixedSub) {
            st.alphaOp = GX_TEV_SUB;
            st.alphaClamp = 1;
            st.alphaOutReg = GX_TEVPREV;
        }
        renderStateCache.MarkTevStage(last);
    }
    // A fade rules out the combined-pass factors, because the konstant stage scales only alpha and
    // the source colour must still be weighted by it.
    const BlendRow row = BlendFor(blendCode, passCount > 1 && fixedAlpha == 1.0f);
    renderStateCache.blendMode = {GX_BM_BLEND, row.src, row.dst, GX_LO_CLEAR};
    // The bit is only ever added here. If it is already set for an opaque code, factors of one and
    // zero still draw the plain source.
    if (row.blends) renderStateCache.rasterModes |= kRasterBlend;
    renderStateCache.Mark(kMarkRaster);
}

void NGCRendererTevImpl::SetupTextureCoordinateGeneration(int passCount)
{
    renderStateCache.texGens = 0;
    for (int i = 0; i < std::min(passCount, kMaxPasses); ++i) {
        // The count starts at 0 and grows by one each turn, so n equals i and each pass finds its
        // coordinate under its own number.
        const int n = renderStateCache.texGens;
        GXTexCoordGen& gen = renderStateCache.texGen[n];
        gen.dst = _GXTexCoordID(n);
        gen.func = GX_TG_MTX2x4;
        gen.mtx = GX_IDENTITY;
        gen.normalize = 0;
        gen.postmtx = GX_PTIDENTITY;
        bool postTransform = false;
        switch (Pass(i).textureGen) {
        case 0: gen.src = GX_TG_TEX0; gen.sideProjection = 0; break;
        case 1:
            gen.src = GX_TG_TEX1;
            gen.sideProjection = 0;
            m_shaderUses2ndUV = true;
            break;
        case 3:
            gen.src = GX_TG_TEX0;
            gen.sideProjection = 0;
            m_hasReflection = false;
            break;
        case 4:
            gen.src = GX_TG_POS;
            gen.normalize = 1;
            postTransform = true;
            break;
        case 5:
            gen.src = GX_TG_TEX0;
            gen.sideProjection = 0;
            postTransform = true;
            break;
        case 6:
            gen.src = GX_TG_TEX1;
            gen.sideProjection = 0;
            postTransform = true;
            m_shaderUses2ndUV = true;
            break;
        default: gen.src = _GXTexGenSrc(GX_TG_TEX0 + n); gen.sideProjection = 0; break;
        }
        if (postTransform) {
            // A post-transform matrix fills three rows, hence the step of 3: pass 0 uses the first
            // matrix and pass 1 the second.
            gen.postmtx = uint32_t(GX_PTTEXMTX0 + 3 * i);
            // Pass 0 sets bit 0x80 and pass 1 bit 0x100.
            renderStateCache.geometryModes |= 0x80u << i;
            const EMat4& m = m_texturePtMatrix[i];
            // The source is indexed column first and the cache row first, so the copy transposes:
            // m[3][0] lands in row 0, column 3. The fourth element of each column is dropped.
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 4; ++c) renderStateCache.texturePtMatrix[i][r][c] = m[c][r];
            }
            renderStateCache.Mark(ENgcRenderStateCache::kTexturePtMatrices);
        }
        ++renderStateCache.texGens;
    }
}
