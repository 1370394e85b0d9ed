// The span shaders' loops, a pixel at a time and in lanes of pixels: one
// loop per kind of texel read and of write, with the program's choices made
// once per span rather than per pixel. Every value is computed with the
// operations, in the order, the stages and the pixel write use, so a span
// gives the bytes the pipeline would. Included by the two files that build
// the lanes, four wide in the baseline's SSE2 and eight wide in AVX2 (the
// same operations lane for lane, so the same bits: no fused multiply-add),
// so everything here has internal linkage and each file keeps its own copy.
// Internal to platform/gx.
#pragma once

#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTexelRead.h"
#include "platform/gx/GXTiles.h"

#include <bit>
#include <span>

namespace gx_internal {
namespace {

enum class Texels : uint8_t { kNone, kNearest, kLinear };

template <Texels kTexels, PixelWrite kWrite>
void Span(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    const PixelState& st = prog.pixel;
    const SpanShader& span = prog.span;
    const TextureSampler& sampler = prog.stage[span.texStage].sampler;
    const uint32_t keep = prog.writer.keep, take = prog.writer.take, set = prog.writer.set;
    const bool zCompare = st.zCompare, zUpdate = st.zUpdate;
    const uint8_t zFunc = st.zFunc;
    uint32_t* const color = EfbColor() + size_t(y) * GX_EFB_WIDTH;
    uint32_t* const stored = EfbDepth() + size_t(y) * GX_EFB_WIDTH;
    const float fy = float(y) + 0.5f - p.originY;
    for (int32_t x = xa; x < xb; ++x) {
        const float fx = float(x) + 0.5f - p.originX;
        // Every alpha passes its test, so where the depth is compared makes
        // no difference to the pixel.
        const uint32_t z = DepthValue(p.depth.At(fx, fy));
        if (zCompare) {
            if (!Compare(zFunc, z, stored[x])) continue;
            if (zUpdate) stored[x] = z;
        }
        const float w = p.w.At(fx, fy);
        int32_t src[4] = {ToByte(p.color[0].At(fx, fy) * w), ToByte(p.color[1].At(fx, fy) * w),
                          ToByte(p.color[2].At(fx, fy) * w), ToByte(p.color[3].At(fx, fy) * w)};
        if constexpr (kTexels != Texels::kNone) {
            const float inv = p.tex.invQ.At(fx, fy);
            const float s = p.tex.s.At(fx, fy) * inv, t = p.tex.t.At(fx, fy) * inv;
            int32_t texel[4];
            SampleDecoded<kTexels == Texels::kLinear>(sampler.level0, sampler.tex.wrapS, sampler.tex.wrapT, s, t,
                                                      texel);
            for (int c = 0; c < 4; ++c) {
                const int32_t k = texel[c] & 255, f = k + (k >> 7);
                if (span.fromProduct >> c & 1) src[c] = ((src[c] & 255) * f + 128) >> 8;
                else if (span.fromTex >> c & 1) src[c] = texel[c];
            }
        }
        uint32_t& pixel = color[x];
        if constexpr (kWrite == PixelWrite::kReplace) pixel = (pixel & keep) | (Pack(src) & take) | set;
        else pixel = (pixel & keep) | (AlphaBlend(pixel, src) & take) | set;
    }
}

// Lanes of pixels: four in SSE2 (the host's baseline), eight in AVX2 where
// the CPU has it (GXSpanAvx2.cpp). Each lane does the scalar loop's
// operations in its order: a plane's a + dx * x + dy * y, the divisions,
// the clamps and truncations, and integer arithmetic whose values stay
// within the lanes' widths. A group with a NaN anywhere, where the scalar
// conversions have answers of their own, goes to the scalar loop. The lane
// sets give the same operations under the same names, so one loop serves
// both widths; the texel taps are read and blended in groups of four.
struct Lanes4 {
    using F = __m128;
    using I = __m128i;
    static constexpr int kWidth = 4;
    static F SetF(float v) { return _mm_set1_ps(v); }
    static I SetI(int32_t v) { return _mm_set1_epi32(v); }
    static I Steps() { return _mm_set_epi32(3, 2, 1, 0); }
    static F Add(F a, F b) { return _mm_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm_div_ps(a, b); }
    static F Min(F a, F b) { return _mm_min_ps(a, b); }
    static F Max(F a, F b) { return _mm_max_ps(a, b); }
    static F AndF(F a, F b) { return _mm_and_ps(a, b); }
    static F OrF(F a, F b) { return _mm_or_ps(a, b); }
    static F NotEqual(F a, F b) { return _mm_cmpneq_ps(a, b); }
    static F Unordered(F a, F b) { return _mm_cmpunord_ps(a, b); }
    static F Less(F a, F b) { return _mm_cmplt_ps(a, b); }
    static F Greater(F a, F b) { return _mm_cmpgt_ps(a, b); }
    static int MaskOf(F v) { return _mm_movemask_ps(v); }
    static int MaskOf(I v) { return _mm_movemask_ps(_mm_castsi128_ps(v)); }
    static I Truncate(F v) { return _mm_cvttps_epi32(v); }
    static F ToFloat(I v) { return _mm_cvtepi32_ps(v); }
    static I Bits(F v) { return _mm_castps_si128(v); }
    static F BitsF(I v) { return _mm_castsi128_ps(v); }
    static constexpr bool kMaskedTails = false;
    static I Load(const uint32_t* p) { return LoadLanes(p); }
    static void Store(uint32_t* p, I v) { StoreLanes(p, v); }
    static void Store(int32_t* p, I v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static void Store(float* p, F v) { _mm_storeu_ps(p, v); }
    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I Choose(I mask, I yes, I no) { return Select(mask, yes, no); }
    static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm_sub_epi32(a, b); }
    static I Greater32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    [[gnu::always_inline]] static I Left(I v, int n) { return _mm_slli_epi32(v, n); }
    [[gnu::always_inline]] static I Right(I v, int n) { return _mm_srli_epi32(v, n); }
    // Products of lanes below 2^16 whose results stay below 2^16: the
    // 16-bit multiply then gives each 32-bit lane its whole product.
    static I Mul16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I MulAdd16(I a, I b) { return _mm_madd_epi16(a, b); }
    static bool AllBytes(I v) { return _mm_movemask_epi8(v) == 0xFFFF; }
    static I Compare(uint8_t func, I v, I ref) { return LaneCompare(func, v, ref); }
    // The byte, word and dword shuffles and the word arithmetic of the
    // taps' blend, within each group of four lanes.
    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I MulHigh16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    static I Packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I Low16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I High16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    static I Low32(I a, I b) { return _mm_unpacklo_epi32(a, b); }
    static I High32(I a, I b) { return _mm_unpackhi_epi32(a, b); }
    static I Low64(I a, I b) { return _mm_unpacklo_epi64(a, b); }
    static I High64(I a, I b) { return _mm_unpackhi_epi64(a, b); }
    static I HighHalf(I v) { return _mm_srli_si128(v, 8); }
    // The pixels' channels as words, four to a pixel: the arithmetic, the
    // order of the words within each pixel, and the bytes to and from words.
    static I SetQ(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    [[gnu::always_inline]] static I Right16(I v, int n) { return _mm_srli_epi16(v, n); }
    static I ReverseWords(I v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B); }
    static I FirstWord(I v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x00), 0x00); }
    static I LowBytes(I v, I zero) { return _mm_unpacklo_epi8(v, zero); }
    static I HighBytes(I v, I zero) { return _mm_unpackhi_epi8(v, zero); }
    static I PackBytes(I a, I b) { return _mm_packus_epi16(a, b); }
    // Lane k of the group of four lanes, from what `at` gives for lane k.
    template <class At>
    [[gnu::always_inline]] static I Gather(At at, int k) { return at(k); }
};

