/*
 * Pins down a pseudo-random sequence of floats from -1 up to but not including 1. The generator
 * keeps its state between calls, so each test resets it first and does not depend on which tests
 * ran before.
 */
#include "common/base/core/SignedRndf.h"

#include <gtest/gtest.h>

namespace {

TEST(SignedRndf, FirstValueFromSeedOneIsExact)
{
    ResetSignedRndf();
    // seed 1 * 1103515245 + 12345 = 1103527590; bits 16..30 give 16838;
    // 2 * 16838 / 32768 - 1.
    EXPECT_EQ(SignedRndf(), 0.0277099609375f);
    // 1103527590 * 1103515245 + 12345 mod 2^32 = 2524885223; its bits give 5758.
    EXPECT_EQ(SignedRndf(), 2.0f * (5758.0f / 32768.0f) - 1.0f);
}

TEST(SignedRndf, ResetRestartsTheSequence)
{
    ResetSignedRndf();
    float first[8];
    for (float& v : first) v = SignedRndf();
    ResetSignedRndf();
    for (float v : first) EXPECT_EQ(SignedRndf(), v);
}

TEST(SignedRndf, StaysInMinusOneToOneAndReachesBothEnds)
{
    ResetSignedRndf();
    float lo = 1.0f, hi = -1.0f;
    // Bits 16 to 30 give 0 to 32767, which a float holds exactly, so both ends can be compared
    // without a tolerance.
    for (int i = 0; i < 200000; ++i) {
        const float v = SignedRndf();
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 1.0f - 2.0f / 32768.0f);
}

} // namespace
