#include "target/external/kel/source/Kel/KelRand.h"

namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kFirstSeed = 4357;

uint32_t s_RandState[kN];
int32_t s_RandNext = 0;
// Outputs left before the next reload; -1 while the state was never seeded.
int32_t s_RandLeft = -1;

uint32_t Temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

void KelSeedRand(uint32_t seed)
{
    uint32_t x = seed | 1u;
    s_RandState[0] = x;
    for (int k = 1; k < kN; ++k) {
        x *= 69069u;
        s_RandState[k] = x;
    }
    s_RandLeft = 0;
}

uint32_t _randReloadMersenneTwister()
{
    // Only the very first call finds the count below -1 (KelRand has just
    // taken one from the unseeded -1).
    if (s_RandLeft < -1) KelSeedRand(kFirstSeed);
    s_RandLeft = kN - 1;
    s_RandNext = 1;
    for (int k = 0; k < kN; ++k) {
        const uint32_t next = s_RandState[(k + 1) % kN];
        const uint32_t mixed = (s_RandState[k] & 0x80000000u) | (next & 0x7FFFFFFFu);
        s_RandState[k] = s_RandState[(k + kM) % kN] ^ (mixed >> 1) ^ ((next & 1u) != 0 ? kMatrix : 0u);
    }
    return Temper(s_RandState[0]);
}

uint32_t KelRand()
{
    if (--s_RandLeft < 0) return _randReloadMersenneTwister();
    return Temper(s_RandState[s_RandNext++]);
}

void KelRandResetForTest()
{
    s_RandLeft = -1;
    s_RandNext = 0;
}
