/*
 * Advances a linear congruential generator, with one shared seed behind Rand and Srand.
 */
#include "common/base/core/Rand.h"

namespace {
uint32_t s_next = 1;
} // namespace

int32_t SampleRandStep(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 30 are the result: seed 1 steps to 1103527590, which gives 16838.
    return static_cast<int32_t>((seed / 65536u) % 32768u);
}

int32_t Rand() { return SampleRandStep(s_next); }

void Srand(uint32_t seed) { s_next = seed; }

void ResetRandForTest() { s_next = 1; }
