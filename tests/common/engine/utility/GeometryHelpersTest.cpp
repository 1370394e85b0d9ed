/*
 * Checks two helpers with tables of cases: an integer base-two logarithm rounded down, and a test
 * whether a rectangle touches a wedge. Both are plain functions without state, so a new case is
 * one more row, and the value or text in the row names it on failure.
 */
#include "common/engine/utility/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Rounds down, so 1024 and 1025 both give 10. Zero has no bit set and gives 0, the same answer as
// 1.
TEST(Log2Down, GivesTheIndexOfTheHighestBit)
{
    const struct {
        int n;
        int expected;
    } cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1024, 10}, {1025, 10}, {0x7FFFFFFF, 30},
        // Negative masks are taken as unsigned: bit 31 is the highest.
        {-1, 31}, {INT_MIN, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log2down(c.n), c.expected) << c.n;
    }
}

// The wedge starts at eye, and target is a direction from there, not a point.
struct ArcCase {
    const char* what;
    EVec2 eye;
    EVec2 target;
    float angle;
    EVec2 rectMin;
    EVec2 rectMax;
    bool touching;
};

// The wide rectangle shows that testing corners is not enough: all four lie outside, yet the
// wedge's axis enters it at (0, 10).
TEST(IsRectTouchingArc, AnswersForRectanglesAroundAWedge)
{
    const EVec2 origin(0.0f, 0.0f);
    const EVec2 up(0.0f, 1.0f);
    const ArcCase cases[] = {
        {"corners on both inner sides", origin, up, 0.5f, {-1.0f, 5.0f}, {1.0f, 6.0f}, true},
        {"beyond the -angle edge, to the right", origin, up, 0.5f, {3.0f, 1.0f}, {4.0f, 2.0f}, false},
        {"beyond the +angle edge, to the left", origin, up, 0.5f, {-3.0f, 1.0f}, {-2.0f, 2.0f}, false},
        {"behind the apex", origin, up, 0.5f, {-1.0f, -6.0f}, {1.0f, -5.0f}, false},
        {"wider than the wedge, no corner inside", origin, up, 0.5f, {-100.0f, 10.0f}, {100.0f, 11.0f}, true},
        {"a wedge along -x", {10.0f, 0.0f}, {-1.0f, 0.0f}, 0.3f, {2.0f, -1.0f}, {3.0f, 1.0f}, true},
        {"a wedge along -x, rectangle off to its side", {10.0f, 0.0f}, {-1.0f, 0.0f}, 0.3f, {2.0f, 4.0f}, {3.0f, 5.0f},
         false},
        // An apex on the rectangle needs no angle test, whatever the direction.
        {"apex on an edge, pointing away", {1.0f, 5.5f}, {0.0f, -1.0f}, 0.1f, {-1.0f, 5.0f}, {1.0f, 6.0f}, true},
        {"apex on a corner", {-1.0f, 5.0f}, {-1.0f, 0.0f}, 0.1f, {-1.0f, 5.0f}, {1.0f, 6.0f}, true},
        {"apex inside, no direction", {0.0f, 5.5f}, {0.0f, 0.0f}, 0.1f, {-1.0f, 5.0f}, {1.0f, 6.0f}, true},
    };
    for (const ArcCase& c : cases) {
        EXPECT_EQ(IsRectTouchingArc(c.eye, c.target, c.angle, c.rectMin, c.rectMax), c.touching) << c.what;
    }
}

}  // namespace