// A plane in lanes: its value at the first vertex and its step along the
// row for the whole primitive, its step down to the row set for each row.
template <class L>
struct LanePlane {
    typename L::F a, dx, dyY;  // dyY: dy times the row's y, added last as the scalar form adds it
    float dy;
    explicit LanePlane(const Plane& p) : a(L::SetF(p.a)), dx(L::SetF(p.dx)), dyY(L::SetF(0.0f)), dy(p.dy) {}
    void ToRow(float fy) { dyY = L::SetF(dy * fy); }
    typename L::F At(typename L::F fx) const { return L::Add(L::Add(a, L::Mul(dx, fx)), dyY); }
};

template <class L>
struct LaneReciprocal {
    LanePlane<L> plane;
    bool flat;
    typename L::F once;
    explicit LaneReciprocal(const ReciprocalPlane& p) : plane(p.plane), flat(p.flat), once(L::SetF(p.once)) {}
    void ToRow(float fy)
    {
        if (!flat) plane.ToRow(fy);
    }
    typename L::F At(typename L::F fx) const
    {
        if (flat) return once;
        const typename L::F v = plane.At(fx);
        return L::AndF(L::Div(L::SetF(1.0f), v), L::NotEqual(v, L::SetF(0.0f)));
    }
};

template <class L>
typename L::I LaneByte(typename L::F v)
{
    return L::Truncate(L::Min(L::Max(L::Add(v, L::SetF(0.5f)), L::SetF(0.0f)), L::SetF(255.0f)));
}

