/*
 * Checks the length, dot product and normalize calls on three-float vectors. Normalize gets most
 * of the attention: writing over its input, zero vectors, lengths whose squares a float cannot
 * hold, and bit-exact results for ordinary input. Comparisons are exact where the arithmetic is,
 * go by bit pattern where signed zero or the last bit matters, and use a small tolerance
 * elsewhere.
 */
#include "platform/mtx/PSVec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(PSVec, LengthsAndDotProductsOfExactCases)
{
    struct Case {
        PSVec a, b;
        float squareMagA, magA, dot;
    };
    // Values whose roots are whole, so plain equality works. For the third case 4 + 9 + 36 = 49
    // gives length 7, and the dot product is -2 - 3 + 12 = 7.
    const Case cases[] = {
        {{3, 4, 0}, {1, 1, 1}, 25, 5, 7},
        {{0, 0, 0}, {5, 6, 7}, 0, 0, 0},
        {{-2, 3, 6}, {1, -1, 2}, 49, 7, 7},
        {{1, 0, 0}, {0, 1, 0}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squareMagA);
        EXPECT_EQ(PSVECSquareMag(&c.a), c.squareMagA);
        EXPECT_EQ(PSVECMag(&c.a), c.magA);
        EXPECT_EQ(PSVECDotProduct(&c.a, &c.b), c.dot);
    }
}

TEST(PSVec, NormalizeGivesUnitLengthInPlace)
{
    // The length is 5. The same address is passed as source and destination, so the components
    // must all be read before they are overwritten.
    PSVec v{0, 3, -4};
    PSVECNormalize(&v, &v);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
    EXPECT_NEAR(PSVECMag(&v), 1.0f, 1e-6f);
}

TEST(PSVec, NormalizeLeavesTheZeroVectorUnchanged)
{
    // The nines in the destination show that a zero vector is copied out, not just skipped.
    // Negative zero compares equal to zero, so only the bit patterns can tell whether the sign
    // survived.
    const PSVec zeros[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}};
    for (const PSVec& src : zeros) {
        PSVec dst{9, 9, 9};
        PSVECNormalize(&src, &dst);
        EXPECT_EQ(std::bit_cast<uint32_t>(dst.x), std::bit_cast<uint32_t>(src.x));
        EXPECT_EQ(dst.y, src.y);
        EXPECT_EQ(std::bit_cast<uint32_t>(dst.z), std::bit_cast<uint32_t>(src.z));
    }
}

// Squares overflow above about 1.8e19 and vanish below about 2.6e-23, yet
// every finite non-zero vector has a direction.
TEST(PSVec, NormalizeGivesUnitLengthToVectorsWhoseSquaresOverflowOrVanish)
{
    // The smallest positive float. Its reciprocal overflows to infinity, so multiplying by one
    // over the length cannot work for it directly.
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        PSVec v, unit;
    };
    // In the first case 3e19 squared is 9e38, above the float maximum of about 3.4e38, although
    // the direction is simply (3, 4) / 5. In the fourth the squares, about 1e-59, become 0 and the
    // vector would pass for a zero one.
    const Case cases[] = {
        {{3e19f, 4e19f, 0}, {0.6f, 0.8f, 0}},
        {{1.5e38f, 0, -2e38f}, {0.6f, 0, -0.8f}},
        {{3.4e38f, 3.4e38f, 3.4e38f}, {0.57735027f, 0.57735027f, 0.57735027f}},
        {{3e-30f, -4e-30f, 0}, {0.6f, -0.8f, 0}},
        {{1e-30f, 0, -1e-30f}, {0.70710678f, 0, -0.70710678f}},
        {{3 * kTiny, 0, 4 * kTiny}, {0.6f, 0, 0.8f}},
        {{0, kTiny, 0}, {0, 1, 0}},
        {{1e-20f, 2e-20f, 2e-20f}, {1 / 3.0f, 2 / 3.0f, 2 / 3.0f}},  // squares lose bits as subnormals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        PSVec dst;
        PSVECNormalize(&c.v, &dst);
        EXPECT_NEAR(dst.x, c.unit.x, 1e-6f);
        EXPECT_NEAR(dst.y, c.unit.y, 1e-6f);
        EXPECT_NEAR(dst.z, c.unit.z, 1e-6f);
    }
}

// Vectors whose squared length is an ordinary float keep the single formula's bits.
TEST(PSVec, NormalizeOfOrdinaryVectorsIsTheDirectFormulaToTheBit)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same vectors
        // on every run, so the index in a failure message is enough to find the case again.
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    const auto component = [&next] {
        // Dropping 8 bits leaves 24, as many as a float holds exactly, so the quotient cannot
        // round up to 1.
        const float mantissa = float(next() >> 8) / 16777216.0f;  // [0, 1)
        const int exponent = int(next() % 60) - 30;               // squares stay between 1e-18 and 1e36
        return (next() & 1 ? -1.0f : 1.0f) * std::ldexp(mantissa, exponent);
    };
    for (int i = 0; i < 20000; ++i) {
        // Braces fix the order of the three calls from left to right; as function arguments their
        // order would be up to the compiler.
        const PSVec v{component(), component(), component()};
        const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
        // A non-zero component is at least 2^-24 * 2^-30, and its square 2^-108 is still a normal
        // float, so only a vector of three zeros is passed over here.
        if (!(sq >= std::numeric_limits<float>::min())) continue;
        // One reciprocal and three products, not three divisions: the two ways round differently
        // and could disagree in the last bit.
        const float inv = 1.0f / std::sqrt(sq);
        PSVec dst;
        PSVECNormalize(&v, &dst);
        ASSERT_EQ(std::bit_cast<uint32_t>(dst.x), std::bit_cast<uint32_t>(v.x * inv)) << "seed 12345, vector " << i;
        ASSERT_EQ(std::bit_cast<uint32_t>(dst.y), std::bit_cast<uint32_t>(v.y * inv)) << "seed 12345, vector " << i;
        ASSERT_EQ(std::bit_cast<uint32_t>(dst.z), std::bit_cast<uint32_t>(v.z * inv)) << "seed 12345, vector " << i;
    }
}

} // namespace
