// Per-pixel work: the texture-environment stages, fog, the alpha and depth
// tests, blending and the write into the embedded buffer; and the calls
// that set them up. Colours are integers 0..255 (registers 10-bit signed),
// as the processor computes them.
#include "platform/gx/GXState.h"

#include "platform/gx/GXLanes.h"
#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXRecord.h"
#include "platform/gx/GXSpan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace gx_internal;

namespace {

using Color = int32_t[4];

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

// Rows of the fragment's value table, four channels each.
enum Row : uint8_t { kRowTex = 4, kRowRas, kRowKonst, kRowZero, kRowOne, kRowHalf, kRows };

uint8_t At(uint8_t row, int c) { return uint8_t(row * 4 + c); }

uint8_t ColorArgAt(uint8_t arg, int c)
{
    switch (arg) {
    case GX_CC_CPREV: case GX_CC_C0: case GX_CC_C1: case GX_CC_C2: return At(arg / 2, c);
    case GX_CC_APREV: case GX_CC_A0: case GX_CC_A1: case GX_CC_A2: return At(arg / 2, 3);
    case GX_CC_TEXC: return At(kRowTex, c);
    case GX_CC_TEXA: return At(kRowTex, 3);
    case GX_CC_RASC: return At(kRowRas, c);
    case GX_CC_RASA: return At(kRowRas, 3);
    case GX_CC_ONE: return At(kRowOne, c);
    case GX_CC_HALF: return At(kRowHalf, c);
    case GX_CC_KONST: return At(kRowKonst, c);
    default: return At(kRowZero, c);
    }
}

uint8_t AlphaArgAt(uint8_t arg)
{
    switch (arg) {
    case GX_CA_APREV: case GX_CA_A0: case GX_CA_A1: case GX_CA_A2: return At(arg, 3);
    case GX_CA_TEXA: return At(kRowTex, 3);
    case GX_CA_RASA: return At(kRowRas, 3);
    case GX_CA_KONST: return At(kRowKonst, 3);
    default: return At(kRowZero, 3);
    }
}

// Zero rows: whether a and b read zero in every channel, and a and d.
struct ZeroArgs {
    bool ab, ad;
};

PixelOp CompileOp(const TevOp& op, ZeroArgs zero)
{
    PixelOp p;
    p.op = op.op;
    p.compare = op.op > GX_TEV_SUB;
    p.sub = op.op == GX_TEV_SUB;
    p.mul = op.scale == GX_CS_SCALE_2 ? 2 : op.scale == GX_CS_SCALE_4 ? 4 : 1;
    p.halve = op.scale == GX_CS_DIVIDE_2;
    // Rounded to nearest, as the unit rounds: a full-scale factor then
    // passes an input through unchanged and a small one is not lost.
    p.round = p.sub ? 127 : 128;
    p.bias = op.bias == GX_TB_ADDHALF ? 128 : op.bias == GX_TB_SUBHALF ? -128 : 0;
    p.lo = op.clamp ? 0 : -1024;
    p.hi = op.clamp ? 255 : 1023;
    p.out = op.out & 3;
    const bool plainAdd = op.op == GX_TEV_ADD && p.bias == 0 && p.mul == 1 && !p.halve && op.clamp;
    p.form = zero.ab ? PixelOp::kPassD : zero.ad && plainAdd ? PixelOp::kProduct : PixelOp::kLerp;
    return p;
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

// One channel of a comparing stage: d + (compare(a, b) ? c : 0). The wider
// comparisons read the colour arguments' channels, whichever channel is out.
int32_t CompareChannel(const PixelOp& op, const PixelStage& s, const int32_t* v, int ch)
{
    int32_t a[4], b[4];
    for (int c = 0; c < 4; ++c) a[c] = v[s.argAt[c][0]], b[c] = v[s.argAt[c][1]];
    const int32_t pa = Packed(op.op, a, ch), pb = Packed(op.op, b, ch);
    const bool equal = op.op & 1;
    const int32_t c = v[s.argAt[ch][2]], d = v[s.argAt[ch][3]];
    return std::clamp(d + ((equal ? pa == pb : pa > pb) ? (c & 255) : 0), op.lo, op.hi);
}

// One channel of a stage: d + lerp(a, b, c), biased and scaled. The form
// is a template argument so that a stage's channels are worked out in one
// straight run once its operation's form has been chosen.
template <PixelOp::Form kForm>
int32_t Combine(const PixelOp& op, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // With a and b zero the sum is the rounding alone, which shifts out.
    int32_t lerp = 0;
    if constexpr (kForm != PixelOp::kPassD) {
        c &= 255;
        const int32_t f = c + (c >> 7);
        if constexpr (kForm == PixelOp::kProduct) return ((b & 255) * f + op.round) >> 8;
        lerp = ((a & 255) * (256 - f) + (b & 255) * f + op.round) >> 8;
    }
    const int32_t v = (op.sub ? d - lerp : d + lerp) + op.bias;
    return std::clamp(op.halve ? v / 2 : v * op.mul, op.lo, op.hi);
}

// The channels are spelt out rather than looped over: the compiler left the
// loop rolled, with an index and a test for every channel of every stage.
template <PixelOp::Form kForm, int... kChannels>
void CombineChannels(const PixelOp& op, const PixelStage& s, const int32_t* v, int32_t* result,
                     std::integer_sequence<int, kChannels...>)
{
    ((result[kChannels] = Combine<kForm>(op, v[s.argAt[kChannels][0]], v[s.argAt[kChannels][1]],
                                         v[s.argAt[kChannels][2]], v[s.argAt[kChannels][3]])),
     ...);
}

// The colour channels or the alpha of a stage under its operation.
template <int... kChannels>
void RunOp(const PixelOp& op, const PixelStage& s, const int32_t* v, int32_t* result,
           std::integer_sequence<int, kChannels...> channels)
{
    if (op.compare) {
        ((result[kChannels] = CompareChannel(op, s, v, kChannels)), ...);
        return;
    }
    switch (op.form) {
    case PixelOp::kPassD: return CombineChannels<PixelOp::kPassD>(op, s, v, result, channels);
    case PixelOp::kProduct: return CombineChannels<PixelOp::kProduct>(op, s, v, result, channels);
    default: return CombineChannels<PixelOp::kLerp>(op, s, v, result, channels);
    }
}

void RunStages(const PixelProgram& prog, const Color rasIn, const Fragment& f, Color out)
{
    // Only the registers and the constant rows need their values before the
    // first stage: a stage writes the texel, rasterised and constant rows
    // before any of its arguments reads them.
    int32_t v[kRows * 4];
    std::copy(prog.values, prog.values + At(kRowTex, 0), v);
    std::copy(prog.values + At(kRowZero, 0), prog.values + At(kRows, 0), v + At(kRowZero, 0));
    uint8_t lastOut = GX_TEVPREV, lastAlphaOut = GX_TEVPREV;
    for (uint32_t i = 0; i < prog.stages; ++i) {
        const PixelStage& s = prog.stage[i];
        if (s.readsRas) {
            int32_t* const ras = v + At(kRowRas, 0);
            if (s.ras) {
                ras[0] = rasIn[s.rasSwap[0]], ras[1] = rasIn[s.rasSwap[1]];
                ras[2] = rasIn[s.rasSwap[2]], ras[3] = rasIn[s.rasSwap[3]];
            } else {
                ras[0] = ras[1] = ras[2] = ras[3] = 0;
            }
        }
        if (s.readsTex) {
            int32_t* const tex = v + At(kRowTex, 0);
            if (s.sampled) {
                Color texel;
                SampleTexture(s.sampler, f.tex[s.coord], texel);
                tex[0] = texel[s.texSwap[0]], tex[1] = texel[s.texSwap[1]];
                tex[2] = texel[s.texSwap[2]], tex[3] = texel[s.texSwap[3]];
            } else {
                tex[0] = tex[1] = tex[2] = tex[3] = 255;
            }
        }
        if (s.readsKonst) std::copy(std::begin(s.konst), std::end(s.konst), v + At(kRowKonst, 0));
        int32_t result[4];
        RunOp(s.colorOp, s, v, result, std::integer_sequence<int, 0, 1, 2>());
        RunOp(s.alphaOp, s, v, result, std::integer_sequence<int, 3>());
        lastOut = s.colorOp.out;
        lastAlphaOut = s.alphaOp.out;
        int32_t* const color = v + At(lastOut, 0);
        color[0] = result[0], color[1] = result[1], color[2] = result[2];
        v[At(lastAlphaOut, 3)] = result[3];
    }
    const int32_t* const color = v + At(lastOut, 0);
    out[0] = std::clamp(color[0], 0, 255), out[1] = std::clamp(color[1], 0, 255);
    out[2] = std::clamp(color[2], 0, 255), out[3] = std::clamp(v[At(lastAlphaOut, 3)], 0, 255);
}

// One comparison's answer for every alpha. Every draw compiles its program,
// so the function's choice is made once, outside the loop over the alphas.
template <uint8_t kFunc>
void ComparedAlphas(uint8_t ref, bool out[256])
{
    for (uint32_t alpha = 0; alpha < 256; ++alpha) out[alpha] = Compare(kFunc, alpha, ref);
}

void ComparedAlphas(uint8_t func, uint8_t ref, bool out[256])
{
    switch (func) {
    case GX_NEVER: return ComparedAlphas<GX_NEVER>(ref, out);
    case GX_LESS: return ComparedAlphas<GX_LESS>(ref, out);
    case GX_EQUAL: return ComparedAlphas<GX_EQUAL>(ref, out);
    case GX_LEQUAL: return ComparedAlphas<GX_LEQUAL>(ref, out);
    case GX_GREATER: return ComparedAlphas<GX_GREATER>(ref, out);
    case GX_NEQUAL: return ComparedAlphas<GX_NEQUAL>(ref, out);
    case GX_GEQUAL: return ComparedAlphas<GX_GEQUAL>(ref, out);
    default: return ComparedAlphas<GX_ALWAYS>(ref, out);
    }
}

// The alpha test's answer for every alpha: the two comparisons combined.
void AlphaPasses(const State& st, bool out[256])
{
    bool p0[256], p1[256];
    ComparedAlphas(st.alphaComp0, st.alphaRef0, p0);
    ComparedAlphas(st.alphaComp1, st.alphaRef1, p1);
    const auto combine = [&](auto op) {
        for (uint32_t alpha = 0; alpha < 256; ++alpha) out[alpha] = op(p0[alpha], p1[alpha]);
    };
    switch (st.alphaOp) {
    case GX_AOP_AND: return combine([](bool a, bool b) { return a && b; });
    case GX_AOP_OR: return combine([](bool a, bool b) { return a || b; });
    case GX_AOP_XOR: return combine([](bool a, bool b) { return a != b; });
    default: return combine([](bool a, bool b) { return a == b; });
    }
}

bool EveryAlphaPasses(const bool alphaPasses[256]) { return std::memchr(alphaPasses, false, 256) == nullptr; }

// Passes and, when allowed, writes the depth.
inline bool DepthPasses(const PixelState& st, uint32_t& stored, uint32_t z)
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

int32_t BlendChannel(const PixelState& st, const Color src, const Color dst, int c)
{
    switch (st.blendType) {
    case GX_BM_BLEND: {
        const int32_t sum = src[c] * Factor(st.blendSrc, true, src, dst, c) +
                            dst[c] * Factor(st.blendDst, false, src, dst, c);
        return std::min((sum + 127) / 255, 255);
    }
    case GX_BM_SUBTRACT: return std::max(dst[c] - src[c], 0);
    case GX_BM_LOGIC: return Logic(st.logicOp, src[c], dst[c]) & 255;
    default: return src[c];
    }
}

// Only the channels the write masks let through are blended.
void Blend(const PixelState& st, const Color src, Color dst)
{
    const bool blendAlpha = st.alphaUpdate && !st.dstAlphaEnable;
    const int32_t alpha = blendAlpha ? BlendChannel(st, src, dst, 3) : st.dstAlpha;
    if (st.colorUpdate) {
        Color out;
        for (int c = 0; c < 3; ++c) out[c] = BlendChannel(st, src, dst, c);
        dst[0] = out[0], dst[1] = out[1], dst[2] = out[2];
    }
    if (st.alphaUpdate) dst[3] = alpha;
}

bool Fogged(const PixelState& st) { return st.fogType != GX_FOG_NONE && st.fogEnd > st.fogStart; }

void ApplyFog(const PixelState& st, float eyeDepth, Color c)
{
    if (!Fogged(st)) return;
    const float t = std::clamp((eyeDepth - st.fogStart) / (st.fogEnd - st.fogStart), 0.0f, 1.0f);
    const float f = 1.0f - std::exp2(-8.0f * t);
    const uint8_t* fog = &st.fogColor.r;
    for (int i = 0; i < 3; ++i) c[i] = ToByte(float(c[i]) + (float(fog[i]) - float(c[i])) * f);
}

// The blend gives back the destination whatever the source.
bool BlendKeepsDestination(const PixelState& st)
{
    return (st.blendType == GX_BM_BLEND && st.blendSrc == GX_BL_ZERO && st.blendDst == GX_BL_ONE) ||
           (st.blendType == GX_BM_LOGIC && st.logicOp == GX_LO_NOOP);
}

bool BlendReadsDestination(const PixelState& st)
{
    switch (st.blendType) {
    case GX_BM_NONE: return false;
    case GX_BM_BLEND:
        return st.blendDst != GX_BL_ZERO || st.blendSrc == GX_BL_SRCCLR || st.blendSrc == GX_BL_INVSRCCLR ||
               st.blendSrc >= GX_BL_DSTALPHA;
    case GX_BM_LOGIC:
        return st.logicOp != GX_LO_CLEAR && st.logicOp != GX_LO_COPY && st.logicOp != GX_LO_INVCOPY &&
               st.logicOp != GX_LO_SET;
    default: return true;
    }
}

// Whether no fragment's colour can reach the buffer: the alpha test keeps
// every value, and the masks and the blend leave nothing of it in the pixel.
bool SourceDiscarded(const PixelState& st, const bool alphaPasses[256])
{
    if (!EveryAlphaPasses(alphaPasses)) return false;
    const bool colorWritten = st.colorUpdate && !BlendKeepsDestination(st);
    const bool alphaWritten = st.alphaUpdate && !st.dstAlphaEnable && !BlendKeepsDestination(st);
    return !colorWritten && !alphaWritten;
}

// Most of what is drawn replaces its pixels, blends by the source's alpha or
// (shadows) subtracts the source, unfogged, often with the alpha from its
// register: those writes are worked
// out directly, each channel then either kept, taken from the blend or set.
// A blend of one times the source and none of the pixel is the source:
// (s * 255 + 127) / 255 is s for every byte.
PixelWriter WriterOf(const PixelState& st)
{
    PixelWriter w;
    if (Fogged(st)) return w;
    if (st.blendType == GX_BM_NONE ||
        (st.blendType == GX_BM_BLEND && st.blendSrc == GX_BL_ONE && st.blendDst == GX_BL_ZERO)) {
        w.kind = PixelWrite::kReplace;
    } else if (st.blendType == GX_BM_BLEND && st.blendSrc == GX_BL_SRCALPHA && st.blendDst == GX_BL_INVSRCALPHA) {
        w.kind = PixelWrite::kAlphaBlend;
    } else if (st.blendType == GX_BM_SUBTRACT) {
        w.kind = PixelWrite::kSubtract;
    } else {
        return w;
    }
    (st.colorUpdate ? w.take : w.keep) |= 0xFFFFFF00u;
    if (!st.alphaUpdate) {
        w.keep |= 0xFFu;
    } else if (st.dstAlphaEnable) {
        w.set = st.dstAlpha;
    } else {
        w.take |= 0xFFu;
    }
    return w;
}

// What the span shaders know of a value of the fragment's table: nothing,
// zero, or the same channel's rasterised colour, texel or their product,
// each of them 0..255.
enum class Sym : uint8_t { kOther, kZero, kRas, kTex, kProduct };

// A stage's channel over the symbols of its arguments' slots. Only an
// argument read from its own channel counts: an alpha read into a colour
// channel is another value.
Sym StageSym(const PixelOp& op, const uint8_t at[4], const Sym* sym, int channel)
{
    auto arg = [&](int k) {
        const Sym v = sym[at[k]];
        return v == Sym::kZero || at[k] % 4 == channel ? v : Sym::kOther;
    };
    if (op.compare) return Sym::kOther;
    if (op.form == PixelOp::kPassD) {
        // d alone, within the clamp of either range, when nothing is added or scaled.
        return op.bias == 0 && op.mul == 1 && !op.halve ? arg(3) : Sym::kOther;
    }
    if (op.form == PixelOp::kProduct && arg(1) == Sym::kRas && arg(2) == Sym::kTex) return Sym::kProduct;
    return Sym::kOther;
}

PixelState PixelStateOf(const State& st)
{
    PixelState p;
    p.zCompare = st.zCompare, p.zFunc = st.zFunc, p.zUpdate = st.zUpdate, p.zBeforeTex = st.zBeforeTex;
    p.blendType = st.blendType, p.blendSrc = st.blendSrc, p.blendDst = st.blendDst, p.logicOp = st.logicOp;
    p.colorUpdate = st.colorUpdate, p.alphaUpdate = st.alphaUpdate;
    p.dstAlphaEnable = st.dstAlphaEnable, p.dstAlpha = st.dstAlpha;
    p.fogType = st.fogType, p.fogStart = st.fogStart, p.fogEnd = st.fogEnd, p.fogColor = st.fogColor;
    std::copy(std::begin(st.scissor), std::end(st.scissor), p.scissor);
    return p;
}

SpanShader SpanShaderOf(const PixelProgram& prog)
{
    SpanShader span;
    if (prog.writer.kind == PixelWrite::kGeneral) return span;
    if (!EveryAlphaPasses(prog.alphaPasses)) return span;
    Sym sym[kRows * 4];
    std::fill(std::begin(sym), std::end(sym), Sym::kOther);
    for (int c = 0; c < 4; ++c) sym[At(kRowZero, c)] = Sym::kZero;
    bool sampled = false;
    uint8_t lastOut = GX_TEVPREV, lastAlphaOut = GX_TEVPREV;
    for (uint32_t i = 0; i < prog.stages; ++i) {
        const PixelStage& s = prog.stage[i];
        for (int c = 0; c < 4 && s.readsRas; ++c) {
            sym[At(kRowRas, c)] = !s.ras ? Sym::kZero : s.rasSwap[c] == c ? Sym::kRas : Sym::kOther;
        }
        if (s.readsTex) {
            // One map, read at one level whose texels are decoded (or, for
            // a copy's, held in its bordered table).
            const TextureSampler& t = s.sampler;
            const bool usable = s.sampled && t.present && !t.footprint && (t.level0.texels || t.level0.bordered);
            if (usable && sampled) return span;
            sampled = sampled || usable;
            if (usable) span.texStage = uint8_t(i);
            for (int c = 0; c < 4; ++c) sym[At(kRowTex, c)] = usable && s.texSwap[c] == c ? Sym::kTex : Sym::kOther;
        }
        Sym result[4];
        for (int c = 0; c < 4; ++c) result[c] = StageSym(c < 3 ? s.colorOp : s.alphaOp, s.argAt[c], sym, c);
        lastOut = s.colorOp.out, lastAlphaOut = s.alphaOp.out;
        for (int c = 0; c < 3; ++c) sym[At(lastOut, c)] = result[c];
        sym[At(lastAlphaOut, 3)] = result[3];
    }
    for (int c = 0; c < 4; ++c) {
        const Sym out = sym[c < 3 ? At(lastOut, c) : At(lastAlphaOut, 3)];
        const uint64_t word = uint64_t(0xFFFF) << (16 * c);
        if (out == Sym::kTex) {
            span.fromTex |= uint8_t(1u << c), span.texWords |= word;
        } else if (out == Sym::kProduct) {
            span.fromProduct |= uint8_t(1u << c), span.productWords |= word;
        } else if (out != Sym::kRas) {
            return span;
        }
    }
    span.active = true;
    return span;
}

}  // namespace

PixelProgram gx_internal::CompilePixels(const State& st)
{
    PixelProgram prog;
    prog.pixel = PixelStateOf(st);
    prog.stages = std::clamp<uint32_t>(st.numTevStages, 1, GX_MAX_TEVSTAGE);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) prog.values[At(uint8_t(r), c)] = st.tevReg[r][c];
    }
    for (int c = 0; c < 4; ++c) {
        prog.values[At(kRowTex, c)] = 255;
        prog.values[At(kRowRas, c)] = 0;
        prog.values[At(kRowKonst, c)] = 0;
        prog.values[At(kRowZero, c)] = 0;
        prog.values[At(kRowOne, c)] = 255;
        prog.values[At(kRowHalf, c)] = 128;
    }
    for (uint32_t i = 0; i < prog.stages; ++i) {
        const TevStage& t = st.tev[i];
        PixelStage& s = prog.stage[i];
        for (int arg = 0; arg < 4; ++arg) {
            for (int c = 0; c < 3; ++c) s.argAt[c][arg] = ColorArgAt(t.colorIn[arg], c);
            s.argAt[3][arg] = AlphaArgAt(t.alphaIn[arg]);
        }
        const auto reads = [&s](uint8_t row) {
            return std::any_of(&s.argAt[0][0], &s.argAt[0][0] + 16, [row](uint8_t at) { return at / 4 == row; });
        };
        s.readsRas = reads(kRowRas), s.readsTex = reads(kRowTex), s.readsKonst = reads(kRowKonst);
        const auto zero = [&s](int c, int arg) { return s.argAt[c][arg] / 4 == kRowZero; };
        const auto zeroIn = [&zero](int from, int to, int arg0, int arg1) {
            bool all = true;
            for (int c = from; c < to; ++c) all = all && zero(c, arg0) && zero(c, arg1);
            return all;
        };
        s.colorOp = CompileOp(t.colorOp, {zeroIn(0, 3, 0, 1), zeroIn(0, 3, 0, 3)});
        s.alphaOp = CompileOp(t.alphaOp, {zeroIn(3, 4, 0, 1), zeroIn(3, 4, 0, 3)});
        s.ras = t.channel == GX_COLOR0A0 || t.channel == GX_COLOR0 || t.channel == GX_ALPHA0;
        s.sampled = t.map < GX_MAX_TEXMAP && t.coord < GX_MAX_TEXCOORD && t.coord < st.numTexGens;
        s.coord = t.coord;
        if (s.sampled) s.sampler = MakeSampler(st, t.map);
        for (int c = 0; c < 4; ++c) {
            s.rasSwap[c] = st.swapTable[t.rasSwap & 3][c] & 3;
            s.texSwap[c] = st.swapTable[t.texSwap & 3][c] & 3;
        }
        for (int c = 0; c < 3; ++c) s.konst[c] = KonstColor(st, t.kcsel, c);
        s.konst[3] = t.kasel <= GX_TEV_KASEL_1_8 ? (8 - t.kasel) * 255 / 8 : KonstColor(st, t.kasel, 3);
        // A texture no argument reads is neither sampled nor its coordinate interpolated.
        if (s.sampled && s.readsTex) {
            prog.texGens = std::max<uint32_t>(prog.texGens, t.coord + 1u);
            prog.footprint = prog.footprint || s.sampler.footprint;
        }
    }
    AlphaPasses(st, prog.alphaPasses);
    prog.sourceDiscarded = SourceDiscarded(prog.pixel, prog.alphaPasses);
    prog.writer = WriterOf(prog.pixel);
    if (SpanShadingEnabled()) prog.span = SpanShaderOf(prog);
    return prog;
}

