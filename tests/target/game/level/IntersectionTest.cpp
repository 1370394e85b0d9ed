// The swept-circle contact tests: tolerance at the step's end and the
// segment's ends, sidedness, and which record wins a tie.
#include "target/game/level/Intersection.h"

#include <gtest/gtest.h>

namespace {
constexpr float kR = 0.25f;
// A→B along +x: its right-hand normal faces -y, so a circle coming up from
// below is stopped by it.
const EVec2 kA(0.0f, 0.0f);
const EVec2 kB(1.0f, 0.0f);

TEST(SolveQuadratic, RootsAscendAndNoneForNegativeDiscriminantOrDegenerate)
{
    // n is the expected root count. r0 is read only when n is at least 1 and r1 only when n is 2,
    // so the unused ones are left at 0.
    struct Case {
        float a, b, c;
        int n;
        float r0, r1;
    };
    // With q = -(b ± sqrt(b² - 4ac)) / 2 and the sign taken from b, the first row has q = 2, so q
    // / a is the larger root; the second has q = -2, so q / a is the smaller. Having both signs of
    // b shows that the ascending order holds either way.
    const Case cases[] = {
        {1.0f, -3.0f, 2.0f, 2, 1.0f, 2.0f},
        {1.0f, 3.0f, 2.0f, 2, -2.0f, -1.0f},
        {2.0f, 0.0f, -8.0f, 2, -2.0f, 2.0f},
        {1.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f},
        {0.0f, 0.0f, 5.0f, 0, 0.0f, 0.0f},
        // A zero q leaves only the root q / a.
        {1.0f, 0.0f, 0.0f, 1, 0.0f, 0.0f},
        // Without the square term the one root c / q comes first.
        {0.0f, 2.0f, -4.0f, 1, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a root counted but never written fails the comparison.
        float roots[2] = {99.0f, 99.0f};
        SCOPED_TRACE(testing::Message() << c.a << "x² + " << c.b << "x + " << c.c);
        ASSERT_EQ(SolveQuadratic(c.a, c.b, c.c, roots), c.n);
        if (c.n >= 1) {
            EXPECT_FLOAT_EQ(roots[0], c.r0);
        }
        if (c.n == 2) {
            EXPECT_FLOAT_EQ(roots[1], c.r1);
        }
    }
}

TEST(Intersection, AssignIfCloserTakesOnlyAStrictlyEarlierContact)
{
    Intersection first;
    first.m_fT = 0.5f;
    first.m_vPosition = EVec2(1.0f, 1.0f);
    Intersection same = first;
    same.m_vPosition = EVec2(2.0f, 2.0f);
    // Equal times are refused, so among contacts at 0.5 the record taken first stays.
    EXPECT_FALSE(first.AssignIfCloser(same));
    EXPECT_EQ(first.m_vPosition, EVec2(1.0f, 1.0f));

    Intersection later = same;
    later.m_fT = 0.6f;
    EXPECT_FALSE(first.AssignIfCloser(later));
    Intersection earlier = same;
    earlier.m_fT = 0.4f;
    earlier.m_vNormal = EVec2(0.0f, 1.0f);
    // A success carries over the position and normal with the time; the position (2, 2) came to
    // this record through the copy of same.
    EXPECT_TRUE(first.AssignIfCloser(earlier));
    EXPECT_EQ(first.m_vPosition, EVec2(2.0f, 2.0f));
    EXPECT_EQ(first.m_vNormal, EVec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(first.m_fT, 0.4f);
}

TEST(CircleCircle, ApproachingCirclesTouchAtTheRightTimeAndDeepOverlapIsIgnored)
{
    Intersection ix;
    // The centres are 2 apart and the radii sum to 1, so a gap of 1 closed at speed 2 gives t =
    // 0.5. The circles touch at x = 1.5, and the expected position -0.5 is that point measured
    // from the second centre at x = 2.
    ASSERT_TRUE(GetCircleCircleIX(EVec2(0.0f, 0.0f), 0.5f, EVec2(2.0f, 0.0f), EVec2(2.0f, 0.0f), 0.5f,
                                  EVec2(0.0f, 0.0f), ix));
    EXPECT_FLOAT_EQ(ix.m_fT, 0.5f);
    EXPECT_FLOAT_EQ(ix.m_vNormal.x, -1.0f);
    EXPECT_FLOAT_EQ(ix.m_vNormal.y, 0.0f);
    EXPECT_FLOAT_EQ(ix.m_vPosition.x, -0.5f);

    Intersection deep;
    // The centres start 0.5 apart with radii summing to 1, so the circles already overlap by half.
    EXPECT_FALSE(GetCircleCircleIX(EVec2(0.0f, 0.0f), 0.5f, EVec2(1.0f, 0.0f), EVec2(0.5f, 0.0f), 0.5f,
                                   EVec2(0.0f, 0.0f), deep));
    EXPECT_FLOAT_EQ(deep.m_fT, 1.0f);
    // Two circles still against each other never meet.
    EXPECT_FALSE(GetCirclePointIX(EVec2(0.0f, 0.0f), kR, EVec2(0.0f, 0.0f), EVec2(1.0f, 0.0f), deep));
}

TEST(CircleSegment, ParallelMotionNeverHitsOneOrTwoSided)
{
    for (const bool twoSided : {false, true}) {
        Intersection ix;
        // The centre passes 0.1 from the line, well inside the radius, yet with no motion along
        // the normal there is no contact. The next call passes at 0.3 and clears the segment by
        // 0.05.
        EXPECT_FALSE(GetCircleSegmentIX(EVec2(-1.0f, -0.1f), kR, EVec2(3.0f, 0.0f), kA, kB, ix, twoSided));
        EXPECT_FALSE(GetCircleSegmentIX(EVec2(-1.0f, -0.3f), kR, EVec2(3.0f, 0.0f), kA, kB, ix, twoSided));
    }
}

TEST(CircleSegment, OneSidedStopsOnlyFromTheFacingSideTwoSidedFromBoth)
{
    Intersection ix;
    // The centre rises from y = -0.5 and touches at y = -0.25, a quarter of the unit step. The
    // recorded position lies on the segment, not at the circle's centre.
    EXPECT_TRUE(GetCircleSegmentIX(EVec2(0.5f, -0.5f), kR, EVec2(0.0f, 1.0f), kA, kB, ix, false));
    EXPECT_FLOAT_EQ(ix.m_fT, 0.25f);
    EXPECT_FLOAT_EQ(ix.m_vNormal.y, -1.0f);
    EXPECT_FLOAT_EQ(ix.m_vPosition.y, 0.0f);

    Intersection back;
    EXPECT_FALSE(GetCircleSegmentIX(EVec2(0.5f, 0.5f), kR, EVec2(0.0f, -1.0f), kA, kB, back, false));
    // The same sweep now counts, and the normal flips to +y to oppose the motion. The record is
    // reused, so this also relies on the refused call having left it open to a hit at 0.25.
    EXPECT_TRUE(GetCircleSegmentIX(EVec2(0.5f, 0.5f), kR, EVec2(0.0f, -1.0f), kA, kB, back, true));
    EXPECT_FLOAT_EQ(back.m_fT, 0.25f);
    EXPECT_FLOAT_EQ(back.m_vNormal.y, 1.0f);
}

TEST(CircleSegment, ContactJustPastTheStepsEndIsClampedFurtherIsNot)
{
    struct Case {
        float t;
        bool hit;
    };
    for (const Case c : {Case{1.0005f, true}, Case{1.002f, false}}) {
        SCOPED_TRACE(c.t);
        Intersection ix;
        // At unit speed the centre reaches -kR exactly at c.t, so the tolerance past the step's
        // end lies between 0.0005 and 0.002.
        EXPECT_EQ(GetCircleSegmentIX(EVec2(0.5f, -c.t - kR), kR, EVec2(0.0f, 1.0f), kA, kB, ix, false), c.hit);
        // A clamped hit and a miss on a fresh record both leave 1 here, so only the return value
        // tells them apart.
        EXPECT_EQ(ix.m_fT, 1.0f);
    }
}

TEST(CircleSegment, GrazingAnEndIsASegmentHitWithinToleranceBeyondOnlyTheEndPoint)
{
    const EVec2 V(0.0f, 1.0f);
    Intersection ix;
    // The centre is 0.0005 past B, near enough to count as a hit on the face with its straight
    // normal.
    ASSERT_TRUE(GetCircleSegmentIX(EVec2(1.0005f, -0.5f), kR, V, kA, kB, ix, false));
    EXPECT_FLOAT_EQ(ix.m_vNormal.x, 0.0f);

    Intersection seg;
    EXPECT_FALSE(GetCircleSegmentIX(EVec2(1.1f, -0.5f), kR, V, kA, kB, seg, false));
    Intersection closed;
    ASSERT_TRUE(GetCircleSegmentClosedIX(EVec2(1.1f, -0.5f), kR, V, kA, kB, closed, false));
    // The end point's normal leans away from the segment.
    EXPECT_GT(closed.m_vNormal.x, 0.1f);
    // The centre passes 0.1 beside B, so it touches when sqrt(0.25² - 0.1²) = 0.229 below it, at t
    // = 0.271. A hit on the face would come at 0.25.
    EXPECT_GT(closed.m_fT, 0.25f);

    Intersection clear;
    EXPECT_FALSE(GetCircleSegmentClosedIX(EVec2(1.3f, -0.5f), kR, V, kA, kB, clear, false));
}

TEST(CircleSegment, AnEndPointTouchedExactlyAtTheStepsEndIsNotReported)
{
    // Moving along the segment's line, only its end B can be touched; at
    // t = 1 that contact does not beat a fresh record.
    const EVec2 V(-1.0f, 0.0f);
    Intersection atEnd;
    EXPECT_FALSE(GetCircleSegmentClosedIX(EVec2(2.25f, 0.0f), kR, V, kA, kB, atEnd, false));
    EXPECT_EQ(atEnd.m_fT, 1.0f);
    Intersection before;
    // The centre has 2.2 - 1.25 = 0.95 to travel before it touches B, just inside the step.
    EXPECT_TRUE(GetCircleSegmentClosedIX(EVec2(2.2f, 0.0f), kR, V, kA, kB, before, false));
    EXPECT_NEAR(before.m_fT, 0.95f, 1e-5f);
}

TEST(CircleRectangle, SidesStopFromOutsideCornersOnlyWhenNoSideIsHitInsideIsFree)
{
    const EVec2 A(0.0f, 0.0f);
    const EVec2 B(1.0f, 1.0f);
    Intersection side;
    // The left side is reached with the centre at x = -0.25, after 0.75 of a step of 2, hence
    // 0.375.
    ASSERT_TRUE(GetCircleRectangleIX(EVec2(-1.0f, 0.5f), kR, EVec2(2.0f, 0.0f), A, B, side));
    EXPECT_FLOAT_EQ(side.m_fT, 0.375f);
    EXPECT_FLOAT_EQ(side.m_vNormal.x, -1.0f);

    Intersection corner;
    // On the diagonal the centre is at (-0.25, -0.25) when it draws level with both sides, outside
    // the span of each, so the corner gives the contact.
    ASSERT_TRUE(GetCircleRectangleIX(EVec2(-1.0f, -1.0f), kR, EVec2(2.0f, 2.0f), A, B, corner));
    EXPECT_NEAR(corner.m_vNormal.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(corner.m_vNormal.y, -0.70710678f, 1e-5f);

    Intersection inside;
    // The circle leaves through the right side, whose face is turned outward and so does not stop
    // it.
    EXPECT_FALSE(GetCircleRectangleIX(EVec2(0.5f, 0.5f), kR, EVec2(2.0f, 0.0f), A, B, inside));
}
}  // namespace
