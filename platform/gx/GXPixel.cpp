// Per-pixel work: the texture-environment stages, fog, the alpha and depth
// tests, blending and the write into the embedded buffer; and the calls
// that set them up. Colours are integers 0..255 (registers 10-bit signed),
// as the processor computes them.
#include "platform/gx/GXState.h"

#include "platform/gx/GXRecord.h"

#include <algorithm>
#include <cmath>

using namespace gx_internal;

namespace {

using Color = int32_t[4];

int32_t ToByte(float v) { return std::clamp(int32_t(std::floor(v + 0.5f)), 0, 255); }

int32_t KonstColor(const State& st, uint8_t sel, int c)
{
    if (sel <= GX_TEV_KCSEL_1_8) return (8 - sel) * 255 / 8;
    if (sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) return (&st.kColor[sel - GX_TEV_KCSEL_K0].r)[c];
    if (sel >= GX_TEV_KCSEL_K0_R) {
        const uint32_t reg = (sel - GX_TEV_KCSEL_K0_R) & 3;
        const uint32_t comp = (sel - GX_TEV_KCSEL_K0_R) >> 2;
        return (&st.kColor[reg].r)[comp];
    }
    return 0;
}

// What one stage reads besides the registers: the rasterised colour and
// the texel, each through its swap table.
struct StageInputs {
    Color ras;
    Color tex;
};

int32_t ColorArg(const State& st, const TevStage& s, uint8_t arg, const int32_t (*regs)[4], const StageInputs& in,
                 int c)
{
    const int32_t* const ras = in.ras;
    switch (arg) {
    case GX_CC_CPREV: case GX_CC_C0: case GX_CC_C1: case GX_CC_C2: return regs[arg / 2][c];
    case GX_CC_APREV: case GX_CC_A0: case GX_CC_A1: case GX_CC_A2: return regs[arg / 2][3];
    case GX_CC_TEXC: return in.tex[c];
    case GX_CC_TEXA: return in.tex[3];
    case GX_CC_RASC: return ras[c];
    case GX_CC_RASA: return ras[3];
    case GX_CC_ONE: return 255;
    case GX_CC_HALF: return 128;
    case GX_CC_KONST: return KonstColor(st, s.kcsel, c);
    default: return 0;
    }
}

int32_t AlphaArg(const State& st, const TevStage& s, uint8_t arg, const int32_t (*regs)[4], const StageInputs& in)
{
    const int32_t* const ras = in.ras;
    switch (arg) {
    case GX_CA_APREV: case GX_CA_A0: case GX_CA_A1: case GX_CA_A2: return regs[arg][3];
    case GX_CA_TEXA: return in.tex[3];
    case GX_CA_RASA: return ras[3];
    case GX_CA_KONST: return s.kasel <= GX_TEV_KASEL_1_8 ? (8 - s.kasel) * 255 / 8 : KonstColor(st, s.kasel, 3);
    default: return 0;
    }
}

// d + lerp(a, b, c), biased and scaled; or d + (compare(a, b) ? c : 0).
int32_t Combine(const TevOp& op, int32_t a, int32_t b, int32_t c, int32_t d, int32_t cmpA, int32_t cmpB)
{
    a &= 255, b &= 255, c &= 255;
    int32_t v;
    if (op.op <= GX_TEV_SUB) {
        const int32_t cc = c + (c >> 7);
        // Rounded to nearest, as the unit rounds: a full-scale factor then
        // passes an input through unchanged and a small one is not lost.
        const int32_t lerp = (a * (256 - cc) + b * cc + (op.op == GX_TEV_SUB ? 127 : 128)) >> 8;
        v = op.op == GX_TEV_ADD ? d + lerp : d - lerp;
        v += op.bias == GX_TB_ADDHALF ? 128 : op.bias == GX_TB_SUBHALF ? -128 : 0;
        switch (op.scale) {
        case GX_CS_SCALE_2: v *= 2; break;
        case GX_CS_SCALE_4: v *= 4; break;
        case GX_CS_DIVIDE_2: v /= 2; break;
        default: break;
        }
    } else {
        const bool equal = op.op & 1;
        v = d + ((equal ? cmpA == cmpB : cmpA > cmpB) ? c : 0);
    }
    return op.clamp ? std::clamp(v, 0, 255) : std::clamp(v, -1024, 1023);
}

// The compared values of a comparing operation: one channel, or the
// channels packed from red up for the wider ones.
int32_t Packed(uint8_t op, const int32_t v[4], int c)
{
    switch (op) {
    case GX_TEV_COMP_R8_GT: case GX_TEV_COMP_R8_EQ: return v[0] & 255;
    case GX_TEV_COMP_GR16_GT: case GX_TEV_COMP_GR16_EQ: return (v[1] & 255) << 8 | (v[0] & 255);
    case GX_TEV_COMP_BGR24_GT: case GX_TEV_COMP_BGR24_EQ: return (v[2] & 255) << 16 | (v[1] & 255) << 8 | (v[0] & 255);
    default: return v[c] & 255;
    }
}

// The stage's texel: a map and a generated coordinate, else opaque white.
void StageTexel(const State& st, const TevStage& s, const Fragment& f, Color out)
{
    Color texel = {255, 255, 255, 255};
    if (s.map < GX_MAX_TEXMAP && s.coord < GX_MAX_TEXCOORD && s.coord < st.numTexGens) {
        SampleTexture(st, s.map, f.tex[s.coord], texel);
    }
    const uint8_t* swap = st.swapTable[s.texSwap & 3];
    for (int c = 0; c < 4; ++c) out[c] = texel[swap[c] & 3];
}

void RunStages(const State& st, const Color rasIn, const Fragment& f, Color out)
{
    int32_t regs[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) regs[r][c] = st.tevReg[r][c];
    }
    uint8_t lastOut = GX_TEVPREV, lastAlphaOut = GX_TEVPREV;
    const uint32_t stages = std::clamp<uint32_t>(st.numTevStages, 1, GX_MAX_TEVSTAGE);
    for (uint32_t i = 0; i < stages; ++i) {
        const TevStage& s = st.tev[i];
        StageInputs in = {{0, 0, 0, 0}, {255, 255, 255, 255}};
        if (s.channel == GX_COLOR0A0 || s.channel == GX_COLOR0 || s.channel == GX_ALPHA0) {
            const uint8_t* swap = st.swapTable[s.rasSwap & 3];
            for (int c = 0; c < 4; ++c) in.ras[c] = rasIn[swap[c] & 3];
        }
        StageTexel(st, s, f, in.tex);
        int32_t a[4], b[4], cc[4], d[4];
        for (int c = 0; c < 3; ++c) {
            a[c] = ColorArg(st, s, s.colorIn[0], regs, in, c);
            b[c] = ColorArg(st, s, s.colorIn[1], regs, in, c);
            cc[c] = ColorArg(st, s, s.colorIn[2], regs, in, c);
            d[c] = ColorArg(st, s, s.colorIn[3], regs, in, c);
        }
        a[3] = AlphaArg(st, s, s.alphaIn[0], regs, in);
        b[3] = AlphaArg(st, s, s.alphaIn[1], regs, in);
        cc[3] = AlphaArg(st, s, s.alphaIn[2], regs, in);
        d[3] = AlphaArg(st, s, s.alphaIn[3], regs, in);
        int32_t result[4];
        for (int c = 0; c < 3; ++c) {
            result[c] = Combine(s.colorOp, a[c], b[c], cc[c], d[c], Packed(s.colorOp.op, a, c), Packed(s.colorOp.op, b, c));
        }
        result[3] = Combine(s.alphaOp, a[3], b[3], cc[3], d[3], Packed(s.alphaOp.op, a, 3), Packed(s.alphaOp.op, b, 3));
        lastOut = s.colorOp.out & 3;
        lastAlphaOut = s.alphaOp.out & 3;
        for (int c = 0; c < 3; ++c) regs[lastOut][c] = result[c];
        regs[lastAlphaOut][3] = result[3];
    }
    for (int c = 0; c < 3; ++c) out[c] = std::clamp(regs[lastOut][c], 0, 255);
    out[3] = std::clamp(regs[lastAlphaOut][3], 0, 255);
}

