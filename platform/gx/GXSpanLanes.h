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
#include <type_traits>
#include <span>

namespace gx_internal {
namespace {

// What a span reads beside its planes: no texel, a nearest or a bilinear
// one, or, for planes of one known colour, not even the colour's planes.
enum class Texels : uint8_t { kNone, kNearest, kLinear, kKnown };

constexpr bool ReadsTexels(Texels texels) { return texels == Texels::kNearest || texels == Texels::kLinear; }

template <Texels kTexels, PixelWrite kWrite>
void Span(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    const PixelState& st = prog.pixel;
    const SpanShader& span = *p.shader;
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
        if constexpr (ReadsTexels(kTexels)) {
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
        else if constexpr (kWrite == PixelWrite::kAlphaBlend) pixel = (pixel & keep) | (AlphaBlend(pixel, src) & take) | set;
        else pixel = (pixel & keep) | (SubtractBlend(pixel, src) & take) | set;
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
    // Lane 0 of a and lane 0 of b in lanes 0 and 1.
    static F Firsts(F a, F b) { return _mm_unpacklo_ps(a, b); }
    static int MaskOf(F v) { return _mm_movemask_ps(v); }
    static int MaskOf(I v) { return _mm_movemask_ps(_mm_castsi128_ps(v)); }
    static I Truncate(F v) { return _mm_cvttps_epi32(v); }
    // SSE2 has no rounding to the floor (LaneFloor works it out).
    static constexpr bool kRoundsDown = false;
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
    // Each lane within [lo, hi], for lo <= hi.
    static I Clamp32(I v, I lo, I hi)
    {
        const I low = Select(_mm_cmpgt_epi32(lo, v), lo, v);
        return Select(_mm_cmpgt_epi32(low, hi), hi, low);
    }
    [[gnu::always_inline]] static I Left(I v, int n) { return _mm_slli_epi32(v, n); }
    [[gnu::always_inline]] static I Right(I v, int n) { return _mm_srli_epi32(v, n); }
    // Products of lanes below 2^16 whose results stay below 2^16: the
    // 16-bit multiply then gives each 32-bit lane its whole product.
    static I Mul16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I MulAdd16(I a, I b) { return _mm_madd_epi16(a, b); }
    // The low 32 bits of each lane's product, which SSE2 has only for
    // alternate lanes.
    static I MulLow32(I a, I b)
    {
        const I even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    // Lane k of each group of four lanes in all four.
    template <int k>
    static I Broadcast(I v) { return _mm_shuffle_epi32(v, k * 0x55); }
    static bool AllBytes(I v) { return _mm_movemask_epi8(v) == 0xFFFF; }
    static I Compare(uint8_t func, I v, I ref) { return LaneCompare(func, v, ref); }
    // The word arithmetic and shuffles of the texels' products and of the
    // channels' words, within each group of four lanes.
    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I Packs32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I Low16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I High16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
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
    static I SubBytes(I a, I b) { return _mm_subs_epu8(a, b); }
    // SSE2 has no permute of lanes by lane: tables are read from memory.
    static constexpr bool kPermutes = false;
    static I Permute(I table, I) { return table; }
    static I Halves(__m128i low, __m128i) { return low; }
    // Lane k of the group of four lanes, from what `at` gives for lane k.
    template <class At>
    [[gnu::always_inline]] static I Gather(At at, int k) { return at(k); }
    // Two positions of a bordered table (a texel, the one under it, then
    // the next texel and the one under that) as the channels' words side by
    // side, r0 r1 g0 g1 b0 b1 a0 a1, of the upper texels and of the lower.
    static void TapRows(I v, I& upper, I& lower)
    {
        const I bytes = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 8));
        upper = _mm_unpacklo_epi8(bytes, _mm_setzero_si128()), lower = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
    }
};

// A value the compiler may not see through, so a constant made once before
// a loop is kept (in a register, or read from the stack by the operation
// that uses it) rather than built again from an immediate in every turn.
template <class V>
[[gnu::always_inline]] inline V Opaque(V v)
{
    asm("" : "+x"(v));
    return v;
}

// A plane in lanes: its value at the first vertex and its step along the
// row for the whole primitive, its step down to the row set for each row.
// A plane level along the row (a zero dx, as 2D layers and floors seen
// square on have) gives every pixel of a row a + dy * y, but for the sign
// of a zero, which nothing that reads a plane tells apart (the byte and
// depth conversions add or clamp it away, the reciprocal's guard zeroes
// it, a coordinate's floor and weights come out the same): `row` holds it
// for what is worked out once a row (a reciprocal's division, a colour
// level in every channel, the fixed axis of bilinear taps). At stays
// without a choice, as three operations cost less than one.
template <class L>
struct LanePlane {
    typename L::F a, dx, dyY;  // dyY: dy times the row's y, added last as the scalar form adds it
    float dy;
    bool level;
    typename L::F row;  // a level plane's value on the row
    explicit LanePlane(const Plane& p)
        : a(L::SetF(p.a)), dx(L::SetF(p.dx)), dyY(L::SetF(0.0f)), dy(p.dy), level(p.dx == 0.0f), row(a)
    {
    }
    void ToRow(float fy)
    {
        dyY = L::SetF(dy * fy);
        row = L::Add(a, dyY);
    }
    typename L::F At(typename L::F fx) const { return L::Add(L::Add(a, L::Mul(dx, fx)), dyY); }
};

template <class L>
typename L::F LaneReciprocalOf(typename L::F v)
{
    return L::AndF(L::Div(L::SetF(1.0f), v), L::NotEqual(v, L::SetF(0.0f)));
}

template <class L>
struct LaneReciprocal {
    LanePlane<L> plane;
    bool flat;
    typename L::F once;
    explicit LaneReciprocal(const ReciprocalPlane& p) : plane(p.plane), flat(p.flat), once(L::SetF(p.once)) {}
    // The same value along each row: divided once a row, or once.
    bool Level() const { return flat || plane.level; }
    void ToRow(float fy)
    {
        if (flat) return;
        plane.ToRow(fy);
        if (plane.level) once = LaneReciprocalOf<L>(plane.row);
    }
    typename L::F At(typename L::F fx) const { return Level() ? once : LaneReciprocalOf<L>(plane.At(fx)); }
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

// The same floor, and that floor as a float, for lanes whose floors are
// within 32 bits (a tap's coordinates in texels): where the lane set rounds
// to the floor itself, one rounding and one truncation.
template <class L>
[[gnu::always_inline]] inline typename L::I LaneFloor(typename L::F v, typename L::F& floored)
{
    if constexpr (L::kRoundsDown) {
        floored = L::Floor(v);
        return L::Truncate(floored);
    } else {
        const typename L::I i = LaneFloor<L>(v);
        floored = L::ToFloat(i);
        return i;
    }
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

// Whether a row's rasterised colour comes out as the same bytes at every
// pixel, for a w the same along the row, and those bytes in every lane of
// `ras` when it does: `ends` holds the row's first and last pixels'
// offsets in its lanes 0 and 1. A plane's value times w, and its byte, move
// in one direction only along the row (each operation is monotonic), so
// bytes alike at both ends are alike between them; where every input and
// both ends are finite, no pixel between is a NaN. A vignette's colours
// change by a few millionths across the screen, so most of its rows are
// one colour.
template <class L>
bool RowColourLevel(const LanePlane<L> (&colors)[4], typename L::F w, typename L::F ends, typename L::I ras[4])
{
    using F = typename L::F;
    const F magnitude = L::BitsF(L::SetI(0x7FFFFFFF)), infinity = L::BitsF(L::SetI(0x7F800000));
    const auto finite = [&](F v) { return L::Less(L::AndF(v, magnitude), infinity); };
    F ok = finite(w);
    for (int c = 0; c < 4; ++c) {
        const F v = L::Mul(colors[c].At(ends), w);
        ok = L::AndF(ok, L::AndF(L::AndF(finite(colors[c].a), finite(colors[c].dx)),
                                 L::AndF(finite(colors[c].dyY), finite(v))));
        ras[c] = LaneByte<L>(v);
    }
    if ((L::MaskOf(ok) & 3) != 3) return false;
    alignas(32) int32_t bytes[4][L::kWidth];
    for (int c = 0; c < 4; ++c) {
        L::Store(bytes[c], ras[c]);
        if (bytes[c][0] != bytes[c][1]) return false;
    }
    for (int c = 0; c < 4; ++c) ras[c] = L::SetI(bytes[c][0]);
    return true;
}

inline bool SameBits(const ReciprocalPlane& a, const ReciprocalPlane& b)
{
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    return a.flat == b.flat && bits(a.once) == bits(b.once) && bits(a.plane.a) == bits(b.plane.a) &&
           bits(a.plane.dx) == bits(b.plane.dx) && bits(a.plane.dy) == bits(b.plane.dy);
}

// Whether every lane's coordinates are within the range the sampler reads
// without folding them first.
template <class L>
[[gnu::always_inline]] inline bool Unfolded(typename L::F s, typename L::F t)
{
    const typename L::F limit = L::SetF(kCoordLimit), magnitude = L::BitsF(L::SetI(0x7FFFFFFF));
    return L::MaskOf(L::AndF(L::Less(L::AndF(s, magnitude), limit), L::Less(L::AndF(t, magnitude), limit))) ==
           (1 << L::kWidth) - 1;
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

// f(0) to f(3), each index a constant, as the lanes' shuffles want theirs.
template <class F>
[[gnu::always_inline]] inline void ForEachOfFour(F&& f)
{
    f(std::integral_constant<int, 0>{}), f(std::integral_constant<int, 1>{});
    f(std::integral_constant<int, 2>{}), f(std::integral_constant<int, 3>{});
}

// A span's level in the forms its groups use, worked out once: the sizes as
// floats and in lanes, the last index of each axis for its wrap in lanes,
// and the row step of the addresses, worked out in 16-bit halves, of the
// texels (nearest, for sizes within 15 bits) or of the bordered texels
// (bilinear, where they were built).
template <class L, bool kLinear>
struct LaneLevel {
    using F = typename L::F;
    using I = typename L::I;
    const TextureLevel& level;
    F width, height;
    I sizeX, sizeY;
    I lastX, lastY;
    I rowStep;
    LaneWrap wrapX, wrapY;
    bool addressable;
    // The constants of the taps' arithmetic, made once (see Opaque).
    I one = Opaque(L::SetI(1)), whole = Opaque(L::SetI(256)), round = Opaque(L::SetI(0x8000));
    F half = Opaque(L::SetF(0.5f)), scale = Opaque(L::SetF(256.0f));
    LaneLevel(const TextureLevel& l, const TextureSampler& sampler)
        : level(l), width(L::SetF(float(l.width))), height(L::SetF(float(l.height))),
          sizeX(L::SetI(int32_t(l.width))), sizeY(L::SetI(int32_t(l.height))),
          lastX(L::SetI(int32_t(l.width) - 1)), lastY(L::SetI(int32_t(l.height) - 1)),
          rowStep(L::SetI(int32_t(l.width + 2 * kLinear) << 16 | 1)),
          wrapX(LaneWrapOf(sampler.tex.wrapS, l.width)), wrapY(LaneWrapOf(sampler.tex.wrapT, l.height)),
          addressable(kLinear ? l.bordered != nullptr : l.width <= 0x7FFF && l.height <= 0x7FFF)
    {
    }
    // Nearest: whether every texel lies inside the level, where no wrap
    // moves it.
    bool TapsInside(I x0, I y0) const
    {
        const I none = L::SetI(-1);
        const I xs = L::And(L::Greater32(x0, none), L::Greater32(sizeX, x0));
        const I ys = L::And(L::Greater32(y0, none), L::Greater32(sizeY, y0));
        return addressable && L::AllBytes(L::And(xs, ys));
    }
    bool WrapsInLanes() const
    {
        return addressable && wrapX != LaneWrap::kLaneByLane && wrapY != LaneWrap::kLaneByLane;
    }
    // The wrapped texels' addresses, y * width + x in one multiply-add of
    // 16-bit halves.
    I Address(I x, I y) const
    {
        return L::MulAdd16(L::Or(L::Left(Wrapped(y, wrapY, lastY), 16), Wrapped(x, wrapX, lastX)), rowStep);
    }
    static I Wrapped(I v, LaneWrap wrap, I last)
    {
        if (wrap == LaneWrap::kMask) return L::And(v, last);
        return L::Clamp32(v, L::SetI(0), last);
    }
    // Bilinear: the column or row of the bordered table holding the tap
    // of v, beside that of v + 1, wrapped into [0, size] where the wrap goes in lanes; a lane by
    // lane axis's may fall outside, and PairsInside says so.
    static I PairIndex(I v, LaneWrap wrap, I last, I size, I one = L::SetI(1))
    {
        if (wrap == LaneWrap::kMask) return L::Add32(L::And(v, last), one);
        const I index = L::Add32(v, one);
        return wrap == LaneWrap::kClamp ? Wrapped(index, wrap, size) : index;
    }
    // Bilinear: a group's taps, where each lane's four sit in the bordered
    // table (unsigned, so their loads need no widening) and their weights,
    // 256 - wx in each lane's low word and wx in its high one, and wy.
    struct Taps {
        alignas(32) uint32_t at[L::kWidth];
        I wxs, wy;
    };
    // The taps of every lane at (s, t); false where a lane's coordinates are
    // folded or its taps outside the table, for the sampler's own arithmetic.
    [[gnu::always_inline]] bool TapsOf(F s, F t, Taps& taps) const
    {
        if (!addressable || !Unfolded<L>(s, t)) return false;
        const F u = L::Sub(L::Mul(s, width), half), v = L::Sub(L::Mul(t, height), half);
        F xFloor, yFloor;
        const I x0 = LaneFloor<L>(u, xFloor), y0 = LaneFloor<L>(v, yFloor);
        const I column = PairIndex(x0, wrapX, lastX, sizeX, one);
        const I row = PairIndex(y0, wrapY, lastY, sizeY, one);
        if (!PairsInside(column, row)) return false;
        const I wx = L::Truncate(L::Mul(L::Sub(u, xFloor), scale));
        taps.wy = L::Truncate(L::Mul(L::Sub(v, yFloor), scale));
        taps.wxs = L::Or(L::Sub32(whole, wx), L::Left(wx, 16));
        L::Store(taps.at, L::MulAdd16(L::Or(L::Left(row, 16), column), rowStep));
        return true;
    }
    // Bilinear: the taps of every lane worked out and asked for ahead of
    // their reads, for a bordered table too large to stay in the cache;
    // false where TapsOf is.
    [[gnu::always_inline]] bool Prefetch(F s, F t, Taps& taps) const
    {
        if (!TapsOf(s, t, taps)) return false;
        for (int i = 0; i < L::kWidth; ++i) {
            _mm_prefetch(reinterpret_cast<const char*>(level.bordered + taps.at[i]), _MM_HINT_T0);
        }
        return true;
    }
    bool PairsInside(I column, I row) const
    {
        const I none = L::SetI(-1);
        I inside = none;
        if (wrapX == LaneWrap::kLaneByLane) {
            inside = L::And(L::Greater32(column, none), L::Greater32(L::Add32(sizeX, L::SetI(1)), column));
        }
        if (wrapY == LaneWrap::kLaneByLane) {
            inside = L::And(inside, L::And(L::Greater32(row, none), L::Greater32(L::Add32(sizeY, L::SetI(1)), row)));
        }
        return L::AllBytes(inside);
    }
};

// The texels of the lanes in `lanes` at (s, t), each read by the sampler's
// own arithmetic, for groups the lanes' reads do not cover.
template <class L, bool kLinear>
[[gnu::always_inline]] inline void SampledLaneByLane(const TextureSampler& sampler, const TextureLevel& level,
                                                     typename L::F s, typename L::F t, int lanes,
                                                     typename L::I px[4])
{
    constexpr int kWidth = L::kWidth;
    alignas(32) float ss[kWidth], ts[kWidth];
    L::Store(ss, s);
    L::Store(ts, t);
    __m128i one[kWidth];
    for (int i = 0; i < kWidth; ++i) {
        if (!(lanes >> i & 1)) {
            one[i] = _mm_setzero_si128();
            continue;
        }
        int32_t c[4];
        SampleDecoded<kLinear>(level, sampler.tex.wrapS, sampler.tex.wrapT, ss[i], ts[i], c);
        one[i] = _mm_setr_epi32(c[0], c[1], c[2], c[3]);
    }
    for (int k = 0; k < 4; ++k) px[k] = L::Gather([&](int i) { return one[i]; }, k);
}

// The nearest texels of the lanes in `lanes` at (s, t), each r, g, b, a in
// 32-bit lanes (px[k] holding pixel k of every group of four lanes): the
// coordinates scaled and floored in lanes, and where every lane's texel is
// inside the level, or the wrap goes in lanes, their addresses too.
template <class L>
[[gnu::always_inline]] inline void LaneNearest(const TextureSampler& sampler, const LaneLevel<L, false>& lane,
                                               typename L::F s, typename L::F t, int lanes, typename L::I px[4])
{
    using I = typename L::I;
    constexpr int kWidth = L::kWidth;
    const TextureLevel& level = lane.level;
    if (Unfolded<L>(s, t)) {
        const I x0 = LaneFloor<L>(L::Mul(s, lane.width)), y0 = LaneFloor<L>(L::Mul(t, lane.height));
        const bool inside = lane.TapsInside(x0, y0);
        if (inside || lane.WrapsInLanes()) {
            alignas(32) int32_t at[kWidth];
            // y * width + x in one multiply-add of 16-bit halves.
            L::Store(at, inside ? L::MulAdd16(L::Or(L::Left(y0, 16), x0), lane.rowStep) : lane.Address(x0, y0));
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k) {
                const I texels = L::Gather(
                    [&](int i) __attribute__((always_inline)) {
                        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(level.texels + at[i]));
                    },
                    k);
                px[k] = L::Low16(texels, L::SetI(0));
            }
            return;
        }
    }
    SampledLaneByLane<L, false>(sampler, level, s, t, lanes, px);
}

// The bilinear texels of the lanes in `lanes` at (s, t), as LaneNearest
// gives them: the coordinates scaled, floored and weighted in lanes, and
// where every lane's taps are in the level's bordered table, its four taps
// read with one load, each row's channels set side by side as words, and
// blended in lanes, (top * (256 - wy) +
// bottom * wy + 2^15) >> 16 with each row's top * 256 + (bottom - top) * wy
// and each row's blend by wx one multiply-add of its words.
template <class L>
[[gnu::always_inline]] inline void BlendedTaps(const LaneLevel<L, true>& lane,
                                               const typename LaneLevel<L, true>::Taps& taps, typename L::I px[4])
{
    using I = typename L::I;
    const uint64_t* const positions = lane.level.bordered;
    const auto load = [](const uint64_t* p) __attribute__((always_inline)) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    ForEachOfFour([&](auto k) __attribute__((always_inline)) {
        I top, bottom;
        L::TapRows(L::Gather([&](int i) __attribute__((always_inline)) { return load(positions + taps.at[i]); }, k),
                   top, bottom);
        const I weights = L::template Broadcast<k>(taps.wxs);
        const I upper = L::MulAdd16(top, weights), lower = L::MulAdd16(bottom, weights);
        const I rows =
            L::Add32(L::Left(upper, 8), L::MulLow32(L::Sub32(lower, upper), L::template Broadcast<k>(taps.wy)));
        px[k] = L::Right(L::Add32(rows, lane.round), 16);
    });
}

template <class L>
[[gnu::always_inline]] inline void LaneBilinear(const TextureSampler& sampler, const LaneLevel<L, true>& lane,
                                                typename L::F s, typename L::F t, int lanes, typename L::I px[4])
{
    typename LaneLevel<L, true>::Taps taps;
    if (lane.TapsOf(s, t, taps)) return BlendedTaps<L>(lane, taps, px);
    SampledLaneByLane<L, true>(sampler, lane.level, s, t, lanes, px);
}

// A row whose s or whose t is the same at every pixel (a layer drawn square
// on, a floor's rows) reads its bilinear taps from a table built for the
// row: the bordered texels blended along the fixed axis once, so a pixel
// blends one pair of words along the other with one load and one
// multiply-add. The blend is the same integer sum taken in the other
// order, (a * (256 - wx) + b * wx) * (256 - wy) + (c * (256 - wx) + d * wx)
// * wy rearranged, so it gives the same bits. A row whose fixed coordinate
// is folded, or outside the bordered table under a lane-by-lane wrap, and
// a group whose changing one is, go as before.
template <class L>
struct RowPairs {
    using F = typename L::F;
    using I = typename L::I;
    static constexpr uint32_t kMaxPairs = 256;
    enum class Along : uint8_t { kNeither, kX, kY };  // the axis the table runs along, the one that changes
    Along along = Along::kNeither;
    bool active = false;  // built for this row
    LaneWrap wrap = LaneWrap::kLaneByLane;
    uint32_t count = 0;  // entries, one for each pair of neighbours along the changing axis
    uint32_t from = 0, to = 0;  // the entries built for the row; lanes past the row's ends may read others
    F size;
    I sizeI, last;
    // Entry i: the blended texels i and i + 1 of the changing axis, their
    // channels' words side by side (r0 r1 g0 g1 b0 b1 a0 a1) less 2^15, so
    // the signed multiply-add takes them: a pair's weights sum to 256, so
    // 2^23 comes back added.
    alignas(32) int16_t words[8 * kMaxPairs];
    // Where the lane set permutes lanes, a table of at most 16 entries is
    // also held in registers, each channel's pairs of entries 0-7 and 8-15,
    // so a lane's entry is one permute (two and a choice past 8).
    static constexpr uint32_t kInRegisters = 16;
    bool inRegisters = false;
    I low[4], high[4];
    // The constants of a group's reads, made once.
    I one = Opaque(L::SetI(1)), whole = Opaque(L::SetI(256)), eighth = Opaque(L::SetI(7));
    I bias = Opaque(L::SetI(0x808000));
    F magnitude = Opaque(L::BitsF(L::SetI(0x7FFFFFFF))), limit = Opaque(L::SetF(kCoordLimit));
    F half = Opaque(L::SetF(0.5f)), scale = Opaque(L::SetF(256.0f));

