/*
 * Tests axis-aligned boxes and bounding spheres: growing, comparing, transforming and converting
 * one to the other. A box is a pair of corners and both are part of it, so touching counts as
 * overlapping. A default box is the single point at the origin, not an empty box, which affects
 * what growing it gives. Most inputs are chosen to give results that floats hold exactly, so plain
 * equality works; the rotation test needs a tolerance. Two tests write a result into one of its
 * own inputs, which the implementation must keep supporting.
 */
#include "common/base/core/EBound.h"

#include "MathTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(EBound3, DefaultIsAPointAtTheOrigin)
{
    const EBound3 b;
    EXPECT_EQ(b.vMin, EVec3(0.0f));
    EXPECT_EQ(b.vMax, EVec3(0.0f));
    EXPECT_EQ(EBound3(EVec3(1, 2, 3)), EBound3(EVec3(1, 2, 3), EVec3(1, 2, 3)));
}

TEST(EBound3, SizeAndCentre)
{
    const EBound3 b(EVec3(-1, 0, 2), EVec3(3, 5, 2.5f));
    EXPECT_EQ(b.Width(), 4.0f);
    EXPECT_EQ(b.Height(), 5.0f);
    EXPECT_EQ(b.Depth(), 0.5f);
    EXPECT_EQ(b.Center(), EVec3(1, 2.5f, 2.25f));
}

TEST(EBound3, GrowingByPoints)
{
    EBound3 b;
    // The origin stays inside the grown box: x runs from 0 to 5, and y from -1 to 0.
    b += EVec3(5, -1, 2);
    EXPECT_EQ(b, EBound3(EVec3(0, -1, 0), EVec3(5, 0, 2)));

    const EVec3 pts[] = {{-2, 3, 1}, {1, 1, 7}, {0, -4, 0}};
    EBound3 c;
    c.Add(pts, 3);
    EXPECT_EQ(c, EBound3(EVec3(-2, -4, 0), EVec3(1, 3, 7)));
    const EBound3 before = c;
    // A zero count, a negative count or a null array must leave the box as it is.
    c.Add(pts, 0);
    c.Add(pts, -5);
    c.Add(nullptr, 3);
    EXPECT_EQ(c, before);
}

TEST(EBound3, UnionScaleAndInequality)
{
    EBound3 a(EVec3(0, 0, 0), EVec3(1, 1, 1));
    a += EBound3(EVec3(-1, 0.5f, 0.5f), EVec3(0.5f, 2, 0.5f));
    EXPECT_EQ(a, EBound3(EVec3(-1, 0, 0), EVec3(1, 2, 1)));
    // Both corners are multiplied, so the box scales about the origin. Scaling about its centre
    // would instead turn y from 0..2 into -1..3.
    a *= 2.0f;
    EXPECT_EQ(a, EBound3(EVec3(-2, 0, 0), EVec3(2, 4, 2)));
    // The first box differs just in vMax.z and the next just in vMin.z, so a comparison that skips
    // either corner fails.
    EXPECT_TRUE(a != EBound3(EVec3(-2, 0, 0), EVec3(2, 4, 3)));
    EXPECT_TRUE(a != EBound3(EVec3(-2, 0, 1), EVec3(2, 4, 2)));
    EXPECT_FALSE(a != a);
}

TEST(EBound3, OverlapAndContainment)
{
    const EBound3 box(EVec3(0, 0, 0), EVec3(1, 1, 1));
    struct Case {
        const char* what;
        EBound3 other;
        bool overlap, within;
    };
    // Overlap is symmetric and IsWithin is not: it asks whether box lies inside other. So the
    // inner box gives false and the outer one true, and equal boxes count as within each other.
    const Case cases[] = {
        {"itself", box, true, true},
        {"shares a face", {EVec3(1, 0, 0), EVec3(2, 1, 1)}, true, false},
        {"apart on z", {EVec3(0, 0, 1.5f), EVec3(1, 1, 2)}, false, false},
        {"inner box", {EVec3(0.25f, 0.25f, 0.25f), EVec3(0.5f, 0.5f, 0.5f)}, true, false},
        {"outer box", {EVec3(-1, -1, -1), EVec3(2, 2, 2)}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(box.Overlap(c.other), c.overlap);
        EXPECT_EQ(c.other.Overlap(box), c.overlap);
        EXPECT_EQ(box.IsWithin(c.other), c.within);
    }
}

TEST(EBound3, Overlap2DIgnoresZ)
{
    const EBound3 box(EVec3(0, 0, 0), EVec3(1, 2, 1));
    EXPECT_TRUE(box.Overlap2D(EVec3(0.5f, 1, 50)));
    EXPECT_TRUE(box.Overlap2D(EVec3(1, 2, -3)));  // on the edge
    EXPECT_FALSE(box.Overlap2D(EVec3(1.01f, 1, 0.5f)));
    EXPECT_FALSE(box.Overlap2D(EVec3(0.5f, -0.01f, 0.5f)));
}

TEST(EBound3, CornersFollowTheBitsOfTheirIndex)
{
    EVec3 c[8];
    EBound3(EVec3(0, 0, 0), EVec3(1, 2, 3)).GetCorners(c);
    // Bit 0 of the index picks the maximum x, bit 1 the maximum y and bit 2 the maximum z. Index 5
    // is binary 101, hence (1, 0, 3).
    const EVec3 expected[8] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, {0, 0, 3}, {1, 0, 3}, {0, 2, 3}, {1, 2, 3}};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(c[k], expected[k]) << k;
}

