// The effects' fast sine and cosine against the host's, the rotation from
// three angles on single axes, and the cross product.
#include "common/engine/effects/EffectsMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the paired sine and cosine against exact values and the host's library, the Euler
// rotation against matrices written out for one angle at a time, and the cross product against
// known vectors. Most outputs are filled beforehand with values a right answer would not hold,
// such as 9 or 7, so a missing write or one that goes too far shows up.
TEST(EffectsMathTest, SinCosOfZeroIsExactAndOfMinusAQuarterTurnIsMinusOneZero)
{
    float s = 9.0f, c = 9.0f;
    Effects::SinCosf(0.0f, s, c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    Effects::SinCosf(-1.5707964f, s, c);
    EXPECT_NEAR(s, -1.0f, 1e-3f);
    EXPECT_NEAR(c, 0.0f, 1e-3f);
}

TEST(EffectsMathTest, SinCosFollowsTheHostWithinTheTablesPrecisionInEveryQuadrant)
{
    // Covers a little over three turns on both sides of zero, so negative angles and wrapping are
    // tried along with each quadrant.
    for (float x = -20.0f; x <= 20.0f; x += 0.0137f) {
        float s = 0.0f, c = 0.0f;
        Effects::SinCosf(x, s, c);
        ASSERT_NEAR(s, std::sin(x), 2e-3f) << x;
        ASSERT_NEAR(c, std::cos(x), 2e-3f) << x;
    }
}

TEST(EffectsMathTest, SinCosOfAnAngleBeyondTheIntegerRangeStaysInTheTable)
{
    float s = 9.0f, c = 9.0f;
    Effects::SinCosf(std::nanf(""), s, c);
    // Replaces the NaN call's results, so the bound below is on the sine of 1e30.
    Effects::SinCosf(1e30f, s, c);
    EXPECT_LE(std::fabs(s), 1.0f);
}

TEST(EffectsMathTest, EulerAnglesTurnAboutTheirAxesAndLeaveTheTranslationRow)
{
    const float a = 0.6f;
    const float sa = std::sin(a), ca = std::cos(a);
    const struct {
        float y, p, r;
        float rows[3][3];
    } cases[] = {
        {a, 0, 0, {{ca, 0, -sa}, {0, 1, 0}, {sa, 0, ca}}},
        {0, a, 0, {{1, 0, 0}, {0, ca, sa}, {0, -sa, ca}}},
        {0, 0, a, {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        EMat4 m;
        for (float& e : m.d) e = 7.0f;
        Effects::Mat4SetEulerAngles34(c.y, c.p, c.r, m);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[r][k], c.rows[r][k], 2e-3f) << r << k;
            EXPECT_EQ(m[r][3], 0.0f);
        }
        // Row 3 must keep the 7 it was filled with: the function writes three rows only.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m[3][k], 7.0f);
    }
}

TEST(EffectsMathTest, CrossProductIsRightHandedAndMayWriteItsOwnInput)
{
    EVec3 x(1, 0, 0), y(0, 1, 0), out(0.0f);
    Effects::Vec3CrossProduct(x, y, out);
    EXPECT_EQ(out, EVec3(0, 0, 1));
    EVec3 a(1, 2, 3);
    // Here a is both input and output: x = 2*6 - 3*5 = -3 and y = 3*4 - 1*6 = 6. Storing x before
    // y is computed would give y = 12 + 18 = 30.
    Effects::Vec3CrossProduct(a, EVec3(4, 5, 6), a);
    EXPECT_EQ(a, EVec3(-3, 6, -3));
}

}  // namespace
