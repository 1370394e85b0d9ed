// The span shaders' loops, a pixel at a time and in lanes of four: one
// loop per kind of texel read and of write, with the program's choices made
// once per span rather than per pixel. Every value is computed with the
// operations, in the order, the stages and the pixel write use, so a span
// gives the bytes the pipeline would. Included by the two files that build
// the lanes, once in the baseline's encoding and once in AVX2's (the same
// operations, so the same bits: no fused multiply-add), so everything here
// has internal linkage and each file keeps its own copy. Internal to
// platform/gx.
#pragma once

#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTexelRead.h"
#include "platform/gx/GXTiles.h"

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

// Four pixels at once in SSE2 lanes (the host's baseline). Each lane does
// the scalar loop's operations in its order: a plane's a + dx * x + dy * y,
// the divisions, the clamps and truncations, and integer arithmetic whose
// values stay within the lanes' widths. A group with a NaN anywhere, where
// the scalar conversions have answers of their own, goes to the scalar loop.
struct LanePlane {
    __m128 a, dx, dyY;  // dyY: dy times the row's y, added last as the scalar form adds it
    explicit LanePlane(const Plane& p, float fy)
        : a(_mm_set1_ps(p.a)), dx(_mm_set1_ps(p.dx)), dyY(_mm_set1_ps(p.dy * fy))
    {
    }
    __m128 At(__m128 fx) const { return _mm_add_ps(_mm_add_ps(a, _mm_mul_ps(dx, fx)), dyY); }
};

struct LaneReciprocal {
    LanePlane plane;
    bool flat;
    __m128 once;
    LaneReciprocal(const ReciprocalPlane& p, float fy) : plane(p.plane, fy), flat(p.flat), once(_mm_set1_ps(p.once)) {}
    __m128 At(__m128 fx) const
    {
        if (flat) return once;
        const __m128 v = plane.At(fx);
        return _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), v), _mm_cmpneq_ps(v, _mm_setzero_ps()));
    }
};

__m128i LaneByte(__m128 v)
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_add_ps(v, _mm_set1_ps(0.5f)), _mm_setzero_ps()),
                                      _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(clamped);
}

__m128i LaneDepth(__m128 depth)
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(depth, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(16777215.0f)), _mm_set1_ps(0.5f)));
}

// Products of lanes below 2^16 whose results stay below 2^16: the 16-bit
// multiply then gives each 32-bit lane its whole product.
__m128i Mul16(__m128i a, __m128i b) { return _mm_mullo_epi16(a, b); }

// The floor of each lane as FloorOf gives it.
__m128i LaneFloor(__m128 v)
{
    const __m128i i = _mm_cvttps_epi32(v);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
}

// Each lane's pair of tap weights as 16-bit words: lane i's 256 - w[i] four
// times, then w[i] four times, for weights 0..255.
[[gnu::always_inline]] inline void TapWeights(__m128i w, __m128i out[kLanes])
{
    const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(256), w);
    const __m128i pairs = _mm_packs_epi32(_mm_unpacklo_epi32(inverse, w), _mm_unpackhi_epi32(inverse, w));
    const __m128i low = _mm_unpacklo_epi16(pairs, pairs), high = _mm_unpackhi_epi16(pairs, pairs);
    out[0] = _mm_unpacklo_epi32(low, low), out[1] = _mm_unpackhi_epi32(low, low);
    out[2] = _mm_unpacklo_epi32(high, high), out[3] = _mm_unpackhi_epi32(high, high);
}

// Bilinear's blend in 16-bit lanes: the left and right texels of the upper
// row side by side in `top`, of the lower in `bottom`, each row's blend by
// wx staying within 16 bits, the blend of the rows by wy in 32; r, g, b, a
// come out in 32-bit lanes.
[[gnu::always_inline]] inline __m128i BilinearLanes(__m128i top, __m128i bottom, __m128i wx, __m128i wy)
{
    __m128i upper = _mm_mullo_epi16(top, wx), lower = _mm_mullo_epi16(bottom, wx);
    upper = _mm_add_epi16(upper, _mm_srli_si128(upper, 8));
    lower = _mm_add_epi16(lower, _mm_srli_si128(lower, 8));
    const __m128i rows = _mm_unpacklo_epi64(upper, lower);
    const __m128i low = _mm_mullo_epi16(rows, wy), high = _mm_mulhi_epu16(rows, wy);
    const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpackhi_epi16(low, high));
    return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16);
}

// Two neighbouring texels of a row side by side, adjacent in memory unless
// the wrap parted them.
[[gnu::always_inline]] inline __m128i TexelPair(const uint64_t* row, uint32_t x0, uint32_t x1)
{
    if (x1 == x0 + 1) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x0));
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x0)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x1)));
}

