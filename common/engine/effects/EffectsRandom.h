// The effects' random numbers: one seeded additive generator whose next 128
// words are drawn into a table once a frame, read by Rand2 and Rand2f.
// Particle emission and game code share this one stream; the engine seeds it
// once at start-up with the processor's tick counter.
#pragma once

#include <cstdint>

namespace Effects {

inline constexpr uint32_t kPreComputedTableSize = 128;

void SetSeed2(int seed);
// Fills the frame's table with the next 128 words and starts reading it from
// its first word.
void PreComputeRand32Table();
// The next word of the frame's table; past 128 draws the table repeats.
uint32_t Rand2();
// Rand2 as a float in [0, 1).
float Rand2f();

}  // namespace Effects
