// An RGBA8 copy's rows eight pixels at a time in AVX2, for a CPU that has
// it: each pixel's alpha and red, then its green and blue, shuffled into
// their tile rows with one byte shuffle, the bytes StoreTexel writes.
#include "platform/gx/GXLanes.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include <immintrin.h>

#include <cstddef>

uint32_t gx_internal::StoreRGBA8GroupsAvx2(uint8_t* row, uint32_t width, const uint32_t* pixels)
{
    // A pixel's bytes are a, b, g, r: each half's four pixels become their
    // alpha and red pairs, then their green and blue pairs.
    const __m256i order = _mm256_setr_epi8(0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13,
                                           0, 3, 4, 7, 8, 11, 12, 15, 2, 1, 6, 5, 10, 9, 14, 13);
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i pairs = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x)), order);
        const __m128i halves[2] = {_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1)};
        uint8_t* const tile = row + size_t(x / 4) * 64;
        for (int h = 0; h < 2; ++h) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(tile + 64 * h), halves[h]);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(tile + 64 * h + 32), _mm_unpackhi_epi64(halves[h], halves[h]));
        }
    }
    return x;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
