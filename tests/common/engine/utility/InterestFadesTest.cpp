/*
 * Puts the shared fade objects into altered states, calls the common reset once, then checks
 * through their own queries that each one answers from its start state again.
 */
#include "common/engine/utility/InterestFades.h"

#include <gtest/gtest.h>

namespace {

TEST(InterestFades, ResetRestoresTheStartStates)
{
    const EBound3 box(EVec3(-1.0f), EVec3(1.0f));
    const EVec3 corners[4] = {
        {10.0f, 10.0f, -5.0f}, {10.0f, 0.0f, -5.0f}, {10.0f, 0.0f, 5.0f}, {10.0f, 10.0f, 5.0f}};

    _interestFade.SetParms(2.0f, 4.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.1f, false, 3);
    _interestFade.Enable(true);
    g_pyramidFade.Setup(EVec3(0.0f), corners);
    g_pyramidFade.SetInterestFade(PyramidFade::kInterestFade_AllObjects);
    g_pyramidFade.SetPointTest(false);
    g_lineFade.SetEnabled(false);
    g_heightFade.Setup(EVec3(0.0f));
    // Proves the setup took effect: without a ceiling alpha of 1 here, the 0 expected after the
    // reset could pass with no reset at all.
    ASSERT_EQ(g_heightFade.GetCeilingAlpha(), 1.0f);

    ResetInterestFadesForTest();

    EXPECT_EQ(_interestFade.CalcAlpha(box), 1.0f);
    EXPECT_EQ(_interestFade.GetWall(1), EVec4(0.0f));
    EXPECT_TRUE(g_pyramidFade.IsOutsideFadeVolume(nullptr, box));
    // Enabled with every vector zero: the origin is the interest test point.
    EXPECT_TRUE(g_lineFade.IsInterestPointInside2D(box));
    EXPECT_EQ(g_heightFade.GetCeilingAlpha(), 0.0f);
}

}  // namespace