bool Compare(uint8_t func, uint32_t v, uint32_t ref)
{
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return v < ref;
    case GX_EQUAL: return v == ref;
    case GX_LEQUAL: return v <= ref;
    case GX_GREATER: return v > ref;
    case GX_NEQUAL: return v != ref;
    case GX_GEQUAL: return v >= ref;
    default: return true;
    }
}

bool AlphaPasses(const State& st, uint32_t alpha)
{
    const bool p0 = Compare(st.alphaComp0, alpha, st.alphaRef0);
    const bool p1 = Compare(st.alphaComp1, alpha, st.alphaRef1);
    switch (st.alphaOp) {
    case GX_AOP_AND: return p0 && p1;
    case GX_AOP_OR: return p0 || p1;
    case GX_AOP_XOR: return p0 != p1;
    default: return p0 == p1;
    }
}

// Passes and, when allowed, writes the depth.
bool DepthPasses(const State& st, uint32_t& stored, uint32_t z)
{
    if (!st.zCompare) return true;
    if (!Compare(st.zFunc, z, stored)) return false;
    if (st.zUpdate) stored = z;
    return true;
}

int32_t Factor(uint8_t factor, bool forSource, const Color src, const Color dst, int c)
{
    switch (factor) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return forSource ? dst[c] : src[c];
    case GX_BL_INVSRCCLR: return 255 - (forSource ? dst[c] : src[c]);
    case GX_BL_SRCALPHA: return src[3];
    case GX_BL_INVSRCALPHA: return 255 - src[3];
    case GX_BL_DSTALPHA: return dst[3];
    default: return 255 - dst[3];
    }
}

