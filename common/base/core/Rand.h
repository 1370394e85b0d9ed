// The C library's random numbers as the console's runtime gave them: the C
// standard's sample generator, 0 to 32767, seeded by Srand. Game code that
// asks for the runtime's random numbers draws here; the simulator's own stream
// is separate.
// Console threads run one at a time, so the seed needs no lock.
#pragma once

#include <cstdint>

inline constexpr int32_t kRandMax = 32767;

// The next value, 0 to kRandMax; the seed starts at 1.
int32_t Rand();
void Srand(uint32_t seed);

// Test hook: the seed back to 1, as at start-up.
void ResetRandForTest();

// One step of the sample generator on a seed of the caller's own: the
// generators that keep their own sequence share the arithmetic, not the seed.
int32_t SampleRandStep(uint32_t& seed);
