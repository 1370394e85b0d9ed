// The level's outer-lot ground as the camera casts at it: one height and
// polygon flags per tile over the world grid with its axes crossed (world x
// along the grid's y size), nothing outside it, and the caller's cache
// answering for the same x and y; and the instances it holds, each leaving
// it when deleted and left without it when the level goes first.
#include "target/game/level/ERLevel.h"

#include "target/game/simulator/object/cFixedWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ERLevelGroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(cFixedWorld::CreateTheWorld(), nullptr);
        ASSERT_TRUE(cFixedWorld::GetTheWorld()->SetSize(20, 40, false));  // world x < 40, world y < 20
    }
    void TearDown() override { cFixedWorld::DestroyTheWorld(); }

    ERLevel m_level;
};

TEST_F(ERLevelGroundTest, TheGroundIsFlatOverTheCrossedGridAndAbsentOffIt)
{
    m_level.SetOuterLotGround(35, 12, 36, 13, 2.5f, 0x200A);
    const struct {
        EVec3 p;
        bool hit;
        float height;
    } cases[] = {
        {EVec3(35.5f, 12.5f, 0.0f), true, 2.5f},
        {EVec3(35.0f, 12.99f, 0.0f), true, 2.5f},
        {EVec3(36.0f, 12.5f, 0.0f), true, 0.0f},
        {EVec3(39.9f, 19.9f, 0.0f), true, 0.0f},
        {EVec3(19.5f, 35.5f, 0.0f), false, -1.0f},  // y beyond the grid's x size
        {EVec3(40.0f, 5.0f, 0.0f), false, -1.0f},
        {EVec3(-0.5f, 5.0f, 0.0f), false, -1.0f},
        {EVec3(std::nanf(""), 5.0f, 0.0f), false, -1.0f},
        {EVec3(35.5f, 12.5f, -1000.0f), false, -1.0f},  // the ground above the ray's start
    };
    for (const auto& c : cases) {
        float h = -1.0f;
        EXPECT_EQ(m_level.FindOuterLotIntersectionDown(c.p, 1000.0f, h, nullptr), c.hit) << c.p.x << " " << c.p.y;
        EXPECT_EQ(h, c.height) << c.p.x << " " << c.p.y;
    }
    cFixedWorld::DestroyTheWorld();
    float h = 0.0f;
    EXPECT_FALSE(m_level.FindOuterLotIntersectionDown(EVec3(5.0f, 5.0f, 0.0f), 1000.0f, h, nullptr)) << "no world";
}

TEST_F(ERLevelGroundTest, ACacheAnswersForTheSameXAndYUntilInvalidated)
{
    m_level.SetOuterLotGround(10, 10, 11, 11, 1.5f, 0x4000);
    RaycastLastHit cache;
    float h = 0.0f;
    ASSERT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(10.5f, 10.5f, 0.0f), 1000.0f, h, &cache));
    EXPECT_EQ(cache.polyFlags, 0x4000u);
    EXPECT_EQ(m_level.CountOuterLotCasts(), 1);

    m_level.SetOuterLotGround(10, 10, 11, 11, 3.0f, 0);
    h = 0.0f;
    EXPECT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(10.5f, 10.5f, 7.0f), 1000.0f, h, &cache));
    EXPECT_EQ(h, 1.5f) << "answered by the cache, any height";
    EXPECT_EQ(m_level.CountOuterLotCasts(), 1);

    EXPECT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(10.25f, 10.5f, 0.0f), 1000.0f, h, &cache));
    EXPECT_EQ(h, 3.0f);
    EXPECT_EQ(cache.polyFlags, 0u);
    EXPECT_EQ(m_level.CountOuterLotCasts(), 2);

    EXPECT_FALSE(m_level.FindOuterLotIntersectionDown(EVec3(-3.0f, 10.5f, 0.0f), 1000.0f, h, &cache));
    EXPECT_FALSE(m_level.FindOuterLotIntersectionDown(EVec3(-3.0f, 10.5f, 0.0f), 1000.0f, h, &cache))
        << "a miss leaves nothing to answer from";
    EXPECT_EQ(m_level.CountOuterLotCasts(), 4);

    ASSERT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(10.5f, 10.5f, 0.0f), 1000.0f, h, &cache));
    EXPECT_EQ(m_level.CountOuterLotCasts(), 5);
    cache.Invalidate();
    EXPECT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(10.5f, 10.5f, 0.0f), 1000.0f, h, &cache));
    EXPECT_EQ(m_level.CountOuterLotCasts(), 6) << "an invalidated hit casts again";
    RaycastLastHit fresh;
    EXPECT_TRUE(m_level.FindOuterLotIntersectionDown(EVec3(0.0f, 0.0f, 0.0f), 1000.0f, h, &fresh));
    EXPECT_EQ(m_level.CountOuterLotCasts(), 7) << "a fresh record answers nothing";
}

TEST(ERLevelInstancesTest, AnInstanceLeavesItsLevelWhenEitherGoesFirst)
{
    auto level = std::make_unique<ERLevel>();
    auto kept = std::make_unique<EInstance>();
    auto gone = std::make_unique<EInstance>();
    auto other = std::make_unique<EInstance>();
    level->InsertInstance(kept.get());
    level->InsertInstance(gone.get());
    level->InsertInstance(other.get());
    EXPECT_EQ(gone->GetLevel(), level.get());
    level->RemoveInstance(other.get());
    EXPECT_EQ(other->GetLevel(), nullptr);
    gone.reset();
    ASSERT_EQ(level->GetNumInstances(), 1);
    EXPECT_EQ(level->GetInstance(0), kept.get());
    level.reset();
    EXPECT_EQ(kept->GetLevel(), nullptr);
}

}  // namespace
