// Integer rectangles (fields {top, left, bottom, right}, Set taking left,
// top, right, bottom) and the in-place byte swaps.
#include "target/game/simulator/utility/IRect.h"
#include "target/game/simulator/utility/Swizzle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Checks rectangles against hand-worked bounds, then the byte swaps on a small guarded array.
// Rectangles are built here through Set, in left, top, right, bottom order, and results go to
// ExpectBounds, which compares the four fields one by one and names the failing case. The
// rectangle tests share one rule: right and bottom lie just outside, so touching rectangles have
// nothing in common.
IRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    IRect r;
    r.Set(left, top, right, bottom);
    return r;
}

// Takes the bounds in field order, top before left, unlike Rect; swapping the two orders still
// compiles.
void ExpectBounds(const IRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right, const char* what)
{
    EXPECT_EQ(r.top, top) << what;
    EXPECT_EQ(r.left, left) << what;
    EXPECT_EQ(r.bottom, bottom) << what;
    EXPECT_EQ(r.right, right) << what;
}

TEST(IRect, SetTakesLeftTopRightBottom)
{
    IRect r = Rect(1, 2, 3, 4);
    ExpectBounds(r, 2, 1, 4, 3, "set");
    r.Offset(10, 20);
    ExpectBounds(r, 22, 11, 24, 13, "offset");
    // Inflate moves opposite edges apart: x by 1 gives 10 and 14, y by -1 brings 22 and 24
    // together at 23, leaving no height.
    r.Inflate(1, -1);
    ExpectBounds(r, 23, 10, 23, 14, "inflate");
    EXPECT_TRUE(r.IsEmpty());
}

TEST(IRect, PointsOnTheRightAndBottomEdgesAreOutside)
{
    const IRect r = Rect(0, 0, 10, 5);
    EXPECT_TRUE(r.PointIn(IPoint(0, 0)));
    EXPECT_TRUE(r.PointIn(IPoint(9, 4)));
    EXPECT_FALSE(r.PointIn(IPoint(10, 4)));
    EXPECT_FALSE(r.PointIn(IPoint(9, 5)));
    EXPECT_FALSE(r.PointIn(IPoint(-1, 0)));
    // The receiver is the inner rectangle and the argument the outer one.
    EXPECT_TRUE(Rect(2, 2, 3, 3).IsContained(r));
    EXPECT_FALSE(Rect(2, 2, 11, 3).IsContained(r));
}

TEST(IRect, IntersectGivesTheOverlapOrNothing)
{
    const struct {
        IRect a;
        IRect b;
        bool overlaps;
        IRect expected;
        const char* what;
    } cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 2, 20, 8), true, Rect(5, 2, 10, 8), "overlap"},
        {Rect(5, 2, 20, 8), Rect(0, 0, 10, 10), true, Rect(5, 2, 10, 8), "either order"},
        {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, Rect(0, 0, 0, 0), "touching at an edge"},
        {Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), false, Rect(0, 0, 0, 0), "touching below"},
        {Rect(3, 3, 3, 3), Rect(0, 0, 10, 10), false, Rect(0, 0, 0, 0), "empty inside the other"},
        {Rect(0, 0, 10, 10), Rect(4, 4, 4, 6), false, Rect(0, 0, 0, 0), "empty inside, second"},
        {Rect(0, 0, 4, 4), Rect(6, 6, 9, 9), false, Rect(0, 0, 0, 0), "apart"},
    };
    for (const auto& c : cases) {
        // Starts at 7 so that the failing cases prove Intersect writes zeros rather than leaving
        // the old bounds.
        IRect result = Rect(7, 7, 7, 7);
        EXPECT_EQ(result.Intersect(c.a, c.b), c.overlaps) << c.what;
        ExpectBounds(result, c.expected.top, c.expected.left, c.expected.bottom, c.expected.right, c.what);
    }
}

TEST(Swizzle, ReversesBytesInPlaceAtAnyAddress)
{
    // The 0xEE in front is a guard, and starting at index 1 means the swaps cannot count on an
    // aligned address.
    uint8_t bytes[7] = {0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    Swizzle4(bytes + 1);
    EXPECT_EQ(bytes[1], 0x04);
    EXPECT_EQ(bytes[2], 0x03);
    EXPECT_EQ(bytes[3], 0x02);
    EXPECT_EQ(bytes[4], 0x01);
    Swizzle2(bytes + 5);
    EXPECT_EQ(bytes[5], 0x06);
    EXPECT_EQ(bytes[6], 0x05);
    EXPECT_EQ(bytes[0], 0xEE);
}

}  // namespace