int32_t Logic(uint8_t op, int32_t s, int32_t d)
{
    switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d);
    case GX_LO_EQUIV: return ~(s ^ d);
    case GX_LO_INV: return ~d;
    case GX_LO_REVOR: return s | ~d;
    case GX_LO_INVCOPY: return ~s;
    case GX_LO_INVOR: return ~s | d;
    case GX_LO_NAND: return ~(s & d);
    default: return 255;
    }
}

void Blend(const State& st, const Color src, Color dst)
{
    Color out;
    for (int c = 0; c < 4; ++c) {
        switch (st.blendType) {
        case GX_BM_BLEND: {
            const int32_t sum = src[c] * Factor(st.blendSrc, true, src, dst, c) +
                                dst[c] * Factor(st.blendDst, false, src, dst, c);
            out[c] = std::min((sum + 127) / 255, 255);
            break;
        }
        case GX_BM_SUBTRACT: out[c] = std::max(dst[c] - src[c], 0); break;
        case GX_BM_LOGIC: out[c] = Logic(st.logicOp, src[c], dst[c]) & 255; break;
        default: out[c] = src[c]; break;
        }
    }
    if (st.colorUpdate) dst[0] = out[0], dst[1] = out[1], dst[2] = out[2];
    if (st.alphaUpdate) dst[3] = st.dstAlphaEnable ? st.dstAlpha : out[3];
}

void ApplyFog(const State& st, float eyeDepth, Color c)
{
    if (st.fogType == GX_FOG_NONE || st.fogEnd <= st.fogStart) return;
    const float t = std::clamp((eyeDepth - st.fogStart) / (st.fogEnd - st.fogStart), 0.0f, 1.0f);
    const float f = 1.0f - std::exp2(-8.0f * t);
    const uint8_t* fog = &st.fogColor.r;
    for (int i = 0; i < 3; ++i) c[i] = ToByte(float(c[i]) + (float(fog[i]) - float(c[i])) * f);
}

}  // namespace

void gx_internal::ShadeFragment(int32_t x, int32_t y, const Fragment& f)
{
    const float depth = f.depth;
    const float* const color = f.color;
    const State& st = GetState();
    const size_t at = size_t(y) * GX_EFB_WIDTH + size_t(x);
    uint32_t& storedZ = EfbDepth()[at];
    const uint32_t z = uint32_t(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f + 0.5f);
    // Compared before texturing, a pixel the alpha test then drops keeps the
    // depth it wrote, as the processor's early test does.
    if (st.zBeforeTex && !DepthPasses(st, storedZ, z)) return;
    const Color ras = {ToByte(color[0]), ToByte(color[1]), ToByte(color[2]), ToByte(color[3])};
    Color src;
    RunStages(st, ras, f, src);
    if (!AlphaPasses(st, uint32_t(src[3]))) return;
    if (!st.zBeforeTex && !DepthPasses(st, storedZ, z)) return;
    ApplyFog(st, f.eyeDepth, src);
    uint32_t& pixel = EfbColor()[at];
    Color dst = {int32_t(pixel >> 24), int32_t(pixel >> 16 & 255), int32_t(pixel >> 8 & 255), int32_t(pixel & 255)};
    Blend(st, src, dst);
    pixel = uint32_t(dst[0]) << 24 | uint32_t(dst[1]) << 16 | uint32_t(dst[2]) << 8 | uint32_t(dst[3]);
}

