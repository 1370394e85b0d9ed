/*
 * Keeps a wanted copy of the graphics state beside the values last sent, and turns the difference
 * into GX calls before a draw. Callers write members and set marks; Apply walks the groups in a
 * fixed order, compares wanted values with their twins, sends what differs and then clears the
 * marks. When the whole mask is set, Apply hands over to Reset, which sends without comparing and
 * refills the twins. The Send helpers issue the GX calls for both paths. Two small static stacks
 * let a caller put depth, alpha test, mode words, viewport and scissor aside and bring them back,
 * and the free functions at the end rebuild the shared orthographic matrices.
 */
#include "common/engine/ngc/ENgcRenderStateCache.h"

#include "common/engine/ngc/ENgcRenderer.h"

#include <cstring>

ENgcRenderStateCache gNGCRenderStateCache;

const uint32_t ENgcRSTevFlagMap[16] = {0x1,   0x2,   0x4,    0x8,    0x10,   0x20,   0x40,   0x80,
                                       0x100, 0x200, 0x400,  0x800,  0x1000, 0x2000, 0x4000, 0x8000};
// The channel bits start right above the eight light bits, so both kinds share lightModified
// without overlap: light 7 is 0x80, channel 0 is 0x100.
const uint32_t ENgcRSLightFlagMap[4] = {0x100, 0x200, 0x400, 0x800};

ENgcRenderStateStack ENgcRenderStateCache::s_stateStack[kStateStackDepth];
// Index of the next free slot, and so also the number of saved entries: 0 is empty,
// kStateStackDepth is full.
int ENgcRenderStateCache::s_stackPos = 0;
ENgcRSViewportStack ENgcRenderStateCache::s_viewportStack[kViewportStackDepth];
int ENgcRenderStateCache::s_vpStackPos = 0;
Mtx44 ENgcRenderStateCache::rectOrthoMtx;
Mtx44 ENgcRenderStateCache::screenOrthoMtx;
Mtx44 ENgcRenderStateCache::projMtx;

namespace {

// The embedded buffer's width: a scissor box reaching past it is cut at its
// last column.
constexpr uint32_t kScissorLimit = 640;
// Clearing, comparing, sending and resetting the vertex description all loop over this one list,
// so an attribute takes part in the cache by being listed here.
constexpr _GXAttr kSentAttrs[] = {GX_VA_PNMTXIDX, GX_VA_POS,  GX_VA_NRM,  GX_VA_CLR0, GX_VA_TEX0,
                                  GX_VA_TEX1,     GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5};
// A 3x4 matrix fills three rows of matrix memory, so slots step by three: texture matrices go to
// 30 and 33, post-transform matrices to 64 and 67.
constexpr uint32_t kTexMtxSlot = 30;
constexpr uint32_t kPostTexMtxSlot = 64;
constexpr uint32_t kIdentityTexMtx = 60;
constexpr uint32_t kIdentityPostTexMtx = 125;

const ENgcWideScreenSettings* s_wideScreen = nullptr;

// The groups are plain values compared member by member, never by their
// bytes: padding between members holds nothing that counts.
bool Same(const ENgcRSZMode& a, const ENgcRSZMode& b)
{
    return a.compare_enable == b.compare_enable && a.func == b.func && a.update_enable == b.update_enable;
}

// Leaves out zCompBeforeTex, because that member goes out through a GX call of its own and
// ApplyRaster compares it separately.
bool SameTest(const ENgcRSAlphaCompareMode& a, const ENgcRSAlphaCompareMode& b)
{
    return a.comp0 == b.comp0 && a.ref0 == b.ref0 && a.op == b.op && a.comp1 == b.comp1 && a.ref1 == b.ref1;
}

bool Same(const ENgcRSBlendMode& a, const ENgcRSBlendMode& b)
{
    return a.type == b.type && a.src_factor == b.src_factor && a.dst_factor == b.dst_factor && a.op == b.op;
}

bool Same(const ENgcRSViewport& a, const ENgcRSViewport& b)
{
    return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top && a.nearz == b.nearz &&
           a.farz == b.farz;
}

bool Same(const ENgcRSScissor& a, const ENgcRSScissor& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

bool Same(const _GXColor& a, const _GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The two swap indices are not compared here. They travel in GXSetTevSwapMode under the kTevSwap
// mark, and ApplyTev checks them in their own loop.
bool SameStage(const ENgcRSTevStage& a, const ENgcRSTevStage& b)
{
    return a.orderCoord == b.orderCoord && a.orderMap == b.orderMap && a.orderColor == b.orderColor &&
           a.colorA == b.colorA && a.colorB == b.colorB && a.colorC == b.colorC && a.colorD == b.colorD &&
           a.colorOp == b.colorOp && a.colorBias == b.colorBias && a.colorScale == b.colorScale &&
           a.colorClamp == b.colorClamp && a.colorOutReg == b.colorOutReg && a.alphaA == b.alphaA &&
           a.alphaB == b.alphaB && a.alphaC == b.alphaC && a.alphaD == b.alphaD && a.alphaOp == b.alphaOp &&
           a.alphaBias == b.alphaBias && a.alphaScale == b.alphaScale && a.alphaClamp == b.alphaClamp &&
           a.alphaOutReg == b.alphaOutReg;
}

bool Same(const GXTexCoordGen& a, const GXTexCoordGen& b)
{
    return a.dst == b.dst && a.func == b.func && a.src == b.src && a.mtx == b.mtx && a.normalize == b.normalize &&
           a.postmtx == b.postmtx && a.sideProjection == b.sideProjection;
}

bool Same(const Mtx a, const Mtx b)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a[r][c] != b[r][c]) return false;
        }
    }
    return true;
}