// Lanes of pixels, each r, g, b, a, turned into lanes of channels.
[[gnu::always_inline]] inline void Transpose(const __m128i px[kLanes], __m128i channel[4])
{
    const __m128i rg01 = _mm_unpacklo_epi32(px[0], px[1]), rg23 = _mm_unpacklo_epi32(px[2], px[3]);
    const __m128i ba01 = _mm_unpackhi_epi32(px[0], px[1]), ba23 = _mm_unpackhi_epi32(px[2], px[3]);
    channel[0] = _mm_unpacklo_epi64(rg01, rg23), channel[1] = _mm_unpackhi_epi64(rg01, rg23);
    channel[2] = _mm_unpacklo_epi64(ba01, ba23), channel[3] = _mm_unpackhi_epi64(ba01, ba23);
}

// A span's level in the forms its groups use, worked out once: the sizes as
// floats, the first left or upper tap index past those whose taps lie
// inside the level (where no wrap moves them: [0, size - 1) for a bilinear
// pair, [0, size) for a nearest texel), and the row step of the taps'
// addresses, worked out in 16-bit halves, for sizes within 15 bits.
template <bool kLinear>
struct LaneLevel {
    const TextureLevel& level;
    __m128 width, height;
    __m128i endX, endY;
    __m128i rowStep;
    bool addressable;
    explicit LaneLevel(const TextureLevel& l)
        : level(l), width(_mm_set1_ps(float(l.width))), height(_mm_set1_ps(float(l.height))),
          endX(_mm_set1_epi32(int32_t(l.width) - kLinear)), endY(_mm_set1_epi32(int32_t(l.height) - kLinear)),
          rowStep(_mm_set1_epi32(int32_t(l.width) << 16 | 1)), addressable(l.width <= 0x7FFF && l.height <= 0x7FFF)
    {
    }
    bool TapsInside(__m128i x0, __m128i y0) const
    {
        const __m128i none = _mm_set1_epi32(-1);
        const __m128i xs = _mm_and_si128(_mm_cmpgt_epi32(x0, none), _mm_cmplt_epi32(x0, endX));
        const __m128i ys = _mm_and_si128(_mm_cmpgt_epi32(y0, none), _mm_cmplt_epi32(y0, endY));
        return addressable && _mm_movemask_epi8(_mm_and_si128(xs, ys)) == 0xFFFF;
    }
};

// The texels of the lanes in `lanes` at (s, t), channel by channel: the
// coordinates scaled, floored and weighted in lanes, the blend of each
// lane's taps in lanes. Where every tap is inside the level their addresses
// are worked out in lanes too; otherwise each lane's are wrapped, and a
// coordinate the sampler would fold first is read by it.
template <bool kLinear>
[[gnu::always_inline]] inline void LaneTexels(const TextureSampler& sampler, const LaneLevel<kLinear>& lane, __m128 s,
                                              __m128 t, int lanes, __m128i texel[4])
{
    const TextureLevel& level = lane.level;
    const uint8_t wrapS = sampler.tex.wrapS, wrapT = sampler.tex.wrapT;
    const __m128 limit = _mm_set1_ps(kCoordLimit), magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const int plain = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(_mm_and_ps(s, magnitude), limit),
                                                 _mm_cmplt_ps(_mm_and_ps(t, magnitude), limit)));
    __m128 u = _mm_mul_ps(s, lane.width), v = _mm_mul_ps(t, lane.height);
    if constexpr (kLinear) u = _mm_sub_ps(u, _mm_set1_ps(0.5f)), v = _mm_sub_ps(v, _mm_set1_ps(0.5f));
    const __m128i x0 = LaneFloor(u), y0 = LaneFloor(v);
    __m128i wx[kLanes], wy[kLanes];
    if constexpr (kLinear) {
        const __m128 scale = _mm_set1_ps(256.0f);
        TapWeights(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(u, _mm_cvtepi32_ps(x0)), scale)), wx);
        TapWeights(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(y0)), scale)), wy);
    }
    __m128i px[kLanes];
    if (plain == 0xF && lane.TapsInside(x0, y0)) {
        // y * width + x in one multiply-add of 16-bit halves.
        const __m128i yx = _mm_or_si128(_mm_slli_epi32(y0, 16), x0);
        alignas(16) int32_t at[kLanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(yx, lane.rowStep));
#pragma GCC unroll 4
        for (int i = 0; i < kLanes; ++i) {
            const uint64_t* const tap = level.texels + at[i];
            if constexpr (kLinear) {
                px[i] = BilinearLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tap)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(tap + level.width)), wx[i], wy[i]);
            } else {
                px[i] = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tap)), _mm_setzero_si128());
            }
        }
        return Transpose(px, texel);
    }
    alignas(16) int32_t xs[kLanes], ys[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(xs), x0);
    _mm_store_si128(reinterpret_cast<__m128i*>(ys), y0);
    alignas(16) float ss[kLanes], ts[kLanes];
    _mm_store_ps(ss, s);
    _mm_store_ps(ts, t);
    for (int i = 0; i < kLanes; ++i) {
        if (!(lanes >> i & 1)) {
            px[i] = _mm_setzero_si128();
        } else if (!(plain >> i & 1)) {
            int32_t one[4];
            SampleDecoded<kLinear>(level, wrapS, wrapT, ss[i], ts[i], one);
            px[i] = _mm_setr_epi32(one[0], one[1], one[2], one[3]);
        } else if constexpr (kLinear) {
            const uint32_t left = Wrap(xs[i], level.width, wrapS), right = Wrap(xs[i] + 1, level.width, wrapS);
            const uint64_t* const upper = level.texels + size_t(Wrap(ys[i], level.height, wrapT)) * level.width;
            const uint64_t* const lower = level.texels + size_t(Wrap(ys[i] + 1, level.height, wrapT)) * level.width;
            px[i] = BilinearLanes(TexelPair(upper, left, right), TexelPair(lower, left, right), wx[i], wy[i]);
        } else {
            const uint32_t x = Wrap(xs[i], level.width, wrapS), y = Wrap(ys[i], level.height, wrapT);
            const __m128i q = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(level.texels + size_t(y) * level.width + x));
            px[i] = _mm_unpacklo_epi16(q, _mm_setzero_si128());
        }
    }
    Transpose(px, texel);
}

