// The simulator's random stream against the exact 48-bit arithmetic it
// stands for, its seeding, and the C library draws beside it.
#include "common/base/core/Rand.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Pins the simulator's random stream to known values and to a 64-bit reference calculation. The
// stream and the C library generator both keep global state, so the fixture resets the two before
// and after a test. Tests then set a seed and draw in a fixed order, since a draw changes what the
// next one returns.
class SimRandomTest : public testing::Test {
protected:
    SimRandomTest()
    {
        ResetSRandSeedForTest();
        ResetRandForTest();
    }
    ~SimRandomTest() override
    {
        ResetSRandSeedForTest();
        ResetRandForTest();
    }
};

TEST_F(SimRandomTest, FromStateOneAndFromZero)
{
    SetSRandSeed(1);
    EXPECT_EQ(GetNextRandomNumber(), 16838u);
    EXPECT_EQ(GetSRandSeed(), 1103527590u);
    EXPECT_EQ(GetNextRandomNumber(), 1507104382u);
    EXPECT_EQ(GetNextRandomNumber(), 3204589441u);

    ResetSRandSeedForTest();
    EXPECT_EQ(GetSRandSeed(), 0u);
    EXPECT_EQ(GetNextRandomNumber(), 0u);
    EXPECT_EQ(GetNextRandomNumber(), 207868892u);
}

// Bits 16..47 of s * 1103515245 + 12345, the 16-bit halves' sum being
// exact; fixed seed, printed on failure.
TEST_F(SimRandomTest, MatchesTheFullProductOverALongRun)
{
    constexpr uint32_t kSeed = 0x9E3779B9u;
    SetSRandSeed(kSeed);
    uint32_t s = kSeed;
    for (int i = 0; i < 100000; ++i) {
        // Widening s before the multiplication keeps bits 32 to 47, which the returned number
        // needs; the next state is just the low 32 bits.
        const uint64_t product = uint64_t(s) * 1103515245u + 12345u;
        ASSERT_EQ(GetNextRandomNumber(), uint32_t(product >> 16)) << "seed " << kSeed << " step " << i;
        s = uint32_t(product);
        ASSERT_EQ(GetSRandSeed(), s);
    }
}

TEST_F(SimRandomTest, LimitsAndTheLowByte)
{
    SetSRandSeed(1);
    EXPECT_EQ(SRand(0), 0u);
    EXPECT_EQ(GetSRandSeed(), 1u) << "a limit of 0 does not advance";
    EXPECT_EQ(SRand(1), 0u);
    EXPECT_EQ(GetSRandSeed(), 1103527590u) << "a limit of 1 advances";
    // SRand(1) used up the draw 16838, so this is the second one, giving 382; SRand256 then takes
    // the third, giving 129.
    EXPECT_EQ(SRand(1000), 1507104382u % 1000);
    EXPECT_EQ(SRand256(), 3204589441u & 0xFFu);
}

TEST_F(SimRandomTest, TheCLibrarysDrawsLeaveTheStreamAlone)
{
    Srand(1);
    SetSRandSeed(77);
    EXPECT_EQ(RangedRandInt(100), 16838u % 100);
    // 5758 is the low 15 bits of 1507104382, the simulator stream's second number from the same
    // seed.
    EXPECT_EQ(RangedRandInt(1000), 5758u % 1000);
    EXPECT_EQ(RangedRandInt(0), 0u) << "no division by zero";
    EXPECT_EQ(GetSRandSeed(), 77u);
}

}  // namespace
