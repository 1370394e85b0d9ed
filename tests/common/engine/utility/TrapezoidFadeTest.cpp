/*
 * Checks the walls TrapezoidFade builds around the line from an eye to an interest, and the alpha
 * it derives from a box's distance past them. MakeTrapezoid gives several tests one known shape
 * whose walls can be worked out by hand. Walls are built lazily: a setter only leaves them due for
 * a rebuild, and Setup or the next CalcAlpha on an enabled object carries it out. A test therefore
 * has to make one of those calls before it reads new values from GetWall.
 */
#include "common/engine/utility/TrapezoidFade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectWall(const EVec4& actual, const EVec4& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        // The tolerance is relative above 1 and absolute below it: 1e-5 for a component of 0,
        // about 1.1e-3 for an offset of -110.5, where a fixed 1e-5 would be close to the float's
        // own rounding step.
        EXPECT_NEAR(actual[i], expected[i], 1e-5f * std::fmax(1.0f, std::fabs(expected[i]))) << what << " [" << i << "]";
    }
}

bool SameWalls(const TrapezoidFade& a, const EVec4 (&walls)[TrapezoidFade::kNumWalls])
{
    for (int i = 0; i < TrapezoidFade::kNumWalls; ++i) {
        if (!(a.GetWall(i) == walls[i])) return false;
    }
    return true;
}

EBound3 BoxAt(const EVec3& centre) { return EBound3(centre - EVec3(0.25f), centre + EVec3(0.25f)); }

// Eye to interest along +x over 10 units, widths 2 at the eye and 4 at the
// interest; alpha is the distance past the walls.
TrapezoidFade MakeTrapezoid(const EVec3& eye, bool in3D, int planeCount = 3)
{
    TrapezoidFade trap;
    trap.SetParms(2.0f, 4.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.1f, in3D, planeCount);
    trap.SetEye(eye);
    trap.SetUp(EVec3(0.0f, 0.0f, 1.0f));
    trap.SetInterest(eye + EVec3(10.0f, 0.0f, 0.0f));
    trap.Enable(true);
    return trap;
}

TEST(TrapezoidFade, GroundWallsPointOutAndTheFarWallSitsPastTheInterestEnd)
{
    TrapezoidFade trap = MakeTrapezoid(EVec3(0.0f), false);
    trap.Setup();
    // Wall 0 runs from (0, 1), half the eye width, to (10.5, 2), half the interest width, so its
    // length is sqrt(10.5 * 10.5 + 1), about 10.55. The ground form puts the far wall at that
    // slanted length, not at 10.5.
    const float root = std::sqrt(111.25f);
    ExpectWall(trap.GetWall(1), EVec4(1.0f, 0.0f, 0.0f, -root), "far wall");
    ExpectWall(trap.GetWall(0), EVec4(-1.0f / root, 10.5f / root, 0.0f, -10.5f / root), "wall 0");
    ExpectWall(trap.GetWall(2), EVec4(-1.0f / root, -10.5f / root, 0.0f, -10.5f / root), "wall 2");
}

TEST(TrapezoidFade, SpaceWallsUseAbsoluteOffsetsAndLeaveWallsThreeAndFourZero)
{
    TrapezoidFade trap = MakeTrapezoid(EVec3(100.0f, 50.0f, 0.0f), true, 5);
    trap.Setup();
    const float root = std::sqrt(111.25f);
    ExpectWall(trap.GetWall(1), EVec4(1.0f, 0.0f, 0.0f, -110.5f), "far wall");
    // Wall 0 passes through (100, 51): (-100 + 10.5 * 51) / root is 435.5 / root, and the offset
    // is its negative. Wall 2 passes through (100, 49), which gives -614.5 / root and so a
    // positive offset.
    ExpectWall(trap.GetWall(0), EVec4(-1.0f / root, 10.5f / root, 0.0f, -435.5f / root), "wall 0");
    ExpectWall(trap.GetWall(2), EVec4(-1.0f / root, -10.5f / root, 0.0f, 614.5f / root), "wall 2");
    EXPECT_EQ(trap.GetWall(3), EVec4(0.0f));
    EXPECT_EQ(trap.GetWall(4), EVec4(0.0f));
}

TEST(TrapezoidFade, AlphaFollowsTheLargestWallDistance)
{
    // At (5, 2) wall 0 gives (-5 + 21 - 10.5) / root, about 0.52, which lies between the bounds
    // 0.25 and 1 and is returned as it is. At (5, 0) the largest distance is about -1.47, below
    // 0.25, so the fixed 0.1 comes back; at (5, 5) it is about 3.5 and is cut to 1.
    const struct {
        const char* what;
        EVec3 offset;
        float alpha;
    } cases[] = {
        {"well inside", {5.0f, 0.0f, 0.0f}, 0.1f},
        {"just past wall 0", {5.0f, 2.0f, 0.0f}, 5.5f / std::sqrt(111.25f)},
        {"far past wall 0", {5.0f, 5.0f, 0.0f}, 1.0f},
        {"past the far wall", {20.0f, 0.0f, 0.0f}, 1.0f},
    };
    // The ground form ignores height and measures from the eye.
    const EVec3 eyes[] = {EVec3(0.0f), EVec3(100.0f, 50.0f, 7.0f)};
    for (const EVec3& eye : eyes) {
        TrapezoidFade trap = MakeTrapezoid(eye, false);
        for (const auto& c : cases) {
            const EVec3 centre = eye + c.offset + EVec3(0.0f, 0.0f, 30.0f);
            EXPECT_NEAR(trap.CalcAlpha(BoxAt(centre)), c.alpha, 1e-4f) << c.what << " eye x " << eye.x;
        }
    }
}

