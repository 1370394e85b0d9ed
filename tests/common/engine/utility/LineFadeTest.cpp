/*
 * Checks the segment-against-box test and the flat interest-point test of the line fade. Setup
 * stores an eye and an interest point, and both queries then answer from that pair. The first two
 * tests place boxes on and around the exact limits, and the last switches the fade off and on to
 * show that the pair survives.
 */
#include "common/engine/utility/LineFade.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* what;
    EVec3 eye;
    EVec3 interest;
    EBound3 box;
    bool hit;
};

// The entry face on an axis is the one the segment's direction reaches first, and a hit needs one
// whose t lies from 0 to 1. With a delta of 8 the reciprocal 0.125 is exact, so a face at 8 gives
// t = 1 and hits, while 8.25 gives 1.03125 and misses. An eye inside the box has its entry faces
// behind it, at negative t.
TEST(LineFade, SegmentMeetsABoxOnlyThroughAnEntryFace)
{
    const EVec3 origin(0.0f);
    const EVec3 alongX(8.0f, 0.0f, 0.0f);
    const LineCase cases[] = {
        {"through the middle", origin, alongX, EBound3({3.0f, -1.0f, -1.0f}, {5.0f, 1.0f, 1.0f}), true},
        {"passing beside", origin, alongX, EBound3({3.0f, 3.0f, -1.0f}, {5.0f, 5.0f, 1.0f}), false},
        {"eye strictly inside", origin, alongX, EBound3(EVec3(-1.0f), EVec3(1.0f)), false},
        {"entry face at t = 0", origin, alongX, EBound3({0.0f, -1.0f, -1.0f}, {2.0f, 1.0f, 1.0f}), true},
        {"entry face at t = 1", origin, alongX, EBound3({8.0f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f}), true},
        {"entry face past t = 1", origin, alongX, EBound3({8.25f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f}), false},
        {"backwards, entry face at t = 1", alongX, origin, EBound3({-2.0f, -1.0f, -1.0f}, {0.0f, 1.0f, 1.0f}), true},
        {"backwards, short of the box", alongX, origin, EBound3({-2.0f, -1.0f, -1.0f}, {-0.25f, 1.0f, 1.0f}), false},
        {"grazing an edge", origin, alongX, EBound3({3.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 1.0f}), true},
        // Eye and interest alike: every reciprocal is 10000, so only a minimum
        // face up to 1/10000 above the eye is met.
        {"no length, face 5e-5 above", origin, origin, EBound3({5e-5f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}), true},
        {"no length, face 2e-4 above", origin, origin, EBound3({2e-4f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}), false},
        // A tiny negative delta still gives a positive reciprocal: the entry
        // face is the minimum one.
        {"tiny negative delta", origin, {0.0f, -1e-6f, 0.0f}, EBound3({-1.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 1.0f}),
         true},
    };
    for (const LineCase& c : cases) {
        LineFade fade;
        fade.Setup(c.eye, c.interest);
        EXPECT_EQ(fade.IsLineIntersected(c.box), c.hit) << c.what;
    }
}

// Height plays no part: the interest point has z = 0, yet the box spanning z 100 to 101 still
// holds it. A point whose x or y equals a box limit counts as outside.
TEST(LineFade, InterestPointMustBeStrictlyInsideInXAndY)
{
    LineFade fade;
    fade.Setup(EVec3(0.0f), EVec3(8.0f, 0.0f, 0.0f));
    const struct {
        const char* what;
        EBound3 box;
        bool inside;
    } cases[] = {
        {"around it", EBound3({7.0f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f}), true},
        {"far above it", EBound3({7.0f, -1.0f, 100.0f}, {9.0f, 1.0f, 101.0f}), true},
        {"on the x edge", EBound3({8.0f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f}), false},
        {"on the y edge", EBound3({7.0f, 0.0f, -1.0f}, {9.0f, 1.0f, 1.0f}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fade.IsInterestPointInside2D(c.box), c.inside) << c.what;
    }
}

TEST(LineFade, DisabledFindsNothingAndReenablingRestoresTheStoredSegment)
{
    const EBound3 onTheLine({3.0f, -1.0f, -1.0f}, {5.0f, 1.0f, 1.0f});
    const EBound3 aroundInterest({7.0f, -1.0f, -1.0f}, {9.0f, 1.0f, 1.0f});
    LineFade fade;
    fade.Setup(EVec3(0.0f), EVec3(8.0f, 0.0f, 0.0f));

    fade.SetEnabled(false);
    EXPECT_FALSE(fade.IsLineIntersected(onTheLine));
    EXPECT_FALSE(fade.IsInterestPointInside2D(aroundInterest));
    // The test point moves far off; only a box out there holds it.
    EXPECT_TRUE(fade.IsInterestPointInside2D(EBound3({-10001.0f, -10001.0f, 5.0f}, {-9999.0f, -9999.0f, 6.0f})));

    // Setup is not called again, so these hits can come only from the endpoints kept while
    // disabled.
    fade.SetEnabled(true);
    EXPECT_TRUE(fade.IsLineIntersected(onTheLine));
    EXPECT_TRUE(fade.IsInterestPointInside2D(aroundInterest));
}

}  // namespace
