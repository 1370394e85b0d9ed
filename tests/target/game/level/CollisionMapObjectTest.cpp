// The collision map's object test over the object tests' world: a circle
// stops at or slides along an object's footprint, passes what people may
// pass, and finds nothing on tiles beyond the grid however the object map
// still lists them. Positions are world positions: the grid's y first.
#include "target/game/level/CollisionMap.h"

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

namespace {

class CollisionMapObjectTest : public ObjectWorld {
protected:
    static constexpr int32_t kGuid = 0x5100;
    static constexpr float kRadius = 0.24f;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        Load({TypeRow(0x100, kGuid)});
    }

    TestObject* PutOn(int32_t x, int32_t y)
    {
        TestObject* const obj = Make(kGuid);
        obj->Place(FTilePt(x, y), 1, nullptr, 0);
        EXPECT_EQ(m_module->GetObjectFromID(m_module->GetTileObjectID(x, y)), obj);
        return obj;
    }
    // The footprint's low x edge in tiles.
    static float LeftOf(cXObject* obj)
    {
        FTileRect rect;
        obj->ComputeRect(obj->GetLocation(), &rect);
        return float(rect.left.whole) / 16.0f;
    }
};

TEST_F(CollisionMapObjectTest, ACircleStopsAtTheFootprintOrSlidesAlongIt)
{
    TestObject* const obj = PutOn(10, 10);
    const float left = LeftOf(obj);
    const float y = obj->GetLocation().y.ToFloat();
    EVec2 result(0.0f, 0.0f);
    ASSERT_TRUE(CollisionMap::DoesCollideObject(EVec2(y, left - 1.5f), EVec2(y, left + 0.5f), kRadius, false, result));
    EXPECT_FLOAT_EQ(result.x, y);
    EXPECT_NEAR(result.y, left - kRadius, 1e-4f);

    ASSERT_TRUE(
        CollisionMap::DoesCollideObject(EVec2(y, left - 1.5f), EVec2(y + 0.4f, left + 0.5f), kRadius, true, result));
    EXPECT_FLOAT_EQ(result.x, y + 0.4f) << "the move along the side is kept";
    EXPECT_LT(result.y, left - kRadius + 0.01f);

    EXPECT_FALSE(CollisionMap::DoesCollideObject(EVec2(y + 3.0f, left - 1.5f), EVec2(y + 3.0f, left + 0.5f), kRadius,
                                                 false, result));
}

TEST_F(CollisionMapObjectTest, ObjectsPeopleMayPassDoNotStopTheCircle)
{
    TestObject* const obj = PutOn(10, 10);
    obj->SetData(8, int16_t(obj->GetData(8) | 0x0010));
    ASSERT_TRUE(obj->CanIntersectPeople());
    const float left = LeftOf(obj);
    const float y = obj->GetLocation().y.ToFloat();
    EVec2 result(0.0f, 0.0f);
    EXPECT_FALSE(CollisionMap::DoesCollideObject(EVec2(y, left - 1.5f), EVec2(y, left + 0.5f), kRadius, false, result));
}

TEST_F(CollisionMapObjectTest, TilesBeyondTheGridAreSkippedThoughTheObjectMapListsThem)
{
    TestObject* const obj = PutOn(12, 5);
    ASSERT_TRUE(GetFixedWorld()->SetSize(12, 12, true));
    const float left = LeftOf(obj);
    const float y = obj->GetLocation().y.ToFloat();
    EVec2 result(0.0f, 0.0f);
    // The swept box reaches tile 12, where the object map still lists it.
    EXPECT_FALSE(CollisionMap::DoesCollideObject(EVec2(y, left - 0.6f), EVec2(y, left + 0.8f), kRadius, false, result));
}
}  // namespace
