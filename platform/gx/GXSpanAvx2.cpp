// The span shaders' lanes eight pixels wide in AVX2, for a CPU that has it:
// the same operations as the baseline's four lanes, lane for lane, so the
// same bits (no fused multiply-add); and an RGBA8 texture copy's rows eight
// pixels at a time, the bytes StoreTexel writes. Only the lanes' own code
// takes the encoding; the headers it shares with the rest of the rasteriser
// are read first, so nothing built here in AVX2 can stand in for their code
// on a CPU without it.
#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTexelRead.h"
#include "platform/gx/GXTiles.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/gx/GXSpanLanes.h"

#include <immintrin.h>

namespace gx_internal {
namespace {

struct Lanes8 {
    using F = __m256;
    using I = __m256i;
    static constexpr int kWidth = 8;
    static F SetF(float v) { return _mm256_set1_ps(v); }
    static I SetI(int32_t v) { return _mm256_set1_epi32(v); }
    static I Steps() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm256_div_ps(a, b); }
    static F Min(F a, F b) { return _mm256_min_ps(a, b); }
    static F Max(F a, F b) { return _mm256_max_ps(a, b); }
    static F AndF(F a, F b) { return _mm256_and_ps(a, b); }
    static F OrF(F a, F b) { return _mm256_or_ps(a, b); }
    // The predicates SSE2's comparisons have, NaNs answered the same way.
    static F NotEqual(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
    static F Unordered(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_UNORD_Q); }
    static F Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
    static F Greater(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OS); }
    static F Firsts(F a, F b) { return _mm256_unpacklo_ps(a, b); }
    static int MaskOf(F v) { return _mm256_movemask_ps(v); }
    static int MaskOf(I v) { return _mm256_movemask_ps(_mm256_castsi256_ps(v)); }
    static I Truncate(F v) { return _mm256_cvttps_epi32(v); }
    static constexpr bool kRoundsDown = true;
    static F Floor(F v) { return _mm256_floor_ps(v); }
    static F ToFloat(I v) { return _mm256_cvtepi32_ps(v); }
    static I Bits(F v) { return _mm256_castps_si256(v); }
    static F BitsF(I v) { return _mm256_castsi256_ps(v); }
    static I Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    // Lanes outside the mask are neither read (they come back as zeros) nor
    // written, so a tail leaves the pixels past it to whoever owns them.
    static constexpr bool kMaskedTails = true;
    static I LoadInside(const uint32_t* p, I mask) { return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask); }
    static void StoreInside(uint32_t* p, I mask, I v) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, v); }
    static void Store(int32_t* p, I v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static void Store(float* p, F v) { _mm256_storeu_ps(p, v); }
    static I And(I a, I b) { return _mm256_and_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    // Every mask lane is all ones or all zeros, so a byte blend picks lanes.
    static I Choose(I mask, I yes, I no) { return _mm256_blendv_epi8(no, yes, mask); }
    static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I Sub32(I a, I b) { return _mm256_sub_epi32(a, b); }
    static I Greater32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static I Clamp32(I v, I lo, I hi) { return _mm256_min_epi32(_mm256_max_epi32(v, lo), hi); }
    [[gnu::always_inline]] static I Left(I v, int n) { return _mm256_slli_epi32(v, n); }
    [[gnu::always_inline]] static I Right(I v, int n) { return _mm256_srli_epi32(v, n); }
    static I Mul16(I a, I b) { return _mm256_mullo_epi16(a, b); }
    static I MulAdd16(I a, I b) { return _mm256_madd_epi16(a, b); }
    static I MulLow32(I a, I b) { return _mm256_mullo_epi32(a, b); }
    template <int k>
    static I Broadcast(I v) { return _mm256_shuffle_epi32(v, k * 0x55); }
    static bool AllBytes(I v) { return _mm256_movemask_epi8(v) == -1; }
    // The depth compare, unsigned as the scalar one is.
    static I Compare(uint8_t func, I v, I ref)
    {
        const I bias = SetI(int32_t(0x80000000u)), all = SetI(-1);
        const I sv = _mm256_xor_si256(v, bias), sr = _mm256_xor_si256(ref, bias);
        switch (func) {
        case GX_NEVER: return _mm256_setzero_si256();
        case GX_LESS: return _mm256_cmpgt_epi32(sr, sv);
        case GX_EQUAL: return _mm256_cmpeq_epi32(sv, sr);
        case GX_LEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(sv, sr), all);
        case GX_GREATER: return _mm256_cmpgt_epi32(sv, sr);
        case GX_NEQUAL: return _mm256_xor_si256(_mm256_cmpeq_epi32(sv, sr), all);
        case GX_GEQUAL: return _mm256_xor_si256(_mm256_cmpgt_epi32(sr, sv), all);
        default: return all;
        }
    }
    static I Add16(I a, I b) { return _mm256_add_epi16(a, b); }
    static I Packs32(I a, I b) { return _mm256_packs_epi32(a, b); }
    static I Low16(I a, I b) { return _mm256_unpacklo_epi16(a, b); }
    static I High16(I a, I b) { return _mm256_unpackhi_epi16(a, b); }
    static I SetQ(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static I Sub16(I a, I b) { return _mm256_sub_epi16(a, b); }
    [[gnu::always_inline]] static I Right16(I v, int n) { return _mm256_srli_epi16(v, n); }
    static I ReverseWords(I v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0x1B), 0x1B); }
    static I FirstWord(I v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0x00), 0x00); }
    static I LowBytes(I v, I zero) { return _mm256_unpacklo_epi8(v, zero); }
    static I HighBytes(I v, I zero) { return _mm256_unpackhi_epi8(v, zero); }
    static I PackBytes(I a, I b) { return _mm256_packus_epi16(a, b); }
    static I SubBytes(I a, I b) { return _mm256_subs_epu8(a, b); }
    // The lanes of `table` each lane's index (its low three bits) names.
    static constexpr bool kPermutes = true;
    static I Permute(I table, I index) { return _mm256_permutevar8x32_epi32(table, index); }
    static I Halves(__m128i low, __m128i high) { return _mm256_set_m128i(high, low); }
    // AVX2's shuffles stay within each half, so the two groups of four
    // lanes hold lanes k and k + 4 side by side.
    template <class At>
    [[gnu::always_inline]] static I Gather(At at, int k) { return _mm256_set_m128i(at(k + 4), at(k)); }
    // Two positions of a bordered table in each half (a texel, the one under
    // it, then the next texel and the one under that) as the channels' words
    // side by side, r0 r1 g0 g1 b0 b1 a0 a1, of the upper texels and of the
    // lower.
    static void TapRows(I v, I& upper, I& lower)
    {
        const I top = _mm256_setr_epi8(0, -1, 8, -1, 1, -1, 9, -1, 2, -1, 10, -1, 3, -1, 11, -1,
                                        0, -1, 8, -1, 1, -1, 9, -1, 2, -1, 10, -1, 3, -1, 11, -1);
        const I bottom = _mm256_setr_epi8(4, -1, 12, -1, 5, -1, 13, -1, 6, -1, 14, -1, 7, -1, 15, -1,
                                           4, -1, 12, -1, 5, -1, 13, -1, 6, -1, 14, -1, 7, -1, 15, -1);
        upper = _mm256_shuffle_epi8(v, top), lower = _mm256_shuffle_epi8(v, bottom);
    }
};

}  // namespace
}  // namespace gx_internal