    RowPairs(const LaneLevel<L, true>& lane, bool sLevel, bool tLevel)
    {
        const TextureLevel& level = lane.level;
        if (!lane.addressable) return;
        if (tLevel && level.width + 1 <= kMaxPairs) {
            along = Along::kX, wrap = lane.wrapX, count = level.width + 1;
            size = lane.width, sizeI = lane.sizeX, last = lane.lastX;
        } else if (sLevel && level.height + 1 <= kMaxPairs) {
            along = Along::kY, wrap = lane.wrapY, count = level.height + 1;
            size = lane.height, sizeI = lane.sizeY, last = lane.lastY;
        }
    }

    // The entries [first, final] a row reads whose changing coordinate is
    // `ends` at its first pixel (lane 0) and at its last (lane 1), the whole
    // table where that coordinate is folded at either end or wraps between
    // them. Along a row the coordinate, its floor and so its entry change in
    // one direction only (each operation giving them is monotonic), so the
    // entries at the row's ends bound every pixel's; a lane-by-lane wrap's
    // entries outside the table send their groups elsewhere. False where no
    // pixel of the row reads the table.
    template <class Ends>
    bool EntriesOf(const Ends& endsOf, uint32_t& first, uint32_t& final) const
    {
        first = 0, final = count - 1;
        // A table held in registers costs its transposition whatever it
        // holds, so it is built whole.
        if (L::kPermutes && count <= kInRegisters) return true;
        const F ends = endsOf();
        const F magnitude = L::BitsF(L::SetI(0x7FFFFFFF));
        if ((L::MaskOf(L::Less(L::AndF(ends, magnitude), L::SetF(kCoordLimit))) & 3) != 3) return true;
        const I floor = LaneFloor<L>(L::Sub(L::Mul(ends, size), L::SetF(0.5f)));
        alignas(32) int32_t floors[L::kWidth], at[L::kWidth];
        L::Store(floors, floor);
        L::Store(at, LaneLevel<L, true>::PairIndex(floor, wrap, this->last, sizeI));
        // A repeat of a power-of-two size keeps the floor's low bits: the ends
        // in different repeats wrap between them.
        const int32_t lastTexel = int32_t(count) - 2;
        if (wrap == LaneWrap::kMask && ((floors[0] ^ floors[1]) & ~lastTexel) != 0) return true;
        const int32_t lo = std::max(std::min(at[0], at[1]), 0);
        const int32_t hi = std::min(std::max(at[0], at[1]), int32_t(count) - 1);
        if (lo > hi) return false;
        first = uint32_t(lo), final = uint32_t(hi);
        return true;
    }

