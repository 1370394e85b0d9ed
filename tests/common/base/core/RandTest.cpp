/*
 * Pins Rand's first values for two seeds and its range; the generator state is shared, so both
 * tests reset it before they end.
 */
#include "common/base/core/Rand.h"

#include <gtest/gtest.h>

namespace {

TEST(Rand, TheSampleGeneratorsSequence)
{
    ResetRandForTest();
    EXPECT_EQ(Rand(), 16838) << "seeded with 1 at start-up";
    Srand(1);
    EXPECT_EQ(Rand(), 16838);
    EXPECT_EQ(Rand(), 5758);
    EXPECT_EQ(Rand(), 10113);
    Srand(0);
    EXPECT_EQ(Rand(), 0);
    EXPECT_EQ(Rand(), 21468);
    ResetRandForTest();
}

TEST(Rand, StaysWithinZeroToMax)
{
    Srand(12345);
    // Starting at opposite ends lets the first draw set both bounds.
    int lo = kRandMax, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const int v = Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, kRandMax);
    ResetRandForTest();
}

}  // namespace
