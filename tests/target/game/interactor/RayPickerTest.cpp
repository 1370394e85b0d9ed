// The picker's box test reports where the ray leaves a box; rays parallel
// to a face, boxes behind the origin, and the thin-wall widening.
#include "target/game/interactor/RayPicker.h"

#include <gtest/gtest.h>

namespace {
const EBound3 kBox(EVec3(0.0f, 0.0f, 0.0f), EVec3(2.0f, 2.0f, 1.0f));

TEST(RayPicker, TheRayLeavesTheBoxAtItsFarFaceOrMissesIt)
{
    struct Case {
        const char* name;
        EVec3 origin, dir;
        bool hit;
        float t;
        EVec3 point;
    };
    const Case cases[] = {
        {"from above", EVec3(1.0f, 1.0f, 1001.0f), EVec3(0.0f, 0.0f, -1.0f), true, 1001.0f, EVec3(1.0f, 1.0f, 0.0f)},
        {"along x", EVec3(-1.0f, 0.5f, 0.5f), EVec3(2.0f, 0.0f, 0.0f), true, 1.5f, EVec3(2.0f, 0.5f, 0.5f)},
        {"from inside", EVec3(1.0f, 1.0f, 0.5f), EVec3(0.0f, 0.0f, -1.0f), true, 0.5f, EVec3(1.0f, 1.0f, 0.0f)},
        {"on a face", EVec3(2.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), true, 5.0f, EVec3(2.0f, 1.0f, 0.0f)},
        {"beside it", EVec3(3.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, -1.0f), false, 0.0f, EVec3(0.0f)},
        {"box behind", EVec3(1.0f, 1.0f, 5.0f), EVec3(0.0f, 0.0f, 1.0f), false, 0.0f, EVec3(0.0f)},
        {"behind along x", EVec3(5.0f, 1.0f, 0.5f), EVec3(1.0f, 0.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"past a corner", EVec3(-1.0f, 4.0f, 0.5f), EVec3(1.0f, -0.5f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"diagonal", EVec3(-1.0f, 2.5f, 0.5f), EVec3(1.0f, -1.0f, 0.0f), true, 2.5f, EVec3(1.5f, 0.0f, 0.5f)},
        // Parallel to x: only an origin within the box's x extent hits.
        {"x parallel in", EVec3(1.5f, -3.0f, 0.5f), EVec3(0.0f, 1.0f, 0.0f), true, 5.0f, EVec3(1.5f, 2.0f, 0.5f)},
        {"x parallel out", EVec3(2.5f, -3.0f, 0.5f), EVec3(0.0f, 1.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
        {"x nearly parallel", EVec3(2.5f, -3.0f, 0.5f), EVec3(-0.00005f, 1.0f, 0.0f), false, 0.0f, EVec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -1.0f;
        EVec3 p(-9.0f);
        ASSERT_EQ(RayPicker::IntersectRayAABB(c.origin, c.dir, kBox, t, p), c.hit);
        if (!c.hit) continue;
        EXPECT_FLOAT_EQ(t, c.t);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_FLOAT_EQ(p.z, c.point.z);
    }
}

TEST(RayPicker, AWallOneWideInXIsTestedThreeWide)
{
    const EBound3 thinX(EVec3(4.0f, 0.0f, 0.0f), EVec3(5.0f, 4.0f, 3.0f));
    const EBound3 wide = RayPicker::WidenWallBox(thinX);
    EXPECT_FLOAT_EQ(wide.vMin.x, 3.0f);
    EXPECT_FLOAT_EQ(wide.vMax.x, 6.0f);
    EXPECT_FLOAT_EQ(wide.vMin.y, 0.0f);
    EXPECT_FLOAT_EQ(wide.vMax.y, 4.0f);
    // A ray falling half a unit beside the wall finds only the widened box.
    const EVec3 origin(5.5f, 2.0f, 10.0f);
    const EVec3 down(0.0f, 0.0f, -1.0f);
    float t = 0.0f;
    EVec3 p;
    EXPECT_FALSE(RayPicker::IntersectRayAABB(origin, down, thinX, t, p));
    EXPECT_TRUE(RayPicker::IntersectRayAABB(origin, down, wide, t, p));

    // Only when x is not 1.0 wide does y widen; a thick box stays.
    const EBound3 thinY(EVec3(0.0f, 2.0f, 0.0f), EVec3(4.0f, 3.0f, 3.0f));
    const EBound3 wideY = RayPicker::WidenWallBox(thinY);
    EXPECT_FLOAT_EQ(wideY.vMin.y, 1.0f);
    EXPECT_FLOAT_EQ(wideY.vMax.y, 4.0f);
    EXPECT_FLOAT_EQ(wideY.vMin.x, 0.0f);
    const EBound3 both(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 3.0f));
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(both).vMin.x, -1.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(both).vMin.y, 0.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(kBox).vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(RayPicker::WidenWallBox(kBox).vMax.y, 2.0f);
}
}  // namespace