// Top is 0 and bottom positive, so y grows downwards. With near 0 and far -1.001, drawing depths 0
// to 1 land at about -1 to -0.001 in clip space; the extra 0.001 keeps depth 1 just inside the far
// plane.
void Ortho(Mtx44 m, float bottom, float left, float right) { C_MTXOrtho(m, 0.0f, bottom, left, right, 0.0f, -1.001f); }

}  // namespace

// Writes the wanted side only and sends nothing. Setting the whole mask makes the next Apply go
// through Reset, which fills the twins, so they need no values here. The projection matrices are
// not set here either.
void ENgcRenderStateCache::InitToDefaults(unsigned short viWidth, unsigned short viHeight)
{
    for (Mtx& m : modelMatrix) PSMTXIdentity(m);
    PSMTXIdentity(viewMatrix);
    for (int j = 0; j < 2; ++j) {
        PSMTXIdentity(textureMatrix[j]);
        PSMTXIdentity(texturePtMatrix[j]);
    }
    // Zeroes the light objects too, since Reset loads all eight whether or not a caller has filled
    // them.
    std::memset(&lightState, 0, sizeof lightState);
    for (ENgcRSColorChannelState& ch : lightState.colorChannel) {
        ch = {0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE};
    }
    for (_GXAttrType& type : attrType) type = GX_NONE;
    attrType[GX_VA_POS] = attrType[GX_VA_NRM] = attrType[GX_VA_CLR0] = attrType[GX_VA_TEX0] = GX_DIRECT;
    geometryModes = 0;
    rasterModes = 0;
    blendMode = {GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR};
    alphaCompareMode = {GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0, 1};
    tevState.nStages = 1;
    for (ENgcRSTevStage& s : tevState.stage) {
        // Each stage starts as a pass-through of the rasterised colour: with inputs A, B and C
        // zero, the sum D + mix(A, B, C) leaves just D, which is RASC for colour and RASA for
        // alpha.
        s = {GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0,
             GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV,
             GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV,
             GX_TEV_SWAP0, GX_TEV_SWAP0};
    }
    texGens = 1;
    // sideProjection is no default: it keeps what it had.
    for (int i = 0; i < 6; ++i) {
        GXTexCoordGen& g = texGen[i];
        g.dst = _GXTexCoordID(GX_TEXCOORD0 + i);
        g.func = GX_TG_MTX2x4;
        g.src = _GXTexGenSrc(GX_TG_TEX0 + i);
        g.mtx = kIdentityTexMtx;
        g.normalize = 0;
        g.postmtx = kIdentityPostTexMtx;
    }
    zMode = {1, GX_LEQUAL, 1};
    cullMode = GX_CULL_NONE;
    viewport = {0.0f, 0.0f, float(viWidth), float(viHeight), 0.0f, 1.0f};
    scissor = {0, 0, viWidth, viHeight};
    // Must name the slot SendMatrices loads for unskinned draws, otherwise vertices would be
    // transformed by a matrix that was never loaded there.
    currentMtx = GX_PNMTX4;
    projType = E_NGCRS_PROJNORMAL;
    modified = kAll;
}

