/*
 * Checks the float vectors of two, three and four components: conversion, arithmetic, length,
 * normalizing, packing into bytes and the unit constants. A wider vector can be used through a
 * reference to a narrower one, so several cases turn on which components an operation leaves
 * alone. Between two vectors the * operator is the dot product and / the cross product, while Mult
 * works per component. Results are compared exactly where the arithmetic is exact or its steps are
 * fixed, and with a tolerance where rounding may differ.
 */
#include "common/base/core/EVec.h"
#include "common/base/core/FVec3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

TEST(EVec, WideningAndNarrowingKeepTheComponentsTheTextSays)
{
    // Widening fills the new component differently by type: z becomes 0, but w becomes 1, so a
    // widened EVec3 is a point.
    const EVec3 fromV2(EVec2(1.0f, 2.0f));
    EXPECT_EQ(fromV2, EVec3(1.0f, 2.0f, 0.0f));
    const EVec4 fromV3(EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fromV3, EVec4(1.0f, 2.0f, 3.0f, 1.0f));

    EVec4 v(5.0f, 6.0f, 7.0f, 8.0f);
    v = EVec3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v, EVec4(1.0f, 2.0f, 3.0f, 8.0f));  // w kept
    v = EVec2(9.0f, 10.0f);
    EXPECT_EQ(v, EVec4(9.0f, 10.0f, 3.0f, 8.0f));  // z and w kept
    // A scalar goes into all four components, unlike the two vector assignments above, which keep
    // the ones they don't cover.
    v = 4.0f;
    EXPECT_EQ(v, EVec4(4.0f));
    EXPECT_EQ(EVec2(3, -4), EVec2(3.0f, -4.0f));
}