TEST(EBound3, TransformedBoxHoldsEveryTransformedCorner)
{
    const EBound3 box(EVec3(0, 0, 0), EVec3(2, 1, 1));
    EBound3 out;
    // The left factor acts first. A quarter turn takes (x, y) to (-y, x), giving x -1..0 and y
    // 0..2, and the move then shifts x to 9..10. In the other order y would be 10..12.
    out.Compute(box, RotZ(kHalfPi) * Translation(10, 0, 0));
    // A float cannot hold half of pi exactly, so the rotated corners may be slightly off.
    ExpectVec3Near(out.vMin, EVec3(9, 0, 0), 1e-6f);
    ExpectVec3Near(out.vMax, EVec3(10, 2, 1), 1e-6f);

    EBound3 self = box;
    // The box is both source and destination, so the corners must be worked out before vMin or
    // vMax is overwritten.
    self.Compute(self, Translation(1, 2, 3));
    EXPECT_EQ(self, EBound3(EVec3(1, 2, 3), EVec3(3, 3, 4)));
}

TEST(EBound3, SphereAndBoxConvertBothWays)
{
    const EBound3 b(EBoundSphere(EVec3(1, 2, 3), 2.0f));
    EXPECT_EQ(b, EBound3(EVec3(-1, 0, 1), EVec3(3, 4, 5)));
    EBoundSphere s;
    // The radius is half the diagonal: half sizes 1, 2, 2 give the square root of 1 + 4 + 4, which
    // is 3.
    EBound3(EVec3(0, 0, 0), EVec3(2, 4, 4)).CalcBoundSphere(s);
    EXPECT_EQ(s.vCenter, EVec3(1, 2, 2));
    EXPECT_EQ(s.radius, 3.0f);
}

TEST(EBoundSphere, AssignmentFromCentreOrRadius)
{
    EBoundSphere s(EVec3(1, 1, 1), 4.0f);
    // Assigning one half resets the other: a centre sets the radius to 0, and a radius moves the
    // centre to the origin.
    s = EVec3(2, 3, 4);
    EXPECT_EQ(s.vCenter, EVec3(2, 3, 4));
    EXPECT_EQ(s.radius, 0.0f);
    s = 5.0f;
    EXPECT_EQ(s.vCenter, EVec3(0.0f));
    EXPECT_EQ(s.radius, 5.0f);
}

TEST(EBoundSphere, CombineGivesTheSmallestSphereHoldingBoth)
{
    struct Case {
        const char* what;
        EBoundSphere a, b, expected;
    };
    // For separate spheres the radius is half of the distance plus both radii, and the centre
    // moves from a towards b by the new radius less a's. In "unequal", (6 + 2 + 1) / 2 = 4.5 and
    // 4.5 - 2 = 2.5. When one sphere holds the other, the larger is the answer. In "concentric"
    // the distance is 0, so there is no direction to divide out.
    const Case cases[] = {
        {"apart", {EVec3(0, 0, 0), 1}, {EVec3(4, 0, 0), 1}, {EVec3(2, 0, 0), 3}},
        {"unequal", {EVec3(0, 0, 0), 2}, {EVec3(0, 6, 0), 1}, {EVec3(0, 2.5f, 0), 4.5f}},
        {"second inside first", {EVec3(0, 0, 0), 10}, {EVec3(1, 1, 0), 2}, {EVec3(0, 0, 0), 10}},
        {"first inside second", {EVec3(1, 1, 0), 2}, {EVec3(0, 0, 0), 10}, {EVec3(0, 0, 0), 10}},
        {"concentric", {EVec3(3, 3, 3), 1}, {EVec3(3, 3, 3), 4}, {EVec3(3, 3, 3), 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EBoundSphere s;
        s.Combine(c.a, c.b);
        EXPECT_EQ(s.vCenter, c.expected.vCenter);
        EXPECT_EQ(s.radius, c.expected.radius);
    }
}

TEST(EBoundSphere, CombineIntoOneOfItsInputs)
{
    EBoundSphere a(EVec3(0, 0, 0), 1);
    // a is input and result at once, so its old centre and radius must be used before they are
    // replaced.
    a.Combine(a, EBoundSphere(EVec3(4, 0, 0), 1));
    EXPECT_EQ(a.vCenter, EVec3(2, 0, 0));
    EXPECT_EQ(a.radius, 3.0f);
}

} // namespace
