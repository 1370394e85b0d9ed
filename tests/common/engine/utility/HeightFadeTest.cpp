/*
 * Checks how the height given to Setup becomes a ceiling alpha, and how that alpha pulls the
 * camera's interest point towards the eye. Setup comes first, as both results depend on its
 * height.
 */
#include "common/engine/utility/HeightFade.h"

#include <gtest/gtest.h>

namespace {

void ExpectPointNear(const EVec3& actual, const EVec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Between the limits alpha is (3 - height) / 0.5, so 2.875 gives 0.25. These values are exact in
// binary, which allows exact comparison.
TEST(HeightFade, CeilingAlphaRampsDownBetweenTwoAndAHalfAndThree)
{
    const struct {
        float height;
        float alpha;
    } cases[] = {{-4.0f, 1.0f}, {2.0f, 1.0f}, {2.5f, 1.0f}, {2.75f, 0.5f}, {2.875f, 0.25f}, {3.0f, 0.0f}, {40.0f, 0.0f}};
    for (const auto& c : cases) {
        HeightFade fade;
        fade.Setup(EVec3(1.0f, 2.0f, c.height));
        EXPECT_EQ(fade.GetCeilingAlpha(), c.alpha) << c.height;
    }
}

// At 2.75 alpha is 0.5, so y lies halfway between 5.5 and 12, at 8.75.
TEST(HeightFade, LowCameraPullsTheInterestPointTowardsTheEye)
{
    const EVec3 interest(1.0f, 12.0f, 2.0f);
    const struct {
        float eyeHeight;
        EVec3 expected;
    } cases[] = {
        // Eye (1, 2, 2): 3.5 units towards the interest is (1, 5.5, 2).
        {2.0f, {1.0f, 5.5f, 2.0f}},
        {3.0f, interest},
        {2.75f, {1.0f, 0.5f * 5.5f + 0.5f * 12.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        HeightFade fade;
        fade.Setup(EVec3(0.0f, 0.0f, c.eyeHeight));
        ExpectPointNear(fade.GenerateAdjustedInterestPt(EVec3(1.0f, 2.0f, 2.0f), interest), c.expected);
    }
}

// Eye and interest coincide, so there is no direction to normalise.
TEST(HeightFade, InterestAtTheEyeStaysThere)
{
    HeightFade fade;
    fade.Setup(EVec3(0.0f, 0.0f, 1.0f));
    const EVec3 eye(3.0f, 4.0f, 5.0f);
    EXPECT_EQ(fade.GenerateAdjustedInterestPt(eye, eye), eye);
}

}  // namespace