namespace {

TevStage* Stage(GXTevStageID stage) { return stage < GX_MAX_TEVSTAGE ? &GetState().tev[stage] : nullptr; }

}  // namespace

void GXSetNumTexGens(uint8_t nTexGens)
{
    Record(GXCall::GXSetNumTexGens, {U(nTexGens)});
    GetState().numTexGens = std::min<uint8_t>(nTexGens, GX_MAX_TEXCOORD);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx)
{
    Record(GXCall::GXSetTexCoordGen2, {U(dst), U(func), U(src), U(mtx), U(normalize), U(postMtx)});
    if (dst < GX_MAX_TEXCOORD) GetState().texGen[dst] = {uint8_t(func), uint8_t(src), mtx, normalize != 0, postMtx};
}

void GXSetNumTevStages(uint8_t nStages)
{
    Record(GXCall::GXSetNumTevStages, {U(nStages)});
    GetState().numTevStages = std::clamp<uint8_t>(nStages, 1, GX_MAX_TEVSTAGE);
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color)
{
    Record(GXCall::GXSetTevOrder, {U(stage), U(coord), U(map), U(color)});
    if (TevStage* s = Stage(stage)) s->coord = uint8_t(coord), s->map = map, s->channel = uint8_t(color);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d)
{
    Record(GXCall::GXSetTevColorIn, {U(stage), U(a), U(b), U(c), U(d)});
    if (TevStage* s = Stage(stage)) {
        s->colorIn[0] = uint8_t(a & 15), s->colorIn[1] = uint8_t(b & 15);
        s->colorIn[2] = uint8_t(c & 15), s->colorIn[3] = uint8_t(d & 15);
    }
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d)
{
    Record(GXCall::GXSetTevAlphaIn, {U(stage), U(a), U(b), U(c), U(d)});
    if (TevStage* s = Stage(stage)) {
        s->alphaIn[0] = uint8_t(a & 7), s->alphaIn[1] = uint8_t(b & 7);
        s->alphaIn[2] = uint8_t(c & 7), s->alphaIn[3] = uint8_t(d & 7);
    }
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out)
{
    Record(GXCall::GXSetTevColorOp, {U(stage), U(op), U(bias), U(scale), U(clamp), U(out)});
    if (TevStage* s = Stage(stage)) s->colorOp = {uint8_t(op), uint8_t(bias), uint8_t(scale), clamp != 0, uint8_t(out & 3)};
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out)
{
    Record(GXCall::GXSetTevAlphaOp, {U(stage), U(op), U(bias), U(scale), U(clamp), U(out)});
    if (TevStage* s = Stage(stage)) s->alphaOp = {uint8_t(op), uint8_t(bias), uint8_t(scale), clamp != 0, uint8_t(out & 3)};
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color)
{
    Record(GXCall::GXSetTevColorS10, {U(reg), S(color.r), S(color.g), S(color.b), S(color.a)});
    int16_t* r = GetState().tevReg[reg & 3];
    auto clamp10 = [](int16_t v) { return int16_t(std::clamp<int16_t>(v, -1024, 1023)); };
    r[0] = clamp10(color.r), r[1] = clamp10(color.g), r[2] = clamp10(color.b), r[3] = clamp10(color.a);
}

void GXSetTevColor(GXTevRegID reg, GXColor color)
{
    Record(GXCall::GXSetTevColor, {U(reg), Rgba(color)});
    int16_t* r = GetState().tevReg[reg & 3];
    r[0] = color.r, r[1] = color.g, r[2] = color.b, r[3] = color.a;
}

