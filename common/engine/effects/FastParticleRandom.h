// Particle code's random values: the frame's random words (Rand2) read as
// 23-bit fractions in [0, 1), directly or after rotating the word left by 8
// or 16 bits, so that one word gives up to three values.
#pragma once

#include "common/engine/effects/EffectsRandom.h"

#include <bit>
#include <cstdint>

namespace Effects {

inline float WordFraction(uint32_t word)
{
    return std::bit_cast<float>(0x3F800000u | (word & 0x7FFFFFu)) - 1.0f;
}
inline float WordFraction8(uint32_t word) { return WordFraction(std::rotl(word, 8)); }
inline float WordFraction16(uint32_t word) { return WordFraction(std::rotl(word, 16)); }

}  // namespace Effects