namespace {

// The depth and alpha tests and the write of one fragment: `shade` fills in
// the stages' output and answers whether the alpha test keeps it, asked for
// only once the early depth test has passed, and `write` puts it into the
// pixel.
template <class Shade, class Write>
void WritePixel(const PixelState& st, int32_t x, int32_t y, float depth, const Shade& shade, const Write& write)
{
    const size_t at = size_t(y) * GX_EFB_WIDTH + size_t(x);
    uint32_t& storedZ = EfbDepth()[at];
    const uint32_t z = DepthValue(depth);
    // Compared before texturing, a pixel the alpha test then drops keeps the
    // depth it wrote, as the processor's early test does.
    if (st.zBeforeTex && !DepthPasses(st, storedZ, z)) return;
    Color src;
    if (!shade(src)) return;
    if (!st.zBeforeTex && !DepthPasses(st, storedZ, z)) return;
    write(EfbColor()[at], src);
}

void Shade(const PixelProgram& prog, const Fragment& f, Color out)
{
    const float* const color = f.color;
    const Color ras = {ToByte(color[0]), ToByte(color[1]), ToByte(color[2]), ToByte(color[3])};
    RunStages(prog, ras, f, out);
}

void FogAndBlend(const PixelState& st, float eyeDepth, uint32_t& pixel, Color src)
{
    ApplyFog(st, eyeDepth, src);
    Color dst = {int32_t(pixel >> 24), int32_t(pixel >> 16 & 255), int32_t(pixel >> 8 & 255), int32_t(pixel & 255)};
    Blend(st, src, dst);
    pixel = Pack(dst);
}

// The tests and the write of a fragment under the program's kind of write.
template <class Shade>
void WriteShaded(const PixelState& st, const PixelWriter& writer, int32_t x, int32_t y, float depth, float eyeDepth,
                 const Shade& shade)
{
    const uint32_t keep = writer.keep, take = writer.take, set = writer.set;
    switch (writer.kind) {
    case PixelWrite::kReplace:
        return WritePixel(st, x, y, depth, shade,
                          [=](uint32_t& pixel, Color src) { pixel = (pixel & keep) | (Pack(src) & take) | set; });
    case PixelWrite::kAlphaBlend:
        return WritePixel(st, x, y, depth, shade, [=](uint32_t& pixel, Color src) {
            pixel = (pixel & keep) | (AlphaBlend(pixel, src) & take) | set;
        });
    case PixelWrite::kSubtract:
        return WritePixel(st, x, y, depth, shade, [=](uint32_t& pixel, Color src) {
            pixel = (pixel & keep) | (SubtractBlend(pixel, src) & take) | set;
        });
    default:
        return WritePixel(st, x, y, depth, shade,
                          [&st, eyeDepth](uint32_t& pixel, Color src) { FogAndBlend(st, eyeDepth, pixel, src); });
    }
}

}  // namespace

