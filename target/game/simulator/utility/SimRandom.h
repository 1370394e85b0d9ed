// The simulator's own pseudo-random stream. Its 32-bit state is saved with
// the game, and the simulator swaps in its own seed around every tick, so
// what the objects draw replays exactly while draws made elsewhere (sounds,
// screens) do not disturb it. Application thread only; the state starts at 0.
#pragma once

#include <cstdint>

// Advances the state (s * 1103515245 + 12345, kept to 32 bits) and returns
// bits 16..47 of the full product.
uint32_t GetNextRandomNumber();
// 0 .. lim - 1; 0 without advancing when lim is 0.
uint32_t SRand(uint32_t lim);
// The low 8 bits of the next number.
uint32_t SRand256();
uint32_t GetSRandSeed();
void SetSRandSeed(uint32_t seed);

// 0 .. exclusiveMax - 1 from the C library's generator (Rand.h), which the
// simulator's state does not take part in; 0 when exclusiveMax is 0.
uint32_t RangedRandInt(uint32_t exclusiveMax);

// Test hook: the state back to 0, as at start-up.
void ResetSRandSeedForTest();