template <Texels kTexels, PixelWrite kWrite>
void SpanLanes(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    const PixelState& st = prog.pixel;
    const SpanShader& span = prog.span;
    const TextureSampler& sampler = prog.stage[span.texStage].sampler;
    const bool zCompare = st.zCompare, zUpdate = st.zUpdate;
    const uint8_t zFunc = st.zFunc;
    uint32_t* const color = EfbColor() + size_t(y) * GX_EFB_WIDTH;
    uint32_t* const stored = EfbDepth() + size_t(y) * GX_EFB_WIDTH;
    const float fy = float(y) + 0.5f - p.originY;
    const LanePlane depth(p.depth, fy);
    const LaneReciprocal w(p.w, fy);
    const LanePlane colors[4] = {LanePlane(p.color[0], fy), LanePlane(p.color[1], fy), LanePlane(p.color[2], fy),
                                 LanePlane(p.color[3], fy)};
    const LaneReciprocal invQ(p.tex.invQ, fy);
    const LanePlane texS(p.tex.s, fy), texT(p.tex.t, fy);
    const LaneLevel<kTexels == Texels::kLinear> level(sampler.level0);
    const __m128i keep = _mm_set1_epi32(int32_t(prog.writer.keep)), take = _mm_set1_epi32(int32_t(prog.writer.take));
    const __m128i set = _mm_set1_epi32(int32_t(prog.writer.set));
    const __m128i bytes = _mm_set1_epi32(255);
    const __m128i steps = _mm_set_epi32(3, 2, 1, 0);
    const __m128 half = _mm_set1_ps(0.5f), origin = _mm_set1_ps(p.originX);
    // The group of pixels from x, read from and written to colorAt and
    // depthAt, its lanes outside `inside` left as they are. False, with
    // nothing written, for a group the scalar loop must draw.
    const auto group = [&](int32_t x, uint32_t* colorAt, uint32_t* depthAt, __m128i inside)
                           __attribute__((always_inline)) {
        const __m128 fx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), steps)), half), origin);
        const __m128 z = depth.At(fx);
        const __m128 wl = w.At(fx);
        __m128 rasF[4];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) rasF[c] = _mm_mul_ps(colors[c].At(fx), wl);
        // Unordered is true where either side is a NaN.
        const __m128 nan = _mm_or_ps(_mm_or_ps(_mm_cmpunord_ps(z, rasF[0]), _mm_cmpunord_ps(rasF[1], rasF[2])),
                                     _mm_cmpunord_ps(rasF[3], rasF[3]));
        if (_mm_movemask_ps(nan) != 0) return false;
        const __m128i zi = LaneDepth(z);
        const __m128i oldZ = LoadLanes(depthAt);
        __m128i pass = inside;
        if (zCompare) {
            pass = _mm_and_si128(LaneCompare(zFunc, zi, oldZ), inside);
            if (zUpdate) StoreLanes(depthAt, Select(pass, zi, oldZ));
        }
        const int passed = _mm_movemask_ps(_mm_castsi128_ps(pass));
        if (passed == 0) return true;
        __m128i src[4];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c) src[c] = LaneByte(rasF[c]);
        if constexpr (kTexels != Texels::kNone) {
            const __m128 inv = invQ.At(fx);
            __m128i texel[4];
            LaneTexels(sampler, level, _mm_mul_ps(texS.At(fx), inv), _mm_mul_ps(texT.At(fx), inv), passed, texel);
#pragma GCC unroll 4
            for (int c = 0; c < 4; ++c) {
                const __m128i k = texel[c];  // 0..255 already
                if (span.fromProduct >> c & 1) {
                    const __m128i f = _mm_add_epi32(k, _mm_srli_epi32(k, 7));
                    src[c] = _mm_srli_epi32(_mm_add_epi32(Mul16(_mm_and_si128(src[c], bytes), f), _mm_set1_epi32(128)), 8);
                } else if (span.fromTex >> c & 1) {
                    src[c] = k;
                }
            }
        }
        const __m128i pixel = LoadLanes(colorAt);
        __m128i out;
        if constexpr (kWrite == PixelWrite::kReplace) {
            out = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(src[0], 24), _mm_slli_epi32(src[1], 16)),
                               _mm_or_si128(_mm_slli_epi32(src[2], 8), src[3]));
        } else {
            // (s * a + d * (255 - a) + 127) / 255, the sum below 2^16, where
            // (v + 1 + (v >> 8)) >> 8 is the quotient.
            const __m128i a = src[3], inverse = _mm_sub_epi32(bytes, src[3]);
            out = _mm_setzero_si128();
#pragma GCC unroll 4
            for (int c = 0; c < 4; ++c) {
                const int shift = 24 - 8 * c;
                const __m128i d = _mm_and_si128(_mm_srli_epi32(pixel, shift), bytes);
                const __m128i sum = _mm_add_epi32(_mm_add_epi32(Mul16(src[c], a), Mul16(d, inverse)), _mm_set1_epi32(127));
                const __m128i q = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1)), _mm_srli_epi32(sum, 8)), 8);
                out = _mm_or_si128(out, _mm_sll_epi32(q, _mm_cvtsi32_si128(shift)));
            }
        }
        out = _mm_or_si128(_mm_or_si128(_mm_and_si128(pixel, keep), _mm_and_si128(out, take)), set);
        StoreLanes(colorAt, Select(pass, out, pixel));
        return true;
    };
    int32_t x = xa;
    for (; x + kLanes <= xb; x += kLanes) {
        if (!group(x, color + x, stored + x, _mm_set1_epi32(-1))) Span<kTexels, kWrite>(prog, p, y, x, x + kLanes);
    }
    if (x == xb) return;
    // The pixels after the last whole group go through one more group over
    // a copy of them: the pixels past the span may be another tile's, so
    // the group neither reads nor writes them in the buffer.
    const int32_t n = xb - x;
    alignas(16) uint32_t colorTail[kLanes] = {}, depthTail[kLanes] = {};
    for (int32_t i = 0; i < n; ++i) colorTail[i] = color[x + i], depthTail[i] = stored[x + i];
    if (!group(x, colorTail, depthTail, _mm_cmpgt_epi32(_mm_set1_epi32(n), steps))) {
        Span<kTexels, kWrite>(prog, p, y, x, xb);
        return;
    }
    for (int32_t i = 0; i < n; ++i) color[x + i] = colorTail[i], stored[x + i] = depthTail[i];
}

// The span in lanes, its loop chosen by the program's texel read and write.
void SpanInLanes(const PixelProgram& prog, const SpanPlanes& p, int32_t y, int32_t xa, int32_t xb)
{
    const SpanShader& span = prog.span;
    const bool replace = prog.writer.kind == PixelWrite::kReplace;
    if ((span.fromTex | span.fromProduct) == 0) {
        if (replace) return SpanLanes<Texels::kNone, PixelWrite::kReplace>(prog, p, y, xa, xb);
        return SpanLanes<Texels::kNone, PixelWrite::kAlphaBlend>(prog, p, y, xa, xb);
    }
    if (prog.stage[span.texStage].sampler.linear) {
        if (replace) return SpanLanes<Texels::kLinear, PixelWrite::kReplace>(prog, p, y, xa, xb);
        return SpanLanes<Texels::kLinear, PixelWrite::kAlphaBlend>(prog, p, y, xa, xb);
    }
    if (replace) return SpanLanes<Texels::kNearest, PixelWrite::kReplace>(prog, p, y, xa, xb);
    SpanLanes<Texels::kNearest, PixelWrite::kAlphaBlend>(prog, p, y, xa, xb);
}

}  // namespace
}  // namespace gx_internal
