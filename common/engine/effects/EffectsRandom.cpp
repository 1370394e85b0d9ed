/*
 * Runs a 20-word additive generator and hands out its words through a table of 128. SetSeed2 fills
 * the state, PreComputeRand32Table advances it and refills the table, and Rand2 and Rand2f only
 * read the table, so they give zeros until the first fill.
 */
#include "common/engine/effects/EffectsRandom.h"

#include <bit>

namespace Effects {

namespace {

constexpr int32_t kStateWords = 20;
constexpr int32_t kLag = 3;

uint32_t gRandTable2[kStateWords];
int32_t gRandIndexk2 = kStateWords;
uint32_t gRand = 0;
uint32_t gPrecomputedRand32Table[kPreComputedTableSize];
uint32_t gPrecomputedTableIndex = 0;

// 16807 x mod (2^31 - 1), formed without overflowing 32 bits.
uint32_t NextSeedValue(uint32_t x)
{
    const uint32_t hi = (x >> 16) * 16807u;
    const uint32_t lo = (x & 0xFFFFu) * 16807u;
    const uint32_t p = lo + (hi >> 15) + ((hi & 0x7FFFu) << 16);
    // 2^31 leaves remainder 1, so high bits are folded back in by addition; a sum that reaches bit
    // 31 needs one more subtraction.
    return int32_t(p) < 0 ? p - 0x7FFFFFFFu : p;
}

}  // namespace

void SetSeed2(int seed)
{
    gRandIndexk2 = kStateWords;
    uint32_t x = uint32_t(seed);
    // Seed 1 gives 16807, then 282475249; seed 0 gives only zeros.
    for (uint32_t& word : gRandTable2) {
        x = NextSeedValue(x);
        word = x;
    }
    gRand = x;
}

void PreComputeRand32Table()
{
    int32_t k = gRandIndexk2;
    for (uint32_t& out : gPrecomputedRand32Table) {
        if (--k < 0) k = kStateWords - 1;
        const int32_t j = (k + kLag) % kStateWords;
        // Each new word is the one drawn 20 steps ago plus the one drawn 3 steps ago; right after
        // seeding, word 19 gains word 2.
        gRandTable2[k] += gRandTable2[j];
        out = gRandTable2[k];
    }
    gRandIndexk2 = k;
    gPrecomputedTableIndex = 0;
}

uint32_t Rand2()
{
    const uint32_t i = gPrecomputedTableIndex & (kPreComputedTableSize - 1);
    gPrecomputedTableIndex = i + 1;
    return gPrecomputedRand32Table[i];
}

float Rand2f()
{
    constexpr uint32_t kOneBits = 0x3F800000u;
    // 23 random mantissa bits under the exponent of 1.0 give a float in [1, 2).
    return std::bit_cast<float>(kOneBits | (Rand2() & 0x7FFFFFu)) - 1.0f;
}

}  // namespace Effects