void gx_internal::ShadeFragment(const PixelProgram& prog, int32_t x, int32_t y, const Fragment& f)
{
    const auto shade = [&](Color src) {
        Shade(prog, f, src);
        return prog.alphaPasses[src[3]];
    };
    WriteShaded(prog.pixel, prog.writer, x, y, f.depth, f.eyeDepth, shade);
}

KnownSource gx_internal::KnowSource(const PixelProgram& prog, const Fragment& f)
{
    const PixelState& st = prog.pixel;
    KnownSource known;
    if (!prog.sourceDiscarded) Shade(prog, f, known.color);
    known.alphaPasses = prog.alphaPasses[known.color[3]];
    known.writer = prog.writer;
    // Each channel is either left as it is or set to a value that depends
    // on the source alone; otherwise the blend runs per pixel.
    if (Fogged(st)) return known;
    const Color noDst = {};
    uint32_t keep = 0, set = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t shift = 24 - 8 * c;
        const bool written = c < 3 ? st.colorUpdate : st.alphaUpdate;
        if (written && c == 3 && st.dstAlphaEnable) {
            set |= uint32_t(st.dstAlpha) << shift;
        } else if (!written || BlendKeepsDestination(st)) {
            keep |= 255u << shift;
        } else if (!BlendReadsDestination(st)) {
            set |= uint32_t(BlendChannel(st, known.color, noDst, c)) << shift;
        } else {
            return known;
        }
    }
    known.masked = true, known.keep = keep, known.set = set;
    return known;
}

