// The effects' random words: the seeding generator against a 64-bit reference,
// the additive generator's first word, and the frame table's reads.
#include "common/engine/effects/EffectsRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// 16807 x mod (2^31 - 1), computed wide: what the 32-bit form must equal.
uint32_t LehmerWide(uint32_t x) { return uint32_t((uint64_t(x) * 16807u) % 0x7FFFFFFFu); }

TEST(EffectsRandomTest, TheFirstWordIsTheLastSeededValuePlusTheThirdAfterTheFirst)
{
    const struct {
        int seed;
    } cases[] = {{1}, {12345}, {0x40000000}, {0x7FFFFFFE}};
    for (const auto& c : cases) {
        uint32_t state[20];
        uint32_t x = uint32_t(c.seed);
        for (uint32_t& word : state) word = x = LehmerWide(x);
        Effects::SetSeed2(c.seed);
        Effects::PreComputeRand32Table();
        // k runs down from 19: word 19 takes word (19 + 3) mod 20 = 2.
        EXPECT_EQ(Effects::Rand2(), state[19] + state[2]) << "seed " << c.seed;
        EXPECT_EQ(Effects::Rand2(), state[18] + state[1]) << "seed " << c.seed;
    }
}

TEST(EffectsRandomTest, SeedZeroGivesOnlyZeros)
{
    Effects::SetSeed2(0);
    Effects::PreComputeRand32Table();
    for (int i = 0; i < 128; ++i) ASSERT_EQ(Effects::Rand2(), 0u) << "draw " << i;
    EXPECT_EQ(Effects::Rand2f(), 0.0f);
}

TEST(EffectsRandomTest, The129thDrawOfAFrameRepeatsTheFirstUntilTheNextTable)
{
    Effects::SetSeed2(777);
    Effects::PreComputeRand32Table();
    const uint32_t first = Effects::Rand2();
    for (int i = 1; i < 128; ++i) Effects::Rand2();
    EXPECT_EQ(Effects::Rand2(), first);
    Effects::PreComputeRand32Table();
    EXPECT_NE(Effects::Rand2(), first) << "a new frame's table goes on with the generator";
}

TEST(EffectsRandomTest, FloatsAreTheLow23BitsInZeroToOne)
{
    Effects::SetSeed2(4242);
    Effects::PreComputeRand32Table();
    for (int i = 0; i < 128; ++i) {
        const float f = Effects::Rand2f();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    Effects::PreComputeRand32Table();
    const uint32_t first = Effects::Rand2();
    for (int i = 1; i < 128; ++i) Effects::Rand2();
    EXPECT_EQ(Effects::Rand2f(), float(first & 0x7FFFFFu) / 8388608.0f);
}

}  // namespace