void GXSetTevKColor(GXTevKColorID id, GXColor color)
{
    Record(GXCall::GXSetTevKColor, {U(id), Rgba(color)});
    GetState().kColor[id & 3] = color;
}

void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel)
{
    Record(GXCall::GXSetTevKColorSel, {U(stage), U(sel)});
    if (TevStage* s = Stage(stage)) s->kcsel = uint8_t(sel & 31);
}

void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel)
{
    Record(GXCall::GXSetTevKAlphaSel, {U(stage), U(sel)});
    if (TevStage* s = Stage(stage)) s->kasel = uint8_t(sel & 31);
}

void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel)
{
    Record(GXCall::GXSetTevSwapMode, {U(stage), U(rasSel), U(texSel)});
    if (TevStage* s = Stage(stage)) s->rasSwap = uint8_t(rasSel & 3), s->texSwap = uint8_t(texSel & 3);
}

void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha)
{
    Record(GXCall::GXSetTevSwapModeTable, {U(table), U(red), U(green), U(blue), U(alpha)});
    uint8_t* t = GetState().swapTable[table & 3];
    t[0] = uint8_t(red & 3), t[1] = uint8_t(green & 3), t[2] = uint8_t(blue & 3), t[3] = uint8_t(alpha & 3);
}

void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1)
{
    Record(GXCall::GXSetAlphaCompare, {U(comp0), U(ref0), U(op), U(comp1), U(ref1)});
    State& st = GetState();
    st.alphaComp0 = uint8_t(comp0 & 7), st.alphaRef0 = ref0, st.alphaOp = uint8_t(op & 3);
    st.alphaComp1 = uint8_t(comp1 & 7), st.alphaRef1 = ref1;
}

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable)
{
    Record(GXCall::GXSetZMode, {U(compareEnable), U(func), U(updateEnable)});
    State& st = GetState();
    st.zCompare = compareEnable != 0, st.zFunc = uint8_t(func & 7), st.zUpdate = updateEnable != 0;
}

void GXSetZCompLoc(GXBool beforeTex)
{
    Record(GXCall::GXSetZCompLoc, {U(beforeTex)});
    GetState().zBeforeTex = beforeTex != 0;
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op)
{
    Record(GXCall::GXSetBlendMode, {U(type), U(srcFactor), U(dstFactor), U(op)});
    State& st = GetState();
    st.blendType = uint8_t(type & 3), st.blendSrc = uint8_t(srcFactor & 7), st.blendDst = uint8_t(dstFactor & 7);
    st.logicOp = uint8_t(op & 15);
}

void GXSetColorUpdate(GXBool enable)
{
    Record(GXCall::GXSetColorUpdate, {U(enable)});
    GetState().colorUpdate = enable != 0;
}

void GXSetAlphaUpdate(GXBool enable)
{
    Record(GXCall::GXSetAlphaUpdate, {U(enable)});
    GetState().alphaUpdate = enable != 0;
}

void GXSetDstAlpha(GXBool enable, uint8_t alpha)
{
    Record(GXCall::GXSetDstAlpha, {U(enable), U(alpha)});
    GetState().dstAlphaEnable = enable != 0;
    GetState().dstAlpha = alpha;
}

void GXSetDither(GXBool enable)
{
    Record(GXCall::GXSetDither, {U(enable)});
    GetState().dither = enable != 0;
}

void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt)
{
    Record(GXCall::GXSetPixelFmt, {U(pixelFmt), U(zFmt)});
    GetState().pixelFmt = uint8_t(pixelFmt);
}

void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color)
{
    Record(GXCall::GXSetFog, {U(type), F(startZ), F(endZ), F(nearZ), F(farZ), Rgba(color)});
    State& st = GetState();
    // Only the perspective exponential curve is drawn; other curves are
    // recorded and leave the picture unfogged.
    st.fogType = type == GX_FOG_PERSP_EXP ? uint8_t(type) : uint8_t(GX_FOG_NONE);
    st.fogStart = startZ, st.fogEnd = endZ, st.fogNear = nearZ, st.fogFar = farZ, st.fogColor = color;
}

void GXSetFogRangeAdj(GXBool enable, uint16_t center, const void*)
{
    Record(GXCall::GXSetFogRangeAdj, {U(enable), U(center)});
}