    // The table for a row of `pixels` whose s and t are `s` and `t`, the
    // fixed one the same in every lane, and whose changing one endsOf()
    // gives at its first and last pixels: only the entries the row reads
    // are built.
    template <class Ends>
    void ToRow(const LaneLevel<L, true>& lane, F s, F t, const Ends& endsOf, int32_t pixels)
    {
        active = false;
        if (along == Along::kNeither) return;
        if (!EntriesOf(endsOf, from, to) || uint32_t(pixels) < 4 * (to - from + 1)) return;
        const bool alongX = along == Along::kX;
        const F fixed = alongX ? t : s;
        const F magnitude = L::BitsF(L::SetI(0x7FFFFFFF));
        if ((L::MaskOf(L::Less(L::AndF(fixed, magnitude), L::SetF(kCoordLimit))) & 1) == 0) return;
        const F u = L::Sub(L::Mul(fixed, alongX ? lane.height : lane.width), L::SetF(0.5f));
        F floored;
        const I floor = LaneFloor<L>(u, floored);
        const I weight = L::Truncate(L::Mul(L::Sub(u, floored), L::SetF(256.0f)));
        const I index = alongX ? lane.PairIndex(floor, lane.wrapY, lane.lastY, lane.sizeY)
                               : lane.PairIndex(floor, lane.wrapX, lane.lastX, lane.sizeX);
        alignas(32) int32_t at[L::kWidth], weights[L::kWidth];
        L::Store(at, index);
        L::Store(weights, weight);
        const TextureLevel& level = lane.level;
        const int32_t fixedSize = int32_t(alongX ? level.height : level.width);
        if (at[0] < 0 || at[0] > fixedSize) return;
        const size_t row = size_t(level.width) + 2;
        const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(int16_t(0x8000));
        const __m128i up = _mm_set1_epi16(int16_t(256 - weights[0])), down = _mm_set1_epi16(int16_t(weights[0]));
        // Entry i from two positions of the table, as words: along x the
        // texels i and i + 1 of the fixed row and the ones under them, along
        // y the texels of the fixed column and the next in rows i and i + 1.
        // Each of the two blended along the fixed axis, r g b a as words
        // (below 2^16, so the words' wrapping sums hold it) less 2^15, then
        // set side by side.
        for (uint32_t i = from; i <= to; ++i) {
            const size_t at0 = size_t(at[0]);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                level.bordered + (alongX ? at0 * row + i : size_t(i) * row + at0)));
            const __m128i first = _mm_unpacklo_epi8(v, zero), second = _mm_unpackhi_epi8(v, zero);
            const __m128i near = alongX ? _mm_unpacklo_epi64(first, second) : first;
            const __m128i far = alongX ? _mm_unpackhi_epi64(first, second) : second;
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(near, up), _mm_mullo_epi16(far, down));
            const __m128i both = _mm_xor_si128(sum, bias);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(words + 8 * i),
                             _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8)));
        }
        active = true;
        if constexpr (L::kPermutes) {
            inRegisters = count <= kInRegisters;
            if (inRegisters) ToRegisters();
        }
    }

    // Entries' four channels transposed, four entries at a time, into each
    // channel's lanes.
    void ToRegisters()
    {
        __m128i channel[4][4];  // [block of four entries][channel]
        const uint32_t blocks = (count + 3) / 4;
        for (uint32_t b = 0; b < 4; ++b) {
            __m128i entry[4];
            for (uint32_t j = 0; j < 4; ++j) {
                const uint32_t i = 4 * b + j;
                entry[j] = i >= from && i <= to ? _mm_load_si128(reinterpret_cast<const __m128i*>(words + 8 * i))
                                                : _mm_setzero_si128();
            }
            if (b >= blocks) {
                for (__m128i& c : channel[b]) c = _mm_setzero_si128();
                continue;
            }
            const __m128i t0 = _mm_unpacklo_epi32(entry[0], entry[1]), t1 = _mm_unpackhi_epi32(entry[0], entry[1]);
            const __m128i t2 = _mm_unpacklo_epi32(entry[2], entry[3]), t3 = _mm_unpackhi_epi32(entry[2], entry[3]);
            channel[b][0] = _mm_unpacklo_epi64(t0, t2), channel[b][1] = _mm_unpackhi_epi64(t0, t2);
            channel[b][2] = _mm_unpacklo_epi64(t1, t3), channel[b][3] = _mm_unpackhi_epi64(t1, t3);
        }
        for (int c = 0; c < 4; ++c) {
            low[c] = L::Halves(channel[0][c], channel[1][c]);
            high[c] = L::Halves(channel[2][c], channel[3][c]);
        }
    }

    // A group's entries and their weights, 256 - w in each lane's low word
    // and w in its high one, where its changing coordinate is `v`; false
    // where that coordinate is folded or outside the table. kClamped: the
    // caller knows the table's wrap is a clamp.
    template <bool kClamped = false>
    [[gnu::always_inline]] bool EntriesAt(F v, I& index, I& weights) const
    {
        constexpr int kWidth = L::kWidth;
        const LaneWrap wrap = kClamped ? LaneWrap::kClamp : this->wrap;
        if (L::MaskOf(L::Less(L::AndF(v, magnitude), limit)) != (1 << kWidth) - 1) return false;
        const F u = L::Sub(L::Mul(v, size), half);
        F floored;
        const I floor = LaneFloor<L>(u, floored);
        const I weight = L::Truncate(L::Mul(L::Sub(u, floored), scale));
        index = LaneLevel<L, true>::PairIndex(floor, wrap, last, sizeI, one);
        if (wrap == LaneWrap::kLaneByLane) {
            const I none = L::SetI(-1);
            if (!L::AllBytes(L::And(L::Greater32(index, none), L::Greater32(L::Add32(sizeI, L::SetI(1)), index)))) {
                return false;
            }
        }
        weights = L::Or(L::Sub32(whole, weight), L::Left(weight, 16));
        return true;
    }

    // The taps of a group whose changing coordinate is `v`, as LaneBilinear
    // gives them; false, with nothing read, where that coordinate is folded
    // or outside the table. kInRegisters: the caller knows the table is in
    // registers, and then kBufferOrder gives each pixel's words in the
    // buffer's order (alpha, blue, green, red) rather than the colour's.
    template <bool kInRegisters = false, bool kClamped = false, bool kBufferOrder = false>
    [[gnu::always_inline]] bool Read(F v, I texels[2]) const
    {
        static_assert(kInRegisters || !kBufferOrder);
        I index, weights;
        if (!EntriesAt<kClamped>(v, index, weights)) return false;
        Blend<kInRegisters, kBufferOrder>(index, weights, texels);
        return true;
    }

    // Each lane's entry blended by its weights, as the rasterised colour's
    // channels in words.
    template <bool kInRegisters, bool kBufferOrder = false>
    [[gnu::always_inline]] void Blend(I index, I weights, I texels[2]) const
    {
        constexpr int kWidth = L::kWidth;
        if constexpr (L::kPermutes) {
            if (kInRegisters || inRegisters) {
                // Each lane its own pixel's channel, as the rasterised colour's.
                // A group whose entries are all among the first eight (most
                // of a row of a table of nine) reads those alone.
                const I past = L::Greater32(index, eighth);
                const bool firstEight = L::MaskOf(past) == 0;
                I channels[4];
#pragma GCC unroll 4
                for (int c = 0; c < 4; ++c) {
                    const I pairs = firstEight ? L::Permute(low[c], index)
                                               : L::Choose(past, L::Permute(high[c], index), L::Permute(low[c], index));
                    channels[c] = L::Right(L::Add32(L::MulAdd16(pairs, weights), bias), 16);
                }
                if constexpr (kBufferOrder) {
                    const I reversed[4] = {channels[3], channels[2], channels[1], channels[0]};
                    PixelWords<L>(reversed, texels);
                } else {
                    PixelWords<L>(channels, texels);
                }
                return;
            }
        }
        // The entries' byte offsets, unsigned so their loads need no widening.
        alignas(32) uint32_t at[kWidth];
        L::Store(at, L::Left(index, 4));
        const auto* const entries = reinterpret_cast<const uint8_t*>(words);
        I px[4];
        ForEachOfFour([&](auto k) __attribute__((always_inline)) {
            const I pairs = L::Gather(
                [&](int i) __attribute__((always_inline)) {
                    return _mm_load_si128(reinterpret_cast<const __m128i*>(entries + at[i]));
                },
                k);
            px[k] = L::Right(L::Add32(L::MulAdd16(pairs, L::template Broadcast<k>(weights)), bias), 16);
        });
        texels[0] = L::Packs32(px[0], px[1]), texels[1] = L::Packs32(px[2], px[3]);
    }
};

