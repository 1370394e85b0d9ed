/*
 * Tests the scalar float helpers: roots, trigonometry, powers, angle conversion and blending.
 * Results that a float can hold exactly are compared with EXPECT_EQ, and rounded ones with
 * EXPECT_FLOAT_EQ or a stated bound. The edge inputs fix what callers get outside the normal
 * domain, such as NaN, infinity or a clamped value.
 */
#include "common/base/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// fastsqrtf is the correctly rounded square root: within half an ulp, so a
// relative error of at most 2^-24 against the double result.
TEST(MathUtil, FastSqrtIsWithinHalfAnUlp)
{
    // Runs from a value below the smallest normal float to one close to the largest.
    const float inputs[] = {1e-38f, 1e-20f, 0.25f, 2.0f, 3.0f, 10.0f, 12345.678f, 1e30f, 3.4e38f};
    for (float x : inputs) {
        SCOPED_TRACE(x);
        // The double root has enough spare digits to stand in for the true value when float errors
        // are measured.
        const double exact = std::sqrt(static_cast<double>(x));
        EXPECT_LE(std::fabs(fastsqrtf(x) - exact) / exact, std::ldexp(1.0, -24));
    }
}

TEST(MathUtil, FastSqrtOfZeroAndSquaresIsExact)
{
    EXPECT_EQ(fastsqrtf(0.0f), 0.0f);
    EXPECT_EQ(fastsqrtf(4.0f), 2.0f);
    EXPECT_EQ(fastsqrtf(0.0625f), 0.25f);
    EXPECT_EQ(fastsqrtf(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
}

TEST(MathUtil, SinCosOfExactAngles)
{
    // Starting at 9 shows that both outputs are really written.
    float s = 9.0f, c = 9.0f;
    SinCos(0.0f, s, c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    // The float nearest pi/2 lies just past it; its cosine rounded from
    // double is -4.371139e-8.
    SinCos(1.57079633f, s, c);
    EXPECT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(c, -4.371139e-8f);
}

TEST(MathUtil, AcosClampedAcceptsCosinesRoundedPastOne)
{
    // The nearest float above 1, as a dot product of unit vectors can give. The plain function
    // returns NaN, while the clamped one treats it as 1 and gives 0.
    EXPECT_TRUE(std::isnan(MathAcos(1.0000001f)));
    EXPECT_EQ(MathAcosClamped(1.0000001f), 0.0f);
    EXPECT_FLOAT_EQ(MathAcosClamped(-1.0000001f), 3.14159265f);
    EXPECT_FLOAT_EQ(MathAcosClamped(0.5f), 1.04719755f);
}

TEST(MathUtil, TangentExponentialLogarithmAndPower)
{
    EXPECT_EQ(MathTan(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MathTan(0.78539816f), 1.0f);
    EXPECT_FLOAT_EQ(MathAtan(1.0f), 0.78539816f);
    EXPECT_FLOAT_EQ(MathAtan(-1e30f), -1.57079633f);
    EXPECT_EQ(MathExp(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathExp(1.0f), 2.7182818f);
    // e^89 fits a double but not a float: the rounding gives infinity.
    EXPECT_TRUE(std::isinf(MathExp(89.0f)));
    EXPECT_EQ(MathLog(1.0f), 0.0f);
    EXPECT_EQ(MathLog(0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(MathLog(-1.0f)));
    EXPECT_EQ(MathPow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(MathPow(-2.0f, 3.0f), -8.0f);
    // One third is not exact in a float, so this is a negative base with a fractional exponent:
    // NaN, not the cube root -2.
    EXPECT_TRUE(std::isnan(MathPow(-8.0f, 1.0f / 3.0f)));
    EXPECT_EQ(MathPow(0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathAsin(0.5f), 0.52359878f);
}

TEST(MathUtil, AngleConversionsUseTheConsoleFactors)
{
    // Exact comparison pins the factors themselves; the half-turn checks below allow for rounding.
    EXPECT_EQ(ANGLE_DTOR(1.0f), 0.017453292f);
    EXPECT_EQ(ANGLE_RTOD(1.0f), 57.295776f);
    EXPECT_FLOAT_EQ(ANGLE_DTOR(180.0f), 3.14159265f);
    EXPECT_FLOAT_EQ(ANGLE_RTOD(3.14159265f), 180.0f);
}

// The slopes shape the curve between the ends but must not move the ends. At 0.5 a start slope of
// 2 adds 0.125 * 2 to the plain 0.5, giving 0.75.
TEST(MathUtil, HermiteBlendRunsFromZeroToOneWithTheGivenSlopes)
{
    struct Case {
        float t, s0, s1, expected;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, 0.5f},
        {0.25f, 0.0f, 0.0f, 0.15625f},  // 3t^2 - 2t^3
        {0.0f, 2.0f, -3.0f, 0.0f},
        {1.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 2.0f, -3.0f, 1.0f},
        {1.0f, 0.5f, 4.0f, 1.0f},
        {0.5f, 1.0f, 1.0f, 0.5f},  // slopes 1 at both ends: the straight line
        {0.5f, 2.0f, 0.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.s0 << " " << c.s1);
        EXPECT_EQ(HermiteBlend(c.t, c.s0, c.s1), c.expected);
    }
    // Slopes of 0.1 and 0.7 are not exact in binary, so their terms may leave a rounding error at
    // the end point.
    EXPECT_NEAR(HermiteBlend(1.0f, 0.1f, 0.7f), 1.0f, 1e-6f);
}

// Factors outside 0 to 1 extrapolate: 1.5 gives 4 + 1.5 * 4 = 10, and -1 gives 4 - 4 = 0.
TEST(MathUtil, BlendFloatIsNotClamped)
{
    EXPECT_EQ(BlendFloat(0.25f, 4.0f, 8.0f), 5.0f);
    EXPECT_EQ(BlendFloat(1.5f, 4.0f, 8.0f), 10.0f);
    EXPECT_EQ(BlendFloat(-1.0f, 4.0f, 8.0f), 0.0f);
    EXPECT_EQ(Sqr(-3.0f), 9.0f);
}

} // namespace
