/*
 * Checks that SetPlane stores the plane and picks, per axis, the box coordinate on either side of
 * it, where indices 0 to 2 are the minima and 3 to 5 the maxima.
 */
#include "common/engine/graphics/ECullPlane.h"

#include <gtest/gtest.h>

namespace {

struct CullPlaneCase {
    EVec4 plane;
    uint8_t neg[3];
    uint8_t pos[3];
};

// A component of exactly 0 is not positive: its negative corner is the max.
TEST(ECullPlane, SetPlanePicksTheBoxCoordinatesAgainstAndAlongTheNormal)
{
    // In the first plane y is -1, so the negative corner takes the maximum, 4, and the positive
    // corner the minimum, 1.
    const CullPlaneCase cases[] = {
        {EVec4(1.0f, -1.0f, 0.0f, 2.0f), {0, 4, 5}, {3, 1, 2}},
        {EVec4(-0.5f, 0.25f, 3.0f, 0.0f), {3, 1, 2}, {0, 4, 5}},
        {EVec4(0.0f, 0.0f, 0.0f, -1.0f), {3, 4, 5}, {0, 1, 2}},
    };
    for (const CullPlaneCase& c : cases) {
        ECullPlane plane;
        plane.SetPlane(c.plane);
        EXPECT_EQ(plane.m_plane, c.plane);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(plane.m_boxNegVertex[i], c.neg[i]) << "axis " << i;
            EXPECT_EQ(plane.m_boxPosVertex[i], c.pos[i]) << "axis " << i;
        }
    }
}

}  // namespace