// What a span that reads no bilinear texel keeps in place of RowPairs.
struct NoRowPairs {
};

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

// How a row's groups read their bilinear taps: not from a table in
// registers, from one whose axis and wrap they ask of it, or from one known
// to run along x or y with its entries clamped (the vignette's), with the
// depth known to be compared or not, whose groups then choose nothing.
enum class TableRead : uint8_t {
    kNone,
    kAny,
    kAlongXClamped,
    kAlongXClampedDepth,
    kAlongYClamped,
    kAlongYClampedDepth
};

constexpr bool ClampedAlongX(TableRead r)
{
    return r == TableRead::kAlongXClamped || r == TableRead::kAlongXClampedDepth;
}
constexpr bool ClampedAlongY(TableRead r)
{
    return r == TableRead::kAlongYClamped || r == TableRead::kAlongYClampedDepth;
}
constexpr bool ComparesDepth(TableRead r)
{
    return r == TableRead::kAlongXClampedDepth || r == TableRead::kAlongYClampedDepth;
}

template <class L, Texels kTexels, PixelWrite kWrite>
void SpanLanes(const PixelProgram& prog, const SpanPlanes& p, const SpanRow* rows, uint32_t count)
{
    using F = typename L::F;
    using I = typename L::I;
    constexpr int kWidth = L::kWidth;
    const PixelState& st = prog.pixel;
    const SpanShader& span = *p.shader;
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
    // What is level along every row is worked out once a row: the colour
    // when it and w are, and the bilinear taps' fixed axis.
    const bool rasLevel = w.Level() && colors[0].level && colors[1].level && colors[2].level && colors[3].level;
    const bool invLevel = SameBits(p.tex.invQ, p.w) ? w.Level() : invQ.Level();
    std::conditional_t<kTexels == Texels::kLinear, RowPairs<L>, NoRowPairs> pairs = [&] {
        if constexpr (kTexels == Texels::kLinear) {
            return RowPairs<L>(level, invLevel && texS.level, invLevel && texT.level);
        } else {
            return NoRowPairs{};
        }
    }();
    // Rows whose colour is the same at every pixel though its planes are
    // not level take it once a row as well.
    bool rowLevel = rasLevel, rowNaN = false;
    typename L::I rowSrc[2] = {};
    // The row's colour in the buffer's order of words, for the rows whose
    // table gives their taps in that order.
    typename L::I rowSrcBuffer[2] = {};
    const I keep = L::SetI(int32_t(prog.writer.keep)), take = L::SetI(int32_t(prog.writer.take));
    const I set = L::SetI(int32_t(prog.writer.set));
    const I steps = L::Steps();
    const I productRound = Opaque(L::SetI(0x00800080));
    const bool allProduct = span.fromProduct == 15;
    const I fromProduct = L::SetQ(span.productWords), fromTex = L::SetQ(span.texWords);
    const I fromRas = L::SetQ(~(span.productWords | span.texWords));
    const I fromProductBuffer = L::ReverseWords(fromProduct), fromTexBuffer = L::ReverseWords(fromTex);
    const I fromRasBuffer = L::ReverseWords(fromRas);
    // A q of one at every corner leaves q/w the plane of 1/w, and its
    // reciprocal w, bit for bit.
    const bool sharedW = SameBits(p.tex.invQ, p.w);
    // The lanes' steps from a group's first pixel centre, and the step from
    // one group to the next: every value a whole number and a half, so a
    // centre comes out as float(x) + 0.5f does however it is reached.
    const F centres = L::Add(L::ToFloat(steps), L::SetF(0.5f)), groupStep = L::SetF(float(kWidth));
    const F origin = L::SetF(p.originX);
    // A screen-sized copy drawn back reads its taps from all over a table
    // larger than the cache: each group works out the taps of the group
    // kAhead further along and asks for them, and reads its own from what
    // was worked out for it then, in a ring of slots the row's groups take
    // in turn (a group fills the slot of the one kAhead on before reading
    // its own, so the ring holds twice that).
    constexpr int kAhead = 8, kRing = 2 * kAhead;
    constexpr size_t kFarTable = size_t(256) << 10;
    const bool farTexels = kTexels == Texels::kLinear && level.addressable &&
                           size_t(level.level.width + 2) * (level.level.height + 2) * 4 > kFarTable;
    struct Ahead {
        typename LaneLevel<L, kTexels == Texels::kLinear>::Taps taps;
        bool read;  // the taps are in the table; otherwise the group reads them lane by lane
    };
    Ahead ahead[kTexels == Texels::kLinear ? kRing : 1];
    int groupAt = 0;  // the row's group being drawn, whose slot is groupAt % kRing
    const auto prefetch = [&](F xs, int slot) __attribute__((always_inline)) {
        if constexpr (kTexels == Texels::kLinear) {
            const F fx = L::Sub(xs, origin);
            const F inv = sharedW ? w.At(fx) : invQ.At(fx);
            Ahead& a = ahead[slot % kRing];
            a.read = level.Prefetch(L::Mul(texS.At(fx), inv), L::Mul(texT.At(fx), inv), a.taps);
        }
    };
    // A known colour's words, from its flat planes.
    uint64_t known = 0;
    for (int c = 0; c < 4; ++c) known |= uint64_t(ToByte(p.color[c].a * p.w.once)) << (16 * c);
    const I knownWords = L::SetQ(known);
    // What a known colour's blend by its alpha takes from the colour alone,
    // in the buffer's order of words, worked out once: the words' sums wrap
    // alike in any order.
    const I knownAlpha = L::FirstWord(L::ReverseWords(knownWords));
    const I knownInverse = L::Sub16(L::SetI(0x00FF00FF), knownAlpha);
    const I knownBase = L::Add16(L::Mul16(L::ReverseWords(knownWords), knownAlpha), L::SetI(0x007F007F));
    // The group of pixels whose centres are `xs`, read from and written to
    // colorAt and depthAt, its lanes outside `inside` left as they are.
    // False, with nothing written, for a group the scalar loop must draw.
    // A tail's group, where the lane set can, reads and writes only the
    // lanes inside the span. kRead other than kNone: the row's colour is
    // level along it and its taps are read from its table in registers, the
    // commonest bilinear row (a vignette's, a layer's drawn square on), whose
    // groups then carry none of the other rows' choices and work in the
    // buffer's order of words throughout.
    const auto group = [&]<bool kMasked = false, TableRead kRead = TableRead::kNone>(
                           F xs, uint32_t* colorAt, uint32_t* depthAt, I inside) __attribute__((always_inline)) {
        constexpr bool kTable = kRead != TableRead::kNone;
        // Known for the row where its kind of read says.
        const bool compares = ClampedAlongX(kRead) || ClampedAlongY(kRead) ? ComparesDepth(kRead) : zCompare;
        const auto load = [&](const uint32_t* at) __attribute__((always_inline)) {
            return LoadGroup<L, kMasked>(at, inside);
        };
        const auto store = [&](uint32_t* at, I v) __attribute__((always_inline)) {
            StoreGroup<L, kMasked>(at, inside, v);
        };
        const F fx = L::Sub(xs, origin);
        // A depth nothing compares is not worked out.
        const F z = compares ? depth.At(fx) : fx;
        F wl, rasF[4] = {};
        // Unordered is true where either side is a NaN.
        if constexpr (kTexels == Texels::kKnown) {
            if (zCompare && L::MaskOf(L::Unordered(z, z)) != 0) return false;
        } else if (kTable || rowLevel) {
            wl = w.once;
            if ((!kTable && rowNaN) || (compares && L::MaskOf(L::Unordered(z, z)) != 0)) return false;
        } else {
            wl = w.At(fx);
#pragma GCC unroll 4
            for (int c = 0; c < 4; ++c) rasF[c] = L::Mul(colors[c].At(fx), wl);
            // A depth nothing compares may be anything.
            const F first = zCompare ? L::Unordered(z, rasF[0]) : L::Unordered(rasF[0], rasF[0]);
            const F nan = L::OrF(L::OrF(first, L::Unordered(rasF[1], rasF[2])), L::Unordered(rasF[3], rasF[3]));
            if (L::MaskOf(nan) != 0) return false;
        }
        I pass = inside;
        if (compares) {
            const I zi = LaneDepth<L>(z), oldZ = load(depthAt);
            pass = L::And(L::Compare(zFunc, zi, oldZ), inside);
            if (zUpdate) store(depthAt, L::Choose(pass, zi, oldZ));
        }
        const int passed = L::MaskOf(pass);
        if (passed == 0) return true;
        I src[2];
        if constexpr (kTexels == Texels::kKnown) {
            src[0] = src[1] = knownWords;
        } else if (kTable) {
            src[0] = rowSrcBuffer[0], src[1] = rowSrcBuffer[1];
        } else if (rowLevel) {
            src[0] = rowSrc[0], src[1] = rowSrc[1];
        } else {
            I ras[4];
#pragma GCC unroll 4
            for (int c = 0; c < 4; ++c) ras[c] = LaneByte<L>(rasF[c]);
            PixelWords<L>(ras, src);
        }
        if constexpr (ReadsTexels(kTexels)) {
            const F inv = sharedW ? wl : invQ.At(fx);
            // The texels' channels as words, in the order of src's.
            I texels[2];
            const auto fromTaps = [&texels](const I px[4]) __attribute__((always_inline)) {
                texels[0] = L::Packs32(px[0], px[1]), texels[1] = L::Packs32(px[2], px[3]);  // 0..255 already
            };
            // A row's table reads only the coordinate that changes along it.
            const auto sAt = [&]() __attribute__((always_inline)) { return L::Mul(texS.At(fx), inv); };
            const auto tAt = [&]() __attribute__((always_inline)) { return L::Mul(texT.At(fx), inv); };
            if constexpr (kTexels == Texels::kLinear) {
                constexpr bool kClamped = ClampedAlongX(kRead) || ClampedAlongY(kRead);
                // The coordinate that changes along the table's axis.
                const auto changing = [&]() __attribute__((always_inline)) {
                    if constexpr (ClampedAlongX(kRead)) return sAt();
                    else if constexpr (ClampedAlongY(kRead)) return tAt();
                    else return pairs.along == RowPairs<L>::Along::kX ? sAt() : tAt();
                };
                if (!(kTable || pairs.active) || !pairs.template Read<kTable, kClamped, kTable>(changing(), texels)) {
                    I px[4];
                    // A row reading its table asks for no taps ahead.
                    if (kTable || !farTexels) {
                        LaneBilinear<L>(sampler, level, sAt(), tAt(), passed, px);
                    } else if (const Ahead& a = ahead[groupAt % kRing]; a.read) {
                        BlendedTaps<L>(level, a.taps, px);
                    } else {
                        SampledLaneByLane<L, true>(sampler, level.level, sAt(), tAt(), passed, px);
                    }
                    fromTaps(px);
                    if constexpr (kTable) {
                        texels[0] = L::ReverseWords(texels[0]), texels[1] = L::ReverseWords(texels[1]);
                    }
                }
            } else {
                I px[4];
                LaneNearest<L>(sampler, level, sAt(), tAt(), passed, px);
                fromTaps(px);
            }
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                const I k = texels[h];
                const I f = L::Add16(k, L::Right16(k, 7));
                const I product = L::Right16(L::Add16(L::Mul16(src[h], f), productRound), 8);
                if (allProduct) {
                    src[h] = product;
                } else if constexpr (kTable) {
                    src[h] = L::Or(L::Or(L::And(product, fromProductBuffer), L::And(k, fromTexBuffer)),
                                   L::And(src[h], fromRasBuffer));
                } else {
                    src[h] = L::Or(L::Or(L::And(product, fromProduct), L::And(k, fromTex)), L::And(src[h], fromRas));
                }
            }
        }
        // Words in the buffer's order: alpha, blue, green, red.
        if constexpr (!kTable) src[0] = L::ReverseWords(src[0]), src[1] = L::ReverseWords(src[1]);
        const I pixel = load(colorAt);
        I out;
        if constexpr (kWrite == PixelWrite::kReplace) {
            out = L::PackBytes(src[0], src[1]);
        } else if constexpr (kWrite == PixelWrite::kSubtract) {
            out = L::SubBytes(pixel, L::PackBytes(src[0], src[1]));
        } else {
            // (s * a + d * (255 - a) + 127) / 255, the sum below 2^16, where
            // (v + 1 + (v >> 8)) >> 8 is the quotient.
            const I zero = L::SetI(0);
            const I dst[2] = {L::LowBytes(pixel, zero), L::HighBytes(pixel, zero)};
            I q[2];
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                I sum;
                if constexpr (kTexels == Texels::kKnown) {
                    sum = L::Add16(knownBase, L::Mul16(dst[h], knownInverse));
                } else {
                    const I a = L::FirstWord(src[h]), inverse = L::Sub16(L::SetI(0x00FF00FF), a);
                    sum = L::Add16(L::Add16(L::Mul16(src[h], a), L::Mul16(dst[h], inverse)), L::SetI(0x007F007F));
                }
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
        // Only the planes the span reads are stepped to the row.
        if (zCompare) depth.ToRow(fy);
        w.ToRow(fy);
        if constexpr (ReadsTexels(kTexels)) {
            if (!sharedW) invQ.ToRow(fy);
            texS.ToRow(fy), texT.ToRow(fy);
        }
        if constexpr (kTexels != Texels::kKnown) {
            for (LanePlane<L>& c : colors) c.ToRow(fy);
        }
        if constexpr (kTexels != Texels::kKnown) {
            if (rasLevel) {
                F rasF[4];
                typename L::I ras[4];
                for (int c = 0; c < 4; ++c) rasF[c] = L::Mul(colors[c].row, w.once), ras[c] = LaneByte<L>(rasF[c]);
                rowNaN = L::MaskOf(L::OrF(L::Unordered(rasF[0], rasF[1]), L::Unordered(rasF[2], rasF[3]))) != 0;
                PixelWords<L>(ras, rowSrc);
            } else {
                rowLevel = false;
                const auto offset = [&](int32_t x) { return L::Sub(L::Add(L::SetF(float(x)), centres), origin); };
                typename L::I ras[4];
                if (w.Level() && xb - xa > kWidth &&
                    RowColourLevel<L>(colors, w.once, L::Firsts(offset(xa), offset(xb - 1)), ras)) {
                    rowLevel = true, rowNaN = false;
                    PixelWords<L>(ras, rowSrc);
                }
            }
        }
        if constexpr (kTexels == Texels::kLinear) {
            if (pairs.along != RowPairs<L>::Along::kNeither) {
                const F inv = invLevel ? (sharedW ? w.once : invQ.once) : L::SetF(0.0f);
                // The changing coordinate at the row's first and last pixel
                // centres, as their groups work it out.
                const auto ends = [&] {
                    const LanePlane<L>& changing = pairs.along == RowPairs<L>::Along::kX ? texS : texT;
                    const auto at = [&](int32_t x) {
                        return L::Mul(changing.At(L::Sub(L::Add(L::SetF(float(x)), centres), origin)), inv);
                    };
                    return L::Firsts(at(xa), at(xb - 1));
                };
                pairs.ToRow(level, L::Mul(texS.row, inv), L::Mul(texT.row, inv), ends, xb - xa);
            }
        }
        uint32_t* const color = colorBuffer + size_t(y) * GX_EFB_WIDTH;
        uint32_t* const stored = depthBuffer + size_t(y) * GX_EFB_WIDTH;
        const auto drawRow = [&]<TableRead kRead>() __attribute__((always_inline)) {
            int32_t x = xa;
            F xs = L::Add(L::SetF(float(xa)), centres);
            groupAt = 0;
            constexpr bool kTable = kRead != TableRead::kNone;
            if constexpr (kTexels == Texels::kLinear && !kTable) {
                if (farTexels) {
                    for (int g = 0; g < kAhead; ++g) prefetch(L::Add(xs, L::SetF(float(g * kWidth))), g);
                }
            }
            for (; x + kWidth <= xb; x += kWidth, xs = L::Add(xs, groupStep), ++groupAt) {
                if constexpr (kTexels == Texels::kLinear && !kTable) {
                    if (farTexels) prefetch(L::Add(xs, L::SetF(float(kAhead * kWidth))), groupAt + kAhead);
                }
                if (!group.template operator()<false, kRead>(xs, color + x, stored + x, L::SetI(-1))) {
                    Span<kTexels, kWrite>(prog, p, y, x, x + kWidth);
                }
            }
            if (x == xb) return;
            // The pixels after the last whole group go through one more group.
            // The pixels past the span may be another tile's, so the group
            // neither reads nor writes them in the buffer: it works on a copy of
            // the tail where the lane set has no masked reads and writes.
            const int32_t n = xb - x;
            const I inside = L::Greater32(L::SetI(n), steps);
            if constexpr (L::kMaskedTails) {
                if (!group.template operator()<true, kRead>(xs, color + x, stored + x, inside)) {
                    Span<kTexels, kWrite>(prog, p, y, x, xb);
                }
                return;
            }
            alignas(32) uint32_t colorTail[kWidth] = {}, depthTail[kWidth] = {};
            for (int32_t i = 0; i < n; ++i) colorTail[i] = color[x + i], depthTail[i] = stored[x + i];
            if (!group.template operator()<false, kRead>(xs, colorTail, depthTail, inside)) {
                Span<kTexels, kWrite>(prog, p, y, x, xb);
                return;
            }
            for (int32_t i = 0; i < n; ++i) color[x + i] = colorTail[i], stored[x + i] = depthTail[i];
        };
        if constexpr (kTexels == Texels::kLinear && L::kPermutes) {
            if (pairs.active && pairs.inRegisters && rowLevel && !rowNaN) {
                rowSrcBuffer[0] = L::ReverseWords(rowSrc[0]), rowSrcBuffer[1] = L::ReverseWords(rowSrc[1]);
                const bool alongX = pairs.along == RowPairs<L>::Along::kX;
                // A subtracted write (the screen's copy drawn back) has no
                // such rows in a game's frame: one loop for them leaves its
                // own rows' code as the compiler laid it, where more cost
                // those rows some 0.2 million instructions a frame.
                if constexpr (kWrite == PixelWrite::kSubtract) {
                    drawRow.template operator()<TableRead::kAny>();
                } else if (pairs.wrap != LaneWrap::kClamp) {
                    drawRow.template operator()<TableRead::kAny>();
                } else if (alongX && zCompare) {
                    drawRow.template operator()<TableRead::kAlongXClampedDepth>();
                } else if (alongX) {
                    drawRow.template operator()<TableRead::kAlongXClamped>();
                } else if (zCompare) {
                    drawRow.template operator()<TableRead::kAlongYClampedDepth>();
                } else {
                    drawRow.template operator()<TableRead::kAlongYClamped>();
                }
                continue;
            }
        }
        drawRow.template operator()<TableRead::kNone>();
    }
}