template <class L>
typename L::I LaneDepth(typename L::F depth)
{
    const typename L::F clamped = L::Min(L::Max(depth, L::SetF(0.0f)), L::SetF(1.0f));
    return L::Truncate(L::Add(L::Mul(clamped, L::SetF(16777215.0f)), L::SetF(0.5f)));
}

// The floor of each lane as FloorOf gives it.
template <class L>
typename L::I LaneFloor(typename L::F v)
{
    const typename L::I i = L::Truncate(v);
    return L::Add32(i, L::Bits(L::Greater(L::ToFloat(i), v)));
}

// Each lane's pair of tap weights as 16-bit words: lane i's 256 - w[i] four
// times, then w[i] four times, for weights 0..255. out[k] holds lane k of
// every group of four lanes.
template <class L>
[[gnu::always_inline]] inline void TapWeights(typename L::I w, typename L::I out[4])
{
    using I = typename L::I;
    const I inverse = L::Sub32(L::SetI(256), w);
    const I pairs = L::Packs32(L::Low32(inverse, w), L::High32(inverse, w));
    const I low = L::Low16(pairs, pairs), high = L::High16(pairs, pairs);
    out[0] = L::Low32(low, low), out[1] = L::High32(low, low);
    out[2] = L::Low32(high, high), out[3] = L::High32(high, high);
}

// Bilinear's blend in 16-bit lanes: the left and right texels of the upper
// row side by side in `top`, of the lower in `bottom`, each row's blend by
// wx staying within 16 bits, the blend of the rows by wy in 32; r, g, b, a
// come out in 32-bit lanes, one pixel in each group of four lanes.
template <class L>
[[gnu::always_inline]] inline typename L::I BilinearLanes(typename L::I top, typename L::I bottom, typename L::I wx,
                                                          typename L::I wy)
{
    using I = typename L::I;
    I upper = L::Mul16(top, wx), lower = L::Mul16(bottom, wx);
    upper = L::Add16(upper, L::HighHalf(upper));
    lower = L::Add16(lower, L::HighHalf(lower));
    const I rows = L::Low64(upper, lower);
    const I low = L::Mul16(rows, wy), high = L::MulHigh16(rows, wy);
    const I sum = L::Add32(L::Low16(low, high), L::High16(low, high));
    return L::Right(L::Add32(sum, L::SetI(0x8000)), 16);
}

// Two neighbouring texels of a row side by side, adjacent in memory unless
// the wrap parted them.
[[gnu::always_inline]] inline __m128i TexelPair(const uint64_t* row, uint32_t x0, uint32_t x1)
{
    if (x1 == x0 + 1) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x0));
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x0)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x1)));
}

