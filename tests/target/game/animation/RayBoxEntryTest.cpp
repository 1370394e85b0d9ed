// Where an occlusion ray enters a box: from outside, from inside, parallel to
// a face, pointing away, and passing beside it.
#include "target/game/animation/RayBoxEntry.h"

#include <gtest/gtest.h>

namespace {
const EBound3 kBox(EVec3(0.0f, 0.0f, 0.0f), EVec3(2.0f, 2.0f, 1.0f));

TEST(RayBoxEntry, TheRayEntersTheBoxAtItsNearestFaceOrNotAtAll)
{
    struct Case {
        EVec3 origin, dir;
        bool hit;
        float t;
        EVec3 point;
    };
    const Case cases[] = {
        {EVec3(1.0f, 1.0f, 1001.0f), EVec3(0.0f, 0.0f, -1.0f), true, 1000.0f, EVec3(1.0f, 1.0f, 1.0f)},
        {EVec3(-1.0f, 0.5f, 0.5f), EVec3(2.0f, 0.0f, 0.0f), true, 0.5f, EVec3(0.0f, 0.5f, 0.5f)},
        {EVec3(1.0f, 1.0f, 0.5f), EVec3(0.0f, 0.0f, -1.0f), true, 0.0f, EVec3(1.0f, 1.0f, 0.5f)},  // inside
        {EVec3(2.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), true, 4.0f, EVec3(2.0f, 1.0f, 1.0f)},  // on a face
        {EVec3(3.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), false, 0.0f, EVec3(0.0f)},  // beside it
        {EVec3(1.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, 1.0f), false, 0.0f, EVec3(0.0f)},  // pointing away
        {EVec3(-1.0f, 4.0f, 0.5f), EVec3(1.0f, -0.5f, 0.0f), false, 0.0f, EVec3(0.0f)},  // misses a corner
        {EVec3(-1.0f, 2.5f, 0.5f), EVec3(1.0f, -1.0f, 0.0f), true, 1.0f, EVec3(0.0f, 1.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y << "," << c.origin.z);
        float t = -1.0f;
        EVec3 p(-9.0f);
        ASSERT_EQ(RayEntersBox(c.origin, c.dir, kBox, t, p), c.hit);
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_FLOAT_EQ(p.z, c.point.z);
    }
}
}  // namespace