void gx_internal::WriteFragment(const PixelState& st, int32_t x, int32_t y, float depth, float eyeDepth,
                                const KnownSource& source)
{
    const auto shade = [&source](Color src) {
        std::copy(std::begin(source.color), std::end(source.color), src);
        return source.alphaPasses;
    };
    if (source.masked) {
        const uint32_t keep = source.keep, set = source.set;
        WritePixel(st, x, y, depth, shade, [keep, set](uint32_t& pixel, Color) { pixel = (pixel & keep) | set; });
    } else {
        WriteShaded(st, source.writer, x, y, depth, eyeDepth, shade);
    }
}

bool gx_internal::WritesAnything(const PixelState& st, const KnownSource& source)
{
    return source.keep != 0xFFFFFFFFu || (st.zCompare && st.zUpdate);
}

bool gx_internal::DepthMayPass(const PixelState& st, int32_t x, int32_t y, float depth)
{
    return !st.zCompare || Compare(st.zFunc, DepthValue(depth), EfbDepth()[size_t(y) * GX_EFB_WIDTH + size_t(x)]);
}

namespace {

// The compared run of a known write in lanes, each pixel as the scalar loop
// works it out.
void CompareKnownLanes(const PixelState& st, uint32_t* color, uint32_t* stored, int32_t& x, int32_t x1, uint32_t z,
                       bool updateDepth, bool colorChanges, uint32_t keep, uint32_t set)
{
    const __m128i zl = _mm_set1_epi32(int32_t(z));
    const __m128i keepl = _mm_set1_epi32(int32_t(keep)), setl = _mm_set1_epi32(int32_t(set));
    for (; x + kLanes <= x1; x += kLanes) {
        const __m128i old = LoadLanes(stored + x);
        const __m128i pass = LaneCompare(st.zFunc, zl, old);
        if (_mm_movemask_epi8(pass) == 0) continue;
        if (updateDepth) StoreLanes(stored + x, Select(pass, zl, old));
        if (!colorChanges) continue;
        const __m128i pixel = LoadLanes(color + x);
        StoreLanes(color + x, Select(pass, _mm_or_si128(_mm_and_si128(pixel, keepl), setl), pixel));
    }
}

}  // namespace