// The rasterised colour's channels (r, g, b, a in lanes, 0..255) as words,
// pixel by pixel, red lowest: pixels 0 and 1 of each group of four lanes in
// out[0], 2 and 3 in out[1], as the texels' pairs come.
template <class L>
[[gnu::always_inline]] inline void PixelWords(const typename L::I channel[4], typename L::I out[2])
{
    using I = typename L::I;
    const I rg = L::Packs32(channel[0], channel[1]), ba = L::Packs32(channel[2], channel[3]);
    const I rb = L::Low16(rg, ba), ga = L::High16(rg, ba);
    out[0] = L::Low16(rb, ga), out[1] = L::High16(rb, ga);
}

inline bool SameBits(const ReciprocalPlane& a, const ReciprocalPlane& b)
{
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return a.flat == b.flat && bits(a.once) == bits(b.once) && bits(a.plane.a) == bits(b.plane.a) &&
           bits(a.plane.dx) == bits(b.plane.dx) && bits(a.plane.dy) == bits(b.plane.dy);
}

// How an axis's indices outside the level are wrapped in lanes: a repeat of
// a power-of-two size keeps the low bits, a clamp selects the nearer end;
// the other modes go a lane at a time.
enum class LaneWrap : uint8_t { kLaneByLane, kMask, kClamp };

inline LaneWrap LaneWrapOf(uint8_t mode, uint32_t size)
{
    if (mode == GX_CLAMP) return LaneWrap::kClamp;
    if (mode == GX_REPEAT && (size & (size - 1)) == 0) return LaneWrap::kMask;
    return LaneWrap::kLaneByLane;
}

// A span's level in the forms its groups use, worked out once: the sizes as
// floats, the first left or upper tap index past those whose taps lie
// inside the level (where no wrap moves them: [0, size - 1) for a bilinear
// pair, [0, size) for a nearest texel), the last index of each axis for its
// wrap in lanes, and the row step of the taps' addresses, worked out in
// 16-bit halves, for sizes within 15 bits.
template <class L, bool kLinear>
struct LaneLevel {
    using F = typename L::F;
    using I = typename L::I;
    const TextureLevel& level;
    F width, height;
    I endX, endY;
    I lastX, lastY;
    I rowStep;
    LaneWrap wrapX, wrapY;
    bool addressable;
    LaneLevel(const TextureLevel& l, const TextureSampler& sampler)
        : level(l), width(L::SetF(float(l.width))), height(L::SetF(float(l.height))),
          endX(L::SetI(int32_t(l.width) - kLinear)), endY(L::SetI(int32_t(l.height) - kLinear)),
          lastX(L::SetI(int32_t(l.width) - 1)), lastY(L::SetI(int32_t(l.height) - 1)),
          rowStep(L::SetI(int32_t(l.width) << 16 | 1)), wrapX(LaneWrapOf(sampler.tex.wrapS, l.width)),
          wrapY(LaneWrapOf(sampler.tex.wrapT, l.height)), addressable(l.width <= 0x7FFF && l.height <= 0x7FFF)
    {
    }
    bool TapsInside(I x0, I y0) const
    {
        const I none = L::SetI(-1);
        const I xs = L::And(L::Greater32(x0, none), L::Greater32(endX, x0));
        const I ys = L::And(L::Greater32(y0, none), L::Greater32(endY, y0));
        return addressable && L::AllBytes(L::And(xs, ys));
    }
    bool WrapsInLanes() const
    {
        return addressable && wrapX != LaneWrap::kLaneByLane && wrapY != LaneWrap::kLaneByLane;
    }
    // The wrapped indices' addresses, y * width + x in one multiply-add of
    // 16-bit halves.
    I Address(I x, I y) const
    {
        return L::MulAdd16(L::Or(L::Left(Wrapped(y, wrapY, lastY), 16), Wrapped(x, wrapX, lastX)), rowStep);
    }
    static I Wrapped(I v, LaneWrap wrap, I last)
    {
        if (wrap == LaneWrap::kMask) return L::And(v, last);
        return L::And(L::Choose(L::Greater32(v, last), last, v), L::Greater32(v, L::SetI(-1)));
    }
};

