// Four pixels at a time in SSE2 lanes (the host's baseline): the depth
// compare as a lane mask and the row fills that the span shaders and the
// known writes share. Each gives, pixel by pixel, what the scalar form
// gives. Internal to platform/gx.
#pragma once

#include "platform/gx/GX.h"

#include <emmintrin.h>

#include <cstdint>

namespace gx_internal {

inline constexpr int kLanes = 4;

// The depth compare as a lane mask, unsigned as the scalar one is.
inline __m128i LaneCompare(uint8_t func, __m128i v, __m128i ref)
{
    const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i sv = _mm_xor_si128(v, bias), sr = _mm_xor_si128(ref, bias);
    const __m128i all = _mm_set1_epi32(-1);
    switch (func) {
    case GX_NEVER: return _mm_setzero_si128();
    case GX_LESS: return _mm_cmplt_epi32(sv, sr);
    case GX_EQUAL: return _mm_cmpeq_epi32(sv, sr);
    case GX_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(sv, sr), all);
    case GX_GREATER: return _mm_cmpgt_epi32(sv, sr);
    case GX_NEQUAL: return _mm_xor_si128(_mm_cmpeq_epi32(sv, sr), all);
    case GX_GEQUAL: return _mm_xor_si128(_mm_cmplt_epi32(sv, sr), all);
    default: return all;
    }
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

inline __m128i LoadLanes(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The whole groups of eight of a row of an RGBA8 copy's `width` pixels
// written into the tile row at `row`, in AVX2 (GXSpanAvx2.cpp), for a
// CPU that has it; the pixels done.
uint32_t StoreRGBA8GroupsAvx2(uint8_t* row, uint32_t width, const uint32_t* pixels);
// A copy's pixels (r, g, b, a from the high byte down) as decoded lanes, and
// a row's pixels over the row under it as bordered positions, in AVX2; each
// gives back how many it did, the rest left to the caller.
uint32_t PixelsToLanesAvx2(const uint32_t* pixels, uint32_t count, uint64_t* out);
uint32_t BorderedPairsAvx2(const uint32_t* top, const uint32_t* bottom, uint32_t count, uint64_t* out);
inline void StoreLanes(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Whole-screen layers run these over every row many times a frame: four
// groups of lanes a turn keep the loop's own count and test off the stores.
inline constexpr int kUnrolled = 4 * kLanes;

// row[x] = value for x in [from, to).
inline void FillLanes(uint32_t* row, int32_t from, int32_t to, uint32_t value)
{
    const __m128i v = _mm_set1_epi32(int32_t(value));
    int32_t x = from;
    for (; x + kUnrolled <= to; x += kUnrolled) {
        StoreLanes(row + x, v), StoreLanes(row + x + kLanes, v);
        StoreLanes(row + x + 2 * kLanes, v), StoreLanes(row + x + 3 * kLanes, v);
    }
    for (; x + kLanes <= to; x += kLanes) StoreLanes(row + x, v);
    for (; x < to; ++x) row[x] = value;
}

// row[x] = row[x] & keep | set for x in [from, to).
inline void MaskLanes(uint32_t* row, int32_t from, int32_t to, uint32_t keep, uint32_t set)
{
    const __m128i k = _mm_set1_epi32(int32_t(keep)), s = _mm_set1_epi32(int32_t(set));
    const auto mask = [&](int32_t at) { StoreLanes(row + at, _mm_or_si128(_mm_and_si128(LoadLanes(row + at), k), s)); };
    int32_t x = from;
    for (; x + kUnrolled <= to; x += kUnrolled) mask(x), mask(x + kLanes), mask(x + 2 * kLanes), mask(x + 3 * kLanes);
    for (; x + kLanes <= to; x += kLanes) mask(x);
    for (; x < to; ++x) row[x] = (row[x] & keep) | set;
}

}  // namespace gx_internal