void gx_internal::WriteKnownSpan(const PixelState& st, int32_t y, int32_t x0, int32_t x1, float depth,
                                 const KnownSource& source)
{
    if (x0 >= x1) return;
    uint32_t* const color = EfbColor() + size_t(y) * GX_EFB_WIDTH;
    uint32_t* const stored = EfbDepth() + size_t(y) * GX_EFB_WIDTH;
    const uint32_t z = DepthValue(depth);
    const uint32_t keep = source.keep, set = source.set;
    const bool colorChanges = source.alphaPasses && keep != 0xFFFFFFFFu;
    const bool lanes = LaneShadingEnabled();
    auto writeColor = [&](int32_t from, int32_t to) {
        if (!colorChanges) return;
        if (keep == 0) {
            if (lanes) return FillLanes(color, from, to, set);
            std::fill(color + from, color + to, set);
            return;
        }
        if (lanes) return MaskLanes(color, from, to, keep, set);
        for (int32_t x = from; x < to; ++x) color[x] = (color[x] & keep) | set;
    };
    if (!st.zCompare) return writeColor(x0, x1);
    if (st.zFunc == GX_ALWAYS) {
        // The depth is written before texturing whatever the alpha test
        // says, after it only where the test keeps the fragment.
        if (st.zUpdate && (st.zBeforeTex || source.alphaPasses)) {
            if (lanes) FillLanes(stored, x0, x1, z);
            else std::fill(stored + x0, stored + x1, z);
        }
        return writeColor(x0, x1);
    }
    const bool updateBeforeAlpha = st.zUpdate && (st.zBeforeTex || source.alphaPasses);
    int32_t x = x0;
    if (lanes) CompareKnownLanes(st, color, stored, x, x1, z, updateBeforeAlpha, colorChanges, keep, set);
    for (; x < x1; ++x) {
        if (!Compare(st.zFunc, z, stored[x])) continue;
        if (updateBeforeAlpha) stored[x] = z;
        if (colorChanges) color[x] = (color[x] & keep) | set;
    }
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