// The spans in lanes, their loop chosen by the program's texel read and write.
template <class L, Texels kTexels>
void SpansInLanesOf(const PixelProgram& prog, const SpanPlanes& p, const SpanRow* rows, uint32_t count)
{
    switch (prog.writer.kind) {
    case PixelWrite::kReplace: return SpanLanes<L, kTexels, PixelWrite::kReplace>(prog, p, rows, count);
    case PixelWrite::kAlphaBlend: return SpanLanes<L, kTexels, PixelWrite::kAlphaBlend>(prog, p, rows, count);
    default: return SpanLanes<L, kTexels, PixelWrite::kSubtract>(prog, p, rows, count);
    }
}

template <class L>
void SpansInLanes(const PixelProgram& prog, const SpanPlanes& p, const SpanRow* rows, uint32_t count)
{
    const SpanShader& span = *p.shader;
    if (span.known) return SpansInLanesOf<L, Texels::kKnown>(prog, p, rows, count);
    if ((span.fromTex | span.fromProduct) == 0) return SpansInLanesOf<L, Texels::kNone>(prog, p, rows, count);
    if (prog.stage[span.texStage].sampler.linear) return SpansInLanesOf<L, Texels::kLinear>(prog, p, rows, count);
    SpansInLanesOf<L, Texels::kNearest>(prog, p, rows, count);
}

}  // namespace
}  // namespace gx_internal