void ENgcRenderStateCache::ClearVtxDesc()
{
    for (const _GXAttr attr : kSentAttrs) attrType[attr] = GX_NONE;
    Mark(kVtxDesc);
}

// Clears the hardware description first and then sets every listed attribute, so a single changed
// attribute costs a full rewrite of the list.
void ENgcRenderStateCache::SendVtxDesc()
{
    GXClearVtxDesc();
    for (const _GXAttr attr : kSentAttrs) GXSetVtxDesc(attr, attrType[attr]);
}

void ENgcRenderStateCache::SendViewport()
{
    GXSetViewport(viewport.left, viewport.top, viewport.width, viewport.height, viewport.nearz, viewport.farz);
}

void ENgcRenderStateCache::SendScissor()
{
    uint32_t width = scissor.width;
    // The sum is made in 64 bits so that a huge left or width cannot wrap round and pass the test.
    // A box at left 600 with width 100 would end at 700 and is cut to 40; one starting at 700 gets
    // width 0. The scissor member keeps the uncut value, so comparisons with the twin still work
    // on what the caller asked for.
    if (uint64_t(scissor.left) + width > kScissorLimit) width = scissor.left < kScissorLimit ? kScissorLimit - scissor.left : 0;
    GXSetScissor(scissor.left, scissor.top, width, scissor.height);
}

void ENgcRenderStateCache::SendBlend()
{
    // The blend bit in rasterModes decides whether blendMode counts at all. With the bit clear,
    // blending is switched off while blendMode keeps its factors for when the bit comes back.
    if (rasterModes & kRasterBlend) GXSetBlendMode(blendMode.type, blendMode.src_factor, blendMode.dst_factor, blendMode.op);
    else GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
}

// Dithering is sent only when its bit changed, full re-sends included: the
// processor keeps the last value sent.
void ENgcRenderStateCache::SendDither()
{
    if (((rasterModes ^ _rsPrev_rasterModes) & kRasterDither) == 0) return;
    // Updates only the dither bit of the twin. The other bits are left for CopyToTwins, which
    // takes over the whole word at the end of the pass.
    _rsPrev_rasterModes = (_rsPrev_rasterModes & ~kRasterDither) | (rasterModes & kRasterDither);
    GXSetDither((rasterModes & kRasterDither) != 0);
}

void ENgcRenderStateCache::SendZMode() { GXSetZMode(zMode.compare_enable, zMode.func, zMode.update_enable); }

void ENgcRenderStateCache::SendAlphaCompare()
{
    const ENgcRSAlphaCompareMode& a = alphaCompareMode;
    GXSetAlphaCompare(a.comp0, a.ref0, a.op, a.comp1, a.ref1);
}

void ENgcRenderStateCache::SendMatrices()
{
    // The twin is set here rather than in Apply, so every path that loads matrices also records
    // which set was loaded.
    _rsPrev_weighted = weighted;
    if (weighted) {
        for (int i = 0; i < 4; ++i) {
            Mtx mv;
            PSMTXConcat(viewMatrix, modelMatrix[i], mv);
            // The four bone matrices take slots 0, 3, 6 and 9, again three rows each. The
            // unskinned matrix lives in GX_PNMTX4, slot 12, so neither kind of draw overwrites the
            // other's slots. No current matrix is set, because the vertices carry their own
            // indices.
            GXLoadPosMtxImm(mv, GX_PNMTX0 + 3 * i);
            GXLoadNrmMtxImm(mv, GX_PNMTX0 + 3 * i);
        }
        return;
    }
    // Unskinned draws use model matrix 0 alone. The product is kept in modelViewMatrix, while the
    // skinned branch works in a local and leaves that member as it was.
    PSMTXConcat(viewMatrix, modelMatrix[0], modelViewMatrix);
    GXLoadPosMtxImm(modelViewMatrix, GX_PNMTX4);
    GXLoadNrmMtxImm(modelViewMatrix, GX_PNMTX4);
    GXSetCurrentMtx(currentMtx);
}