TEST(TrapezoidFade, TheFadeLineDistanceIsSubtracted)
{
    TrapezoidFade trap;
    trap.SetParms(2.0f, 4.0f, 1.0f, -0.25f, 1.0f, 1.0f, 0.25f, 0.1f, false, 3);
    trap.SetInterest(EVec3(10.0f, 0.0f, 0.0f));
    trap.Enable(true);
    // A negative line distance raises the alpha: 0.52 - (-0.25) is about 0.77, still under the
    // upper bound of 1.
    EXPECT_NEAR(trap.CalcAlpha(BoxAt({5.0f, 2.0f, 0.0f})), 5.5f / std::sqrt(111.25f) + 0.25f, 1e-4f);
}

TEST(TrapezoidFade, DisabledIsOpaqueAndBuildsNothing)
{
    TrapezoidFade trap = MakeTrapezoid(EVec3(0.0f), false);
    trap.Enable(false);
    EXPECT_EQ(trap.CalcAlpha(BoxAt({5.0f, 0.0f, 0.0f})), 1.0f);
    EXPECT_EQ(trap.GetWall(1), EVec4(0.0f));

    trap.Enable(true);
    EXPECT_EQ(trap.CalcAlpha(BoxAt({5.0f, 0.0f, 0.0f})), 0.1f);
    EXPECT_FLOAT_EQ(trap.GetWall(1).x, 1.0f);
}

TEST(TrapezoidFade, EverySetterMakesTheNextCallRebuild)
{
    const struct {
        const char* what;
        void (*change)(TrapezoidFade&);
    } setters[] = {
        {"SetEye", [](TrapezoidFade& t) { t.SetEye(EVec3(0.0f, 1.0f, 0.0f)); }},
        {"SetUp", [](TrapezoidFade& t) { t.SetUp(EVec3(0.5f, 0.0f, 1.0f)); }},
        {"SetInterest", [](TrapezoidFade& t) { t.SetInterest(EVec3(10.0f, 3.0f, 0.0f)); }},
        {"SetParms", [](TrapezoidFade& t) { t.SetParms(3.0f, 6.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.25f, 0.1f, true, 3); }},
    };
    for (const auto& s : setters) {
        TrapezoidFade trap = MakeTrapezoid(EVec3(0.0f), true);
        trap.CalcAlpha(BoxAt(EVec3(0.0f)));
        EVec4 built[TrapezoidFade::kNumWalls];
        for (int i = 0; i < TrapezoidFade::kNumWalls; ++i) {
            built[i] = trap.GetWall(i);
        }

        s.change(trap);
        EXPECT_TRUE(SameWalls(trap, built)) << s.what << " rebuilt at once";
        trap.CalcAlpha(BoxAt(EVec3(0.0f)));
        EXPECT_FALSE(SameWalls(trap, built)) << s.what << " not rebuilt";
    }
}

// With no walls the distance stays -100; a scale of 0.5 makes it -50.
TEST(TrapezoidFade, AlphaBoundsAreInclusive)
{
    // Each case compares the same -50. At or above the max it becomes 1, strictly below the min it
    // becomes the fixed 7, and otherwise it is returned: a min of -50 keeps it, a min of -49
    // replaces it.
    const struct {
        const char* what;
        float maxAlpha;
        float minAlpha;
        float expected;
    } cases[] = {
        {"equal to the max alpha", -50.0f, -60.0f, 1.0f},
        {"equal to the min alpha", 0.0f, -50.0f, -50.0f},
        {"below the min alpha", 0.0f, -49.0f, 7.0f},
    };
    for (const auto& c : cases) {
        TrapezoidFade trap;
        trap.SetParms(2.0f, 4.0f, 1.0f, 0.0f, 0.5f, c.maxAlpha, c.minAlpha, 7.0f, false, 0);
        trap.Enable(true);
        EXPECT_EQ(trap.CalcAlpha(BoxAt({5.0f, 0.0f, 0.0f})), c.expected) << c.what;
    }
}

// The count comes from the caller; only five walls exist.
TEST(TrapezoidFade, APlaneCountPastTheWallsTestsFive)
{
    TrapezoidFade five = MakeTrapezoid(EVec3(0.0f), true, 5);
    TrapezoidFade many = MakeTrapezoid(EVec3(0.0f), true, 1000);
    for (const EVec3& centre : {EVec3(5.0f, 0.0f, 0.0f), EVec3(5.0f, 2.0f, 0.0f), EVec3(20.0f, 0.0f, 0.0f)}) {
        EXPECT_EQ(many.CalcAlpha(BoxAt(centre)), five.CalcAlpha(BoxAt(centre)));
    }
}

}  // namespace