// The texels of the lanes in `lanes` at (s, t), each r, g, b, a in 32-bit
// lanes (px[k] holding pixel k of every group of four lanes): the
// coordinates scaled, floored and weighted in lanes, the blend of each
// lane's taps in lanes. Where every tap is inside the level their addresses
// are worked out in lanes too; otherwise each lane's are wrapped, and a
// coordinate the sampler would fold first is read by it.
template <class L, bool kLinear>
[[gnu::always_inline]] inline void LaneTexels(const TextureSampler& sampler, const LaneLevel<L, kLinear>& lane,
                                              typename L::F s, typename L::F t, int lanes, typename L::I px[4])
{
    using F = typename L::F;
    using I = typename L::I;
    constexpr int kWidth = L::kWidth;
    const TextureLevel& level = lane.level;
    const uint8_t wrapS = sampler.tex.wrapS, wrapT = sampler.tex.wrapT;
    const F limit = L::SetF(kCoordLimit), magnitude = L::BitsF(L::SetI(0x7FFFFFFF));
    const int plain = L::MaskOf(
        L::AndF(L::Less(L::AndF(s, magnitude), limit), L::Less(L::AndF(t, magnitude), limit)));
    F u = L::Mul(s, lane.width), v = L::Mul(t, lane.height);
    if constexpr (kLinear) u = L::Sub(u, L::SetF(0.5f)), v = L::Sub(v, L::SetF(0.5f));
    const I x0 = LaneFloor<L>(u), y0 = LaneFloor<L>(v);
    I wx[4], wy[4];
    if constexpr (kLinear) {
        const F scale = L::SetF(256.0f);
        TapWeights<L>(L::Truncate(L::Mul(L::Sub(u, L::ToFloat(x0)), scale)), wx);
        TapWeights<L>(L::Truncate(L::Mul(L::Sub(v, L::ToFloat(y0)), scale)), wy);
    }
    if (plain == (1 << kWidth) - 1 && lane.TapsInside(x0, y0)) {
        // y * width + x in one multiply-add of 16-bit halves.
        alignas(32) int32_t at[kWidth];
        L::Store(at, L::MulAdd16(L::Or(L::Left(y0, 16), x0), lane.rowStep));
        const auto load = [](const uint64_t* p) __attribute__((always_inline)) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            if constexpr (kLinear) {
                const I top = L::Gather([&](int i) __attribute__((always_inline)) { return load(level.texels + at[i]); }, k);
                const I bottom = L::Gather(
                    [&](int i) __attribute__((always_inline)) { return load(level.texels + at[i] + level.width); }, k);
                px[k] = BilinearLanes<L>(top, bottom, wx[k], wy[k]);
            } else {
                const I texels = L::Gather(
                    [&](int i) __attribute__((always_inline)) {
                        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(level.texels + at[i]));
                    },
                    k);
                px[k] = L::Low16(texels, L::SetI(0));
            }
        }
        return;
    }
    if (plain == (1 << kWidth) - 1 && lane.WrapsInLanes()) {
        // Each tap wrapped in lanes, its texel read on its own.
        const auto texelAt = [&](int32_t at) __attribute__((always_inline)) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(level.texels + at));
        };
        alignas(32) int32_t at[kWidth];
        L::Store(at, lane.Address(x0, y0));
        if constexpr (kLinear) {
            const I x1 = L::Add32(x0, L::SetI(1)), y1 = L::Add32(y0, L::SetI(1));
            alignas(32) int32_t right[kWidth], below[kWidth], belowRight[kWidth];
            L::Store(right, lane.Address(x1, y0));
            L::Store(below, lane.Address(x0, y1));
            L::Store(belowRight, lane.Address(x1, y1));
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                const I top = L::Gather(
                    [&](int i) __attribute__((always_inline)) { return _mm_unpacklo_epi64(texelAt(at[i]), texelAt(right[i])); },
                    k);
                const I bottom = L::Gather(
                    [&](int i) __attribute__((always_inline)) {
                        return _mm_unpacklo_epi64(texelAt(below[i]), texelAt(belowRight[i]));
                    },
                    k);
                px[k] = BilinearLanes<L>(top, bottom, wx[k], wy[k]);
            }
        } else {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) px[k] = L::Low16(L::Gather([&](int i) __attribute__((always_inline)) { return texelAt(at[i]); }, k), L::SetI(0));
        }
        return;
    }
    alignas(32) int32_t xs[kWidth], ys[kWidth];
    L::Store(xs, x0);
    L::Store(ys, y0);
    alignas(32) float ss[kWidth], ts[kWidth];
    L::Store(ss, s);
    L::Store(ts, t);
    // Lane i's weights: lane i % 4 of its group of four lanes.
    alignas(32) __m128i wxl[4][kWidth / 4], wyl[4][kWidth / 4];
    if constexpr (kLinear) {
        for (int k = 0; k < 4; ++k) {
            L::Store(reinterpret_cast<int32_t*>(wxl[k]), wx[k]), L::Store(reinterpret_cast<int32_t*>(wyl[k]), wy[k]);
        }
    }
    __m128i one[kWidth];
    for (int i = 0; i < kWidth; ++i) {
        if (!(lanes >> i & 1)) {
            one[i] = _mm_setzero_si128();
        } else if (!(plain >> i & 1)) {
            int32_t c[4];
            SampleDecoded<kLinear>(level, wrapS, wrapT, ss[i], ts[i], c);
            one[i] = _mm_setr_epi32(c[0], c[1], c[2], c[3]);
        } else if constexpr (kLinear) {
            const uint32_t left = Wrap(xs[i], level.width, wrapS), right = Wrap(xs[i] + 1, level.width, wrapS);
            const uint64_t* const upper = level.texels + size_t(Wrap(ys[i], level.height, wrapT)) * level.width;
            const uint64_t* const lower = level.texels + size_t(Wrap(ys[i] + 1, level.height, wrapT)) * level.width;
            one[i] = BilinearLanes<Lanes4>(TexelPair(upper, left, right), TexelPair(lower, left, right),
                                           wxl[i % 4][i / 4], wyl[i % 4][i / 4]);
        } else {
            const uint32_t x = Wrap(xs[i], level.width, wrapS), y = Wrap(ys[i], level.height, wrapT);
            const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(level.texels + size_t(y) * level.width + x));
            one[i] = _mm_unpacklo_epi16(q, _mm_setzero_si128());
        }
    }
    for (int k = 0; k < 4; ++k) px[k] = L::Gather([&](int i) { return one[i]; }, k);
}

