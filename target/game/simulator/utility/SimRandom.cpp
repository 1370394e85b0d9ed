#include "target/game/simulator/utility/SimRandom.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/Rand.h"

namespace {
uint32_t srandSeed = 0;
}  // namespace

// The console took the 48-bit product from the 16-bit halves of the state
// and of the multiplier (16838 and 20077) in 32-bit arithmetic.
uint32_t GetNextRandomNumber()
{
    const uint32_t s = srandSeed;
    const uint32_t hi = s >> 16;
    const uint32_t lo = s & 0xFFFFu;
    const uint32_t result = (hi * 16838u) * 65536u + hi * 20077u + ((lo * 20077u + 12345u) >> 16) + lo * 16838u;
    srandSeed = s * 1103515245u + 12345u;
    return result;
}

uint32_t SRand(uint32_t lim) { return lim == 0 ? 0 : GetNextRandomNumber() % lim; }

uint32_t SRand256() { return GetNextRandomNumber() & 0xFFu; }

uint32_t GetSRandSeed() { return srandSeed; }

void SetSRandSeed(uint32_t seed) { srandSeed = seed; }

uint32_t RangedRandInt(uint32_t exclusiveMax) { return SafeModU(static_cast<uint32_t>(Rand()), exclusiveMax); }

void ResetSRandSeedForTest() { srandSeed = 0; }