void gx_internal::SpansInLanesAvx2(const PixelProgram& prog, const SpanPlanes& planes, const SpanRow* rows,
                                   uint32_t count)
{
    SpansInLanes<Lanes8>(prog, planes, rows, count);
}

uint32_t gx_internal::StoreRGBA8GroupsAvx2(uint8_t* row, uint32_t width, const uint32_t* pixels)
{
    // A pixel's bytes are a, b, g, r: each half's four pixels become their
    // alpha and red pairs, then their green and blue pairs, a tile row each.
    const __m256i order = _mm256_setr_epi8(0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13,
                                           0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13);
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i pixels8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i pairs = _mm256_shuffle_epi8(pixels8, order);
        const __m128i halves[2] = {_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1)};
        uint8_t* const tile = row + size_t(x / 4) * 64;
        for (int h = 0; h < 2; ++h) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(tile + 64 * h), halves[h]);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(tile + 64 * h + 32), _mm_unpackhi_epi64(halves[h], halves[h]));
        }
    }
    return x;
}

uint32_t gx_internal::PixelsToLanesAvx2(const uint32_t* pixels, uint32_t count, uint64_t* out)
{
    // Each pixel's bytes turned round to r, g, b, a, then widened to words.
    const __m128i turn = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    uint32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)), turn);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_cvtepu8_epi16(p));
    }
    return x;
}

uint32_t gx_internal::BorderedPairsAvx2(const uint32_t* top, const uint32_t* bottom, uint32_t count, uint64_t* out)
{
    const __m256i turn = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,
                                          3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    uint32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i t = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + x)), turn);
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + x)), turn);
        // Pixels 0, 1, 4, 5 and 2, 3, 6, 7 paired with the ones under them.
        const __m256i low = _mm256_unpacklo_epi32(t, b), high = _mm256_unpackhi_epi32(t, b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 4), _mm256_permute2x128_si256(low, high, 0x31));
    }
    return x;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