void ENgcRenderStateCache::SendProjection()
{
    switch (projType) {
    case E_NGCRS_PROJRECT:
        GXSetProjection(rectOrthoMtx, GX_ORTHOGRAPHIC);
        break;
    case E_NGCRS_PROJSCREEN:
        GXSetProjection(screenOrthoMtx, GX_ORTHOGRAPHIC);
        break;
    case E_NGCRS_PROJNORMAL:
        // A 0 where a perspective matrix holds -1 marks an orthographic one.
        GXSetProjection(projMtx, projMtx[3][2] == 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
        break;
    default:
        break;
    }
}

void ENgcRenderStateCache::SendTevSwap(int i)
{
    const ENgcRSTevStage& s = tevState.stage[i];
    GXSetTevSwapMode(_GXTevStageID(i), s.rasSwapIndex, s.texSwapIndex);
}

void ENgcRenderStateCache::SendTevStage(int i)
{
    const auto id = _GXTevStageID(i);
    const ENgcRSTevStage& s = tevState.stage[i];
    GXSetTevOrder(id, s.orderCoord, s.orderMap, s.orderColor);
    GXSetTevColorIn(id, s.colorA, s.colorB, s.colorC, s.colorD);
    GXSetTevAlphaIn(id, s.alphaA, s.alphaB, s.alphaC, s.alphaD);
    GXSetTevColorOp(id, s.colorOp, s.colorBias, s.colorScale, s.colorClamp, s.colorOutReg);
    GXSetTevAlphaOp(id, s.alphaOp, s.alphaBias, s.alphaScale, s.alphaClamp, s.alphaOutReg);
}

void ENgcRenderStateCache::SendChannel(int j)
{
    const ENgcRSColorChannelState& ch = lightState.colorChannel[j];
    GXSetChanCtrl(_GXChannelID(j), ch.enable, ch.ambientSrc, ch.materialSrc, ch.lightMask, ch.diffuseFunc,
                  ch.attenuationFunc);
}

void ENgcRenderStateCache::SendTexGen(int i)
{
    const GXTexCoordGen& g = texGen[i];
    GXSetTexCoordGen2(g.dst, g.func, g.src, g.mtx, g.normalize, g.postmtx);
}

void ENgcRenderStateCache::SendTexMatrices(bool force)
{
    for (uint32_t j = 0; j < 2; ++j) {
        // Without force, a matrix is reloaded only if its group is marked and its values differ
        // from the twin. Reset passes true because the processor's contents are then taken as
        // unknown.
        if (force || ((modified & kTexturePtMatrices) && !Same(texturePtMatrix[j], _rsPrev_texturePtMatrix[j]))) {
            PSMTXCopy(texturePtMatrix[j], _rsPrev_texturePtMatrix[j]);
            GXLoadTexMtxImm(texturePtMatrix[j], kPostTexMtxSlot + 3 * j, GX_MTX3x4);
        }
        if (force || ((modified & kTextureMatrices) && !Same(textureMatrix[j], _rsPrev_textureMatrix[j]))) {
            PSMTXCopy(textureMatrix[j], _rsPrev_textureMatrix[j]);
            GXLoadTexMtxImm(textureMatrix[j], kTexMtxSlot + 3 * j, GX_MTX3x4);
        }
    }
}

void ENgcRenderStateCache::ApplyRaster()
{
    // Checked even without the kRaster mark, because code may write rasterModes directly. It must
    // be worked out before SendDither and CopyToTwins touch the twin word.
    const bool blendBitChanged = ((rasterModes ^ _rsPrev_rasterModes) & kRasterBlend) != 0;
    if (!(modified & kRaster) && !blendBitChanged) return;
    // A changed bit forces a send even with equal factors, since SendBlend chooses between
    // blendMode and "off" by that bit.
    if (blendBitChanged || !Same(blendMode, _rsPrev_blendMode)) {
        _rsPrev_blendMode = blendMode;
        SendBlend();
    }
    SendDither();
    if (!Same(zMode, _rsPrev_zMode)) {
        _rsPrev_zMode = zMode;
        SendZMode();
    }
    if (alphaCompareMode.zCompBeforeTex != _rsPrev_alphaCompareMode.zCompBeforeTex) {
        _rsPrev_alphaCompareMode.zCompBeforeTex = alphaCompareMode.zCompBeforeTex;
        GXSetZCompLoc(alphaCompareMode.zCompBeforeTex);
    }
    if (!SameTest(alphaCompareMode, _rsPrev_alphaCompareMode)) {
        _rsPrev_alphaCompareMode = alphaCompareMode;
        SendAlphaCompare();
    }
}

void ENgcRenderStateCache::ApplyTev()
{
    if (!(modified & kTev)) return;
    if (tevState.nStages != _rsPrev_tevState.nStages) {
        _rsPrev_tevState.nStages = tevState.nStages;
        GXSetNumTevStages(tevState.nStages);
    }
    // A single mark covers the swap indices of every stage, so all nine are compared and only the
    // differing ones sent.
    if (tevModified & kTevSwap) {
        for (int i = 0; i < 9; ++i) {
            ENgcRSTevStage& prev = _rsPrev_tevState.stage[i];
            const ENgcRSTevStage& s = tevState.stage[i];
            if (s.rasSwapIndex == prev.rasSwapIndex && s.texSwapIndex == prev.texSwapIndex) continue;
            prev.rasSwapIndex = s.rasSwapIndex;
            prev.texSwapIndex = s.texSwapIndex;
            SendTevSwap(i);
        }
    }
    // The low 16 bits are the per-stage marks; kTevSwap lies above them. A pass that marked only
    // swaps or the stage count ends here.
    if (!(tevModified & 0xFFFF)) return;
    for (int i = 0; i < 9; ++i) {
        // A stage needs both its mark and a real difference: writing tevState.stage[3] without
        // MarkTevStage(3) leaves bit 0x8 clear and the change is not sent.
        if (!(tevModified & ENgcRSTevFlagMap[i]) || SameStage(tevState.stage[i], _rsPrev_tevState.stage[i])) continue;
        _rsPrev_tevState.stage[i] = tevState.stage[i];
        SendTevStage(i);
    }
}

void ENgcRenderStateCache::ApplyLighting()
{
    if (!(modified & kLighting)) return;
    if ((lightModified & kLightAmbient) && !Same(lightState.ambientColor, _rsPrev_lightState.ambientColor)) {
        _rsPrev_lightState.ambientColor = lightState.ambientColor;
        GXSetChanAmbColor(GX_COLOR0A0, lightState.ambientColor);
    }
    if ((lightModified & kLightMaterial) && !Same(lightState.materialColor, _rsPrev_lightState.materialColor)) {
        _rsPrev_lightState.materialColor = lightState.materialColor;
        GXSetChanMatColor(GX_COLOR0A0, lightState.materialColor);
    }
    // Lights are loaded on their mark alone, with no comparison. GX light ids are single bits, so
    // light 3 is GX_LIGHT0 << 3, and the same position marks it in lightModified.
    for (uint32_t i = 0; i < 8; ++i) {
        if (!(lightModified & (1u << i))) continue;
        _rsPrev_lightState.lights[i] = lightState.lights[i];
        GXLoadLightObjImm(&lightState.lights[i], _GXLightID(GX_LIGHT0 << i));
    }
    // Channel controls also go out on their mark alone; the twin is kept but not consulted.
    for (int j = 0; j < 4; ++j) {
        if (!(lightModified & ENgcRSLightFlagMap[j])) continue;
        _rsPrev_lightState.colorChannel[j] = lightState.colorChannel[j];
        SendChannel(j);
    }
}

void ENgcRenderStateCache::ApplyTexGens()
{
    if (texGens != _rsPrev_texGens) {
        _rsPrev_texGens = texGens;
        GXSetNumTexGens(texGens);
    }
    // Needs no mark, but is reached only when something was marked. Generators beyond the count
    // are skipped with their twins untouched, so a change made to one of them is still found once
    // the count grows to include it.
    for (int i = 0; i < texGens && i < 6; ++i) {
        if (Same(texGen[i], _rsPrev_texGen[i])) continue;
        _rsPrev_texGen[i] = texGen[i];
        SendTexGen(i);
    }
}

// Ends a pass. It must run after the group functions, as they read the marks and the old mode
// words.
void ENgcRenderStateCache::CopyToTwins()
{
    modified = 0;
    tevModified = 0;
    lightModified = 0;
    _rsPrev_geometryModes = geometryModes;
    _rsPrev_rasterModes = rasterModes;
}

void ENgcRenderStateCache::Apply(bool isWeighted)
{
    // Tests for the entire mask, which ordinary marks cannot build up: all named groups together
    // give 0x800007FF. So this path is taken after InitToDefaults or Invalidate.
    if (modified == kAll) {
        Reset(isWeighted);
        return;
    }
    // Members written directly without a Mark are not noticed while the mask is zero; they wait
    // for the next Apply that has some mark set.
    if (modified == 0) {
        // Nothing marked, but a skinned draw after an unskinned one (or the
        // reverse) needs the other set of matrices.
        if (uint8_t(isWeighted) != _rsPrev_weighted) {
            weighted = isWeighted;
            SendMatrices();
        }
        return;
    }
    if (modified & kVtxDesc) {
        bool differs = false;
        for (const _GXAttr attr : kSentAttrs) differs = differs || attrType[attr] != _rsPrev_attrType[attr];
        if (differs) {
            for (const _GXAttr attr : kSentAttrs) _rsPrev_attrType[attr] = attrType[attr];
            SendVtxDesc();
        }
    }
    if (modified & (kViewport | kScissor)) {
        // Viewport and scissor are compared when either is marked, so a mark for one also picks up
        // a change in the other.
        if (!Same(viewport, _rsPrev_viewport)) {
            _rsPrev_viewport = viewport;
            SendViewport();
        }
        if (!Same(scissor, _rsPrev_scissor)) {
            _rsPrev_scissor = scissor;
            SendScissor();
        }
    }
    if (cullMode != _rsPrev_cullMode) {
        _rsPrev_cullMode = cullMode;
        GXSetCullMode(cullMode);
    }
    ApplyRaster();
    weighted = isWeighted;
    // Must follow the assignment above, since SendMatrices reads the member to choose the set. A
    // switch between skinned and unskinned reloads even with unmarked matrices.
    if ((modified & (kModelMatrices | kViewMatrix)) || weighted != _rsPrev_weighted) SendMatrices();
    if ((modified & kProjection) || projType != _rsPrev_projType) {
        _rsPrev_projType = projType;
        SendProjection();
    }
    ApplyTev();
    ApplyLighting();
    // Held back for skinned draws, whose vertices choose their own matrix. The twin stays old
    // meanwhile, so the difference survives until an unskinned pass.
    if (currentMtx != _rsPrev_currentMtx && !weighted) {
        _rsPrev_currentMtx = currentMtx;
        GXSetCurrentMtx(currentMtx);
    }
    ApplyTexGens();
    SendTexMatrices(false);
    CopyToTwins();
}

void ENgcRenderStateCache::Reset(bool isWeighted)
{
    for (const _GXAttr attr : kSentAttrs) _rsPrev_attrType[attr] = attrType[attr];
    SendVtxDesc();
    _rsPrev_viewport = viewport;
    SendViewport();
    _rsPrev_scissor = scissor;
    SendScissor();
    _rsPrev_cullMode = cullMode;
    GXSetCullMode(cullMode);
    _rsPrev_blendMode = blendMode;
    SendBlend();
    SendDither();
    _rsPrev_zMode = zMode;
    SendZMode();
    _rsPrev_alphaCompareMode = alphaCompareMode;
    GXSetZCompLoc(alphaCompareMode.zCompBeforeTex);
    SendAlphaCompare();
    weighted = isWeighted;
    SendMatrices();
    _rsPrev_projType = projType;
    SendProjection();
    _rsPrev_tevState = tevState;
    GXSetNumTevStages(tevState.nStages);
    for (int i = 0; i < 9; ++i) SendTevSwap(i);
    for (int i = 0; i < 9; ++i) SendTevStage(i);
    _rsPrev_lightState = lightState;
    GXSetChanAmbColor(GX_COLOR0A0, lightState.ambientColor);
    GXSetChanMatColor(GX_COLOR0A0, lightState.materialColor);
    for (uint32_t i = 0; i < 8; ++i) GXLoadLightObjImm(&lightState.lights[i], _GXLightID(GX_LIGHT0 << i));
    for (int j = 0; j < 4; ++j) SendChannel(j);
    _rsPrev_currentMtx = currentMtx;
    // SendMatrices has already set this for unskinned draws but returns earlier for skinned ones;
    // sending it here makes the twin true in both cases.
    GXSetCurrentMtx(currentMtx);
    _rsPrev_texGens = texGens;
    GXSetNumTexGens(texGens);
    for (int i = 0; i < texGens && i < 6; ++i) {
        _rsPrev_texGen[i] = texGen[i];
        SendTexGen(i);
    }
    SendTexMatrices(true);
    CopyToTwins();
}

bool ENgcRenderStateCache::SaveState()
{
    if (s_stackPos >= kStateStackDepth) return false;
    // Stores wanted values, not the last sent ones. Blend factors are not part of an entry; only
    // the blend bit travels, inside rasterModes.
    s_stateStack[s_stackPos++] = {zMode, alphaCompareMode, geometryModes, rasterModes};
    return true;
}

bool ENgcRenderStateCache::RestoreState()
{
    if (s_stackPos <= 0) return false;
    const ENgcRenderStateStack& saved = s_stateStack[--s_stackPos];
    zMode = saved.zMode;
    alphaCompareMode = saved.alphaCompareMode;
    geometryModes = saved.geometryModes;
    rasterModes = saved.rasterModes;
    // Nothing is sent here. The mark makes the next Apply compare the restored values with the
    // twins, so a save and restore with no draw between them costs no GX calls for depth or alpha
    // test.
    Mark(kRaster);
    return true;
}

bool ENgcRenderStateCache::SaveViewportState()
{
    if (s_vpStackPos >= kViewportStackDepth) return false;
    s_viewportStack[s_vpStackPos++] = {viewport, scissor};
    return true;
}

bool ENgcRenderStateCache::RestoreViewportState()
{
    if (s_vpStackPos <= 0) return false;
    const ENgcRSViewportStack& saved = s_viewportStack[--s_vpStackPos];
    viewport = saved.viewport;
    scissor = saved.scissor;
    // Both groups come back together, so both are marked; the comparison in Apply then drops
    // whichever did not change.
    Mark(kViewport | kScissor);
    return true;
}

void ENgcSetWideScreenSettings(const ENgcWideScreenSettings* settings) { s_wideScreen = settings; }

void SetOrthoProjectionMode(bool on)
{
    // The settings pointer is kept, not copied, so the object must outlive its use here. Without
    // settings or a renderer the matrices stay as they are.
    if (!s_wideScreen || !_pNgcRend) return;
    SetOrthoProjectionMode(on, *s_wideScreen, _pNgcRend->GetCurrentRenderMode());
}

void SetOrthoProjectionMode(bool on, const ENgcWideScreenSettings& settings, const GXRenderModeObj& mode)
{
    if (!settings.m_bWiiFullScreen) return;
    // The unit-square matrix takes the scaled offset and the pixel matrix the plain one. A scaled
    // offset of 0.125 gives a range of -0.125 to 1.125; with `on` false both offsets are 0 and the
    // ranges are 0 to 1 and 0 to fbWidth.
    const float s = on ? settings.m_WiiWideScreenXOffsetScaled : 0.0f;
    const float o = on ? settings.m_WiiWideScreenXOffset : 0.0f;
    Ortho(ENgcRenderStateCache::rectOrthoMtx, 1.0f, -s, 1.0f + s);
    Ortho(ENgcRenderStateCache::screenOrthoMtx, float(mode.efbHeight), -o, float(mode.fbWidth) + o);
}