// A group's pixels read and written whole, or only those inside the span.
template <class L, bool kMasked>
[[gnu::always_inline]] inline typename L::I LoadGroup(const uint32_t* at, typename L::I inside)
{
    if constexpr (kMasked) return L::LoadInside(at, inside);
    else return L::Load(at);
}

template <class L, bool kMasked>
[[gnu::always_inline]] inline void StoreGroup(uint32_t* at, typename L::I inside, typename L::I v)
{
    if constexpr (kMasked) L::StoreInside(at, inside, v);
    else L::Store(at, v);
}

template <class L, Texels kTexels, PixelWrite kWrite>
void SpanLanes(const PixelProgram& prog, const SpanPlanes& p, const SpanRow* rows, uint32_t count)
{
    using F = typename L::F;
    using I = typename L::I;
    constexpr int kWidth = L::kWidth;
    const PixelState& st = prog.pixel;
    const SpanShader& span = prog.span;
    const TextureSampler& sampler = prog.stage[span.texStage].sampler;
    const bool zCompare = st.zCompare, zUpdate = st.zUpdate;
    const uint8_t zFunc = st.zFunc;
    uint32_t* const colorBuffer = EfbColor();
    uint32_t* const depthBuffer = EfbDepth();
    LanePlane<L> depth(p.depth);
    LaneReciprocal<L> w(p.w);
    LanePlane<L> colors[4] = {LanePlane<L>(p.color[0]), LanePlane<L>(p.color[1]), LanePlane<L>(p.color[2]),
                              LanePlane<L>(p.color[3])};
    LaneReciprocal<L> invQ(p.tex.invQ);
    LanePlane<L> texS(p.tex.s), texT(p.tex.t);
    const LaneLevel<L, kTexels == Texels::kLinear> level(sampler.level0, sampler);
    const I keep = L::SetI(int32_t(prog.writer.keep)), take = L::SetI(int32_t(prog.writer.take));
    const I set = L::SetI(int32_t(prog.writer.set));
    const I steps = L::Steps();
    const bool allProduct = span.fromProduct == 15;
    const I fromProduct = L::SetQ(span.productWords), fromTex = L::SetQ(span.texWords);
    const I fromRas = L::SetQ(~(span.productWords | span.texWords));
    // A q of one at every corner leaves q/w the plane of 1/w, and its
    // reciprocal w, bit for bit.
    const bool sharedW = SameBits(p.tex.invQ, p.w);
    const F half = L::SetF(0.5f), origin = L::SetF(p.originX);
    // The group of pixels from x, read from and written to colorAt and
    // depthAt, its lanes outside `inside` left as they are. False, with
    // nothing written, for a group the scalar loop must draw.
    // A tail's group, where the lane set can, reads and writes only the
    // lanes inside the span.
    const auto group = [&]<bool kMasked = false>(int32_t x, uint32_t* colorAt, uint32_t* depthAt, I inside)
                           __attribute__((always_inline)) {
        const auto load = [&](const uint32_t* at) __attribute__((always_inline)) {
            return LoadGroup<L, kMasked>(at, inside);
        };
        const auto store = [&](uint32_t* at, I v) __attribute__((always_inline)) {
            StoreGroup<L, kMasked>(at, inside, v);
        };
        const F fx = L::Sub(L::Add(L::ToFloat(L::Add32(L::SetI(x), steps)), half), origin);
        const F z = depth.At(fx);
        const F wl = w.At(fx);
        F rasF[4];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) rasF[c] = L::Mul(colors[c].At(fx), wl);
        // Unordered is true where either side is a NaN.
        const F nan = L::OrF(L::OrF(L::Unordered(z, rasF[0]), L::Unordered(rasF[1], rasF[2])),
                             L::Unordered(rasF[3], rasF[3]));
        if (L::MaskOf(nan) != 0) return false;
        const I zi = LaneDepth<L>(z);
        const I oldZ = load(depthAt);
        I pass = inside;
        if (zCompare) {
            pass = L::And(L::Compare(zFunc, zi, oldZ), inside);
            if (zUpdate) store(depthAt, L::Choose(pass, zi, oldZ));
        }
        const int passed = L::MaskOf(pass);
        if (passed == 0) return true;
        I ras[4];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) ras[c] = LaneByte<L>(rasF[c]);
        I src[2];
        PixelWords<L>(ras, src);
        if constexpr (kTexels != Texels::kNone) {
            const F inv = sharedW ? wl : invQ.At(fx);
            I px[4];
            LaneTexels<L>(sampler, level, L::Mul(texS.At(fx), inv), L::Mul(texT.At(fx), inv), passed, px);
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                const I k = L::Packs32(px[2 * h], px[2 * h + 1]);  // 0..255 already
                const I f = L::Add16(k, L::Right16(k, 7));
                const I product = L::Right16(L::Add16(L::Mul16(src[h], f), L::SetI(0x00800080)), 8);
                if (allProduct) src[h] = product;
                else src[h] = L::Or(L::Or(L::And(product, fromProduct), L::And(k, fromTex)), L::And(src[h], fromRas));
            }
        }
        // Words in the buffer's order: alpha, blue, green, red.
        src[0] = L::ReverseWords(src[0]), src[1] = L::ReverseWords(src[1]);
        const I pixel = load(colorAt);
        I out;
        if constexpr (kWrite == PixelWrite::kReplace) {
            out = L::PackBytes(src[0], src[1]);
        } else {
            // (s * a + d * (255 - a) + 127) / 255, the sum below 2^16, where
            // (v + 1 + (v >> 8)) >> 8 is the quotient.
            const I zero = L::SetI(0);
            const I dst[2] = {L::LowBytes(pixel, zero), L::HighBytes(pixel, zero)};
            I q[2];
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                const I a = L::FirstWord(src[h]), inverse = L::Sub16(L::SetI(0x00FF00FF), a);
                const I sum = L::Add16(L::Add16(L::Mul16(src[h], a), L::Mul16(dst[h], inverse)), L::SetI(0x007F007F));
                q[h] = L::Right16(L::Add16(L::Add16(sum, L::SetI(0x00010001)), L::Right16(sum, 8)), 8);
            }
            out = L::PackBytes(q[0], q[1]);
        }
        out = L::Or(L::Or(L::And(pixel, keep), L::And(out, take)), set);
        store(colorAt, L::Choose(pass, out, pixel));
        return true;
    };
    for (const SpanRow& row : std::span(rows, count)) {
        const int32_t y = row.y, xa = row.xa, xb = row.xb;
        const float fy = float(y) + 0.5f - p.originY;
        depth.ToRow(fy), w.ToRow(fy), invQ.ToRow(fy), texS.ToRow(fy), texT.ToRow(fy);
        for (LanePlane<L>& c : colors) c.ToRow(fy);
        uint32_t* const color = colorBuffer + size_t(y) * GX_EFB_WIDTH;
        uint32_t* const stored = depthBuffer + size_t(y) * GX_EFB_WIDTH;
        int32_t x = xa;
        for (; x + kWidth <= xb; x += kWidth) {
            if (!group(x, color + x, stored + x, L::SetI(-1))) Span<kTexels, kWrite>(prog, p, y, x, x + kWidth);
        }
        if (x == xb) continue;
        // The pixels after the last whole group go through one more group.
        // The pixels past the span may be another tile's, so the group
        // neither reads nor writes them in the buffer: it works on a copy of
        // the tail where the lane set has no masked reads and writes.
        const int32_t n = xb - x;
        const I inside = L::Greater32(L::SetI(n), steps);
        if constexpr (L::kMaskedTails) {
            if (!group.template operator()<true>(x, color + x, stored + x, inside)) {
                Span<kTexels, kWrite>(prog, p, y, x, xb);
            }
            continue;
        }
        alignas(32) uint32_t colorTail[kWidth] = {}, depthTail[kWidth] = {};
        for (int32_t i = 0; i < n; ++i) colorTail[i] = color[x + i], depthTail[i] = stored[x + i];
        if (!group(x, colorTail, depthTail, inside)) {
            Span<kTexels, kWrite>(prog, p, y, x, xb);
            continue;
        }
        for (int32_t i = 0; i < n; ++i) color[x + i] = colorTail[i], stored[x + i] = depthTail[i];
    }
}

// The spans in lanes, their loop chosen by the program's texel read and write.
template <class L>
void SpansInLanes(const PixelProgram& prog, const SpanPlanes& p, const SpanRow* rows, uint32_t count)
{
    const SpanShader& span = prog.span;
    const bool replace = prog.writer.kind == PixelWrite::kReplace;
    if ((span.fromTex | span.fromProduct) == 0) {
        if (replace) return SpanLanes<L, Texels::kNone, PixelWrite::kReplace>(prog, p, rows, count);
        return SpanLanes<L, Texels::kNone, PixelWrite::kAlphaBlend>(prog, p, rows, count);
    }
    if (prog.stage[span.texStage].sampler.linear) {
        if (replace) return SpanLanes<L, Texels::kLinear, PixelWrite::kReplace>(prog, p, rows, count);
        return SpanLanes<L, Texels::kLinear, PixelWrite::kAlphaBlend>(prog, p, rows, count);
    }
    if (replace) return SpanLanes<L, Texels::kNearest, PixelWrite::kReplace>(prog, p, rows, count);
    SpanLanes<L, Texels::kNearest, PixelWrite::kAlphaBlend>(prog, p, rows, count);
}

}  // namespace
}  // namespace gx_internal