TEST(EVec, AWiderVectorIsItsNarrowerOneByReference)
{
    EVec4 v(3.0f, 0.0f, 4.0f, 7.0f);
    EVec3& asV3 = v;
    // The length is 5, from 3, 0 and 4, which gives 0.6 and 0.8. Counting w would make it the
    // square root of 74, so these values tell the two rules apart.
    asV3.Normalize();  // the EVec3 rule: x, y, z only
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(v.w, 7.0f);
    EVec2& asV2 = v;
    // Writes x and y only, so z still holds the 0.8 left by the normalization.
    asV2.Set(1.0f, 2.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(EVec, IndexReachesTheNamedComponents)
{
    EVec4 v(1.0f, 2.0f, 3.0f, 4.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], float(i + 1));
    v[2] = 9.0f;
    EXPECT_EQ(v.z, 9.0f);
    // A const vector, so this goes through the read-only index operator.
    const EVec3 c(5.0f, 6.0f, 7.0f);
    EXPECT_EQ(c[0] + c[1] + c[2], 18.0f);
}

TEST(EVec, ArithmeticIsComponentWise)
{
    const EVec3 a(1.0f, 2.0f, 3.0f);
    const EVec3 b(4.0f, -5.0f, 6.0f);
    EXPECT_EQ(a + b, EVec3(5.0f, -3.0f, 9.0f));
    EXPECT_EQ(a - b, EVec3(-3.0f, 7.0f, -3.0f));
    EXPECT_EQ(-a, EVec3(-1.0f, -2.0f, -3.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    // The named method is needed for a product per component, since a * b between vectors gives a
    // single number.
    EXPECT_EQ(a.Mult(b), EVec3(4.0f, -10.0f, 18.0f));

    EVec4 v(1.0f, 2.0f, 3.0f, 4.0f);
    // The type on the right decides the reach: an EVec3 leaves w at 4, while the EVec4 further
    // down raises all four.
    v += EVec3(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(v, EVec4(2.0f, 3.0f, 4.0f, 4.0f));  // w untouched
    v += EVec4(1.0f);
    EXPECT_EQ(v, EVec4(3.0f, 4.0f, 5.0f, 5.0f));
    EVec4 m;
    // The form with two arguments stores their product in m and overwrites all it held.
    m.Mult(EVec4(1.0f, 2.0f, 3.0f, 4.0f), EVec4(2.0f));
    EXPECT_EQ(m, EVec4(2.0f, 4.0f, 6.0f, 8.0f));
}

// Division multiplies by the reciprocal, which differs in the last bit from
// dividing each component for some values.
TEST(EVec, DivisionByAScalarMultipliesByItsReciprocal)
{
    const float s = 3.0f;
    const float x = 5.0f;
    ASSERT_NE(x / s, x * (1.0f / s));  // the case tells the two apart
    EXPECT_EQ((EVec2(x, x) / s).x, x * (1.0f / s));
    EXPECT_EQ((EVec3(x) / s).z, x * (1.0f / s));
    EVec4 v(x);
    v /= s;
    EXPECT_EQ(v.w, x * (1.0f / s));
}

TEST(EVec, DotAndCrossProducts)
{
    // 1*3 + 2*4 = 11, and below 1*4 - 2*5 + 3*6 = 12.
    EXPECT_EQ(EVec2(1.0f, 2.0f) * EVec2(3.0f, 4.0f), 11.0f);
    EXPECT_EQ(EVec3(1.0f, 2.0f, 3.0f) * EVec3(4.0f, -5.0f, 6.0f), 12.0f);
    struct Case {
        EVec3 a, b, cross;
    };
    // Neighbouring axes in the order x, y, z give the next one, and swapping the operands flips
    // the sign. The fourth row is 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3. Parallel
    // vectors give zero.
    const Case cases[] = {
        {_X_AXIS, _Y_AXIS, _Z_AXIS},
        {_Y_AXIS, _Z_AXIS, _X_AXIS},
        {_Y_AXIS, _X_AXIS, -_Z_AXIS},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a / c.b, c.cross);
}

TEST(EVec, EVec4EqualsEVec3OnlyAsAPointWithWOne)
{
    // The comparison has to hold with either type on the left. The w must be exactly 1: 0.999
    // already makes the two unequal.
    EXPECT_TRUE(EVec4(1.0f, 2.0f, 3.0f, 1.0f) == EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(EVec3(1.0f, 2.0f, 3.0f) == EVec4(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_TRUE(EVec4(1.0f, 2.0f, 3.0f, 0.999f) != EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(EVec4(1.0f, 2.0f, 3.5f, 1.0f) != EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(EVec4(1.0f, 2.0f, 3.0f, 0.0f) != EVec4(1.0f, 2.0f, 3.0f, 1.0f));
}

TEST(EVec, LengthsOfExactCases)
{
    EXPECT_EQ(EVec2(3.0f, 4.0f).Mag(), 5.0f);
    // 4 + 9 + 36 = 49, whose root is 7. All inputs here have whole roots, so exact comparison is
    // fair.
    EXPECT_EQ(EVec3(2.0f, 3.0f, 6.0f).Mag(), 7.0f);
    EXPECT_EQ(EVec3(2.0f, 3.0f, 6.0f).MagSq(), 49.0f);
    EXPECT_EQ(EVec4(1.0f, 1.0f, 1.0f, 1.0f).Mag(), 2.0f);
    EXPECT_EQ(EVec4(1.0f, 2.0f, 2.0f, 4.0f).MagSq(), 25.0f);
}

TEST(EVec, NormalizeGivesUnitLength)
{
    EVec2 v2(3.0f, -4.0f);
    EVec3 v3(1.0f, 1.0f, 1.0f);
    EVec4 v4(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_NEAR(v2.Normalize().Mag(), 1.0f, 1e-6f);
    EXPECT_NEAR(v3.Normalize().Mag(), 1.0f, 1e-6f);
    EXPECT_NEAR(v4.Normalize().Mag(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v2.x, 0.6f);
    // The squares add up to 30. All four components count in the EVec4 rule, unlike Normalize3
    // below.
    EXPECT_FLOAT_EQ(v4.w, 4.0f / fastsqrtf(30.0f));
}

TEST(EVec, NormalizeOfAnEVec3WhoseSquaredLengthOverflowsKeepsItsDirection)
{
    // Each component fits a float, but 3e19 squared is 9e38, above the largest float of about
    // 3.4e38. A plain sum of squares would become infinite and the division would give 0 instead
    // of 0.6 and 0.8.
    EVec3 v(3e19f, 4e19f, 0.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(EVec, NormalizeLeavesZeroVectorsUnchanged)
{
    EVec2 v2(0.0f);
    EVec3 v3(0.0f);
    EVec4 v4(0.0f);
    // A zero length must skip the division, which would otherwise turn the components into NaN.
    EXPECT_EQ(v2.Normalize(), EVec2(0.0f));
    EXPECT_EQ(v3.Normalize(), EVec3(0.0f));
    EXPECT_EQ(v4.Normalize(), EVec4(0.0f));
    EVec4 p(0.0f, 0.0f, 0.0f, 5.0f);
    // Normalize3 measures x, y and z only and sets w to 1 even when those are all zero, so this is
    // not left unchanged: w goes from 5 to 1.
    EXPECT_EQ(p.Normalize3(), EVec4(0.0f, 0.0f, 0.0f, 1.0f));
    EVec4 q(0.0f, 3.0f, 4.0f, 5.0f);
    q.Normalize3();
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(EVec, ClampBoundsEveryComponent)
{
    EVec4 v(-2.0f, 0.5f, 3.0f, 1.0f);
    EXPECT_EQ(v.Clamp(0.0f, 1.0f), EVec4(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST(EVec, ToU8sScalesClampsAndTruncates)
{
    struct Case {
        EVec3 v;
        unsigned char out[3];
    };
    // Values are scaled by 255 and the fraction is dropped: 0.5 gives 127.5 and so 127, 0.999
    // gives 254.7 and so 254, 0.003 gives 0.77 and so 0, and 0.004 gives 1.02 and so 1. Values
    // outside 0 to 1 end at 0 or 255.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f}, {255, 127, 0}},
        {{-0.2f, 1.7f, 0.999f}, {0, 255, 254}},
        {{0.003f, 0.004f, -0.0f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // Filled with 9, which no case expects, so a byte left unwritten shows as a failure.
        unsigned char out[3] = {9, 9, 9};
        c.v.ToU8s(out);
        EXPECT_EQ(out[0], c.out[0]);
        EXPECT_EQ(out[1], c.out[1]);
        EXPECT_EQ(out[2], c.out[2]);
    }
    unsigned char four[4] = {};
    EVec4(0.0f, 0.5f, 1.0f, 2.0f).ToU8s(four);
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[1], 127);
    EXPECT_EQ(four[2], 255);
    EXPECT_EQ(four[3], 255);
}

TEST(EVec, SignedBytesRoundTripWithinOneStep)
{
    signed char out[3] = {};
    EVec3(-1.0f, 1.0f, -2.0f).ToS8s(out);
    EXPECT_EQ(out[0], -127);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], -127);  // never -128
    // 0.5 * 127 = 63.5 is cut toward zero on both sides, so the results are 63 and -63. Rounding
    // down would give -64.
    EVec3(0.5f, -0.5f, 0.0f).ToS8s(out);
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[1], -63);
    EXPECT_EQ(out[2], 0);

    const signed char in[3] = {-127, 0, 64};
    EVec3 v;
    v.FromS8s(in);
    // The factor is 1/127 as a float, the inverse of the scale used when packing, so -127 comes
    // back as about -1.
    EXPECT_EQ(v.x, -127.0f * 0.007874016f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 64.0f * 0.007874016f);
}

TEST(EVec, PackedUnsignedShortsConvertToFractionsOf65535)
{
    const FVec3<unsigned short> zero;
    EXPECT_EQ(zero.x + zero.y + zero.z, 0);
    const FVec3<unsigned short> v(65535, 0, 32768);
    // 32768 / 65535 is slightly more than a half, because the divisor is 65535 and not 65536.
    EXPECT_EQ(v.GetEVec3(), EVec3(1.0f, 0.0f, 0.50000763f));
    EXPECT_EQ(FVec3<unsigned short>::Convert(65535), 1.0f);
}

TEST(EVec, ConstantsAreTheUnitVectors)
{
    // Checked by the compiler, so the constants and the comparison must stay usable in constant
    // expressions, and a wrong value stops the build.
    static_assert(_X_AXIS == EVec3(1.0f, 0.0f, 0.0f));
    static_assert(_Y_AXIS == EVec3(0.0f, 1.0f, 0.0f));
    static_assert(_Z_AXIS == EVec3(0.0f, 0.0f, 1.0f));
    static_assert(EVec4::s_vZero == EVec4(0.0f));
    static_assert(EVec4::s_vX == EVec4(1.0f, 0.0f, 0.0f, 0.0f));
    static_assert(EVec4::s_vY == EVec4(0.0f, 1.0f, 0.0f, 0.0f));
    static_assert(EVec4::s_vZ == EVec4(0.0f, 0.0f, 1.0f, 0.0f));
    static_assert(EVec4::s_vW == EVec4(0.0f, 0.0f, 0.0f, 1.0f));
    SUCCEED();
}

TEST(EVec, HeapEVec4IsSixteenByteAligned)
{
    for (int i = 0; i < 16; ++i) {
        std::unique_ptr<EVec4> one(new EVec4(1.0f));
        // Single and array allocation go through separate operators, so each needs its own check.
        std::unique_ptr<EVec4[]> many(new EVec4[3]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(one.get()) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(many.get()) % 16, 0u);
    }
}

} // namespace
