// The runtime's one pseudo-random generator, shared by Math.random and the
// Random action: MT19937 in the form that seeds its state with the
// multiplier 69069. Nothing seeds it but its own first use, with 4357, so
// every run draws the same sequence. Runs on the movies' thread, unlocked.
#pragma once

#include <cstdint>

// The next output; the first call seeds and fills the state.
uint32_t KelRand();
void KelSeedRand(uint32_t seed);
// Regenerates the state (seeding it first when it never was) and returns
// the next output.
uint32_t _randReloadMersenneTwister();

// Back to the unseeded state of program start; for test fixtures only.
void KelRandResetForTest();
