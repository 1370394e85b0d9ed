// The level's rays onto the outer lot's ground: meshes built per test,
// searched in order with the last one hit deciding, the caller's cache
// answering again at its x and y and naming the mesh to try first; and the
// instances it holds, each leaving it when deleted and left without it when
// the level goes first.
#include "target/game/level/ERLevel.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/level/GroundMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

const EVec3 kDown(0.0f, 0.0f, -1.0f);

// The ray searches go through the current house, so the fixture owns a house and tests the level
// inside it.
class ERLevelGroundTest : public ::testing::Test {
protected:
    void SetUp() override { GetULMGlobals()->_pCurHouse = &m_house; }
    // Runs before m_house is destroyed, so the global never points at a dead house.
    void TearDown() override { GetULMGlobals()->_pCurHouse = nullptr; }
    ERLevel& Level() { return *m_house.GetRLevel(); }
    // Every search starts from an instance in the level.
    void AddSky()
    {
        m_sky = std::make_unique<EInstance>();
        Level().InsertInstance(m_sky.get());
        // Counting the instance as sky keeps it out of the instance search, so that hits come from
        // the collision meshes.
        Level().m_numSkySubModels = 1;
        Level().m_numouterlotinstances = Level().GetNumInstances();
    }
    // Ground above zFrom can still be hit: from 0 a tile at 2.5 is found, while from -1001 ground
    // at 1.5 is missed.
    bool Down(float x, float y, float& z, RaycastLastHit* cache, float zFrom = 0.0f)
    {
        return Level().FindOuterLotIntersectionDown(EVec3(x, y, zFrom), 1000.0f, z, cache);
    }

    EHouse m_house;
    // Declared after the house and so destroyed first, which lets the instance leave a level that
    // still exists.
    std::unique_ptr<EInstance> m_sky;
};

TEST_F(ERLevelGroundTest, EachTileKeepsItsHeightAndFlagsAcrossRunsAndCells)
{
    AddSky();
    // A flat base of 20 by 12 tiles; the Set calls below overwrite parts of it.
    GroundGrid grid(20, 12, {0.0f, 0x10});
    grid.Set(9, 3, 10, 4, {2.5f, 0x10});     // a step in a row's run
    grid.Set(5, 5, 7, 7, {0.0f, 0x0});       // a pond of flat tiles
    grid.Set(16, 8, 20, 12, {-1.0f, 0x30});  // a cell the grid's edge cuts
    AddCollisionMesh(Level(), MakeGroundMesh(grid));
    // The probes sit on both sides of each edge. The pond is as high as the ground around it, so
    // only the flags tell them apart: 5.25 gives 0x0 and 7.25 gives 0x10. The last two lie past
    // the grid and must miss.
    const struct {
        float x, y;
        bool hit;
        float z;
        uint32_t flags;
    } cases[] = {
        {9.5f, 3.5f, true, 2.5f, 0x10},  {9.5f, 4.5f, true, 0.0f, 0x10}, {8.9f, 3.5f, true, 0.0f, 0x10},
        {5.25f, 6.75f, true, 0.0f, 0x0}, {7.25f, 6.75f, true, 0.0f, 0x10}, {4.9f, 5.1f, true, 0.0f, 0x10},
        {18.0f, 11.5f, true, -1.0f, 0x30}, {0.0f, 0.0f, true, 0.0f, 0x10}, {20.5f, 3.0f, false, 0.0f, 0},
        {3.0f, 12.5f, false, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A new cache for each case, so no earlier spot or mesh can answer.
        RaycastLastHit cache;
        float z = 99.0f;
        ASSERT_EQ(Down(c.x, c.y, z, &cache), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(cache.polyFlags, c.flags);
        EXPECT_EQ(cache.lastPos, EVec3(c.x, c.y, c.z));
    }
}

TEST_F(ERLevelGroundTest, TheLastMeshSearchedDecidesUnlessTheCachedOneHitsFirst)
{
    AddSky();
    // The meshes overlap only below 8 in x and y, so a probe at 12.5 can hit just the first one.
    AddCollisionMesh(Level(), MakeGroundMesh(GroundGrid(16, 16, {3.0f, 0x10})));
    AddCollisionMesh(Level(), MakeGroundMesh(GroundGrid(8, 8, {1.0f, 0x20})));
    RaycastLastHit cache;
    float z = 0.0f;
    ASSERT_TRUE(Down(4.5f, 4.5f, z, &cache));
    EXPECT_EQ(z, 1.0f) << "the lower mesh, searched last";
    EXPECT_EQ(cache.iCollision, 1);
    EXPECT_EQ(cache.polyFlags, 0x20u);

    ASSERT_TRUE(Down(12.5f, 12.5f, z, &cache));
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(cache.iCollision, 0);
    // The hit at 12.5 left mesh 0 in the cache. It is tried first, hits at 3.0 and ends the
    // search, although a search in order would give 1.0 here.
    ASSERT_TRUE(Down(4.5f, 5.5f, z, &cache));
    EXPECT_EQ(z, 3.0f) << "the mesh hit last is tried first";

    // A cache filled over another lot's meshes starts afresh.
    cache.rModelId = 0x1234;
    ASSERT_TRUE(Down(4.5f, 6.5f, z, &cache));
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(cache.rModelId, 0x6A0Du);

    EVec3 hit;
    float distance = 0.0f;
    ASSERT_TRUE(Level().FindOuterLotInteresection(EVec3(2.0f, 3.0f, 10.0f), kDown, hit, distance, nullptr));
    EXPECT_EQ(hit, EVec3(2.0f, 3.0f, 1.0f));
    // From a height of 10 down to the ground at 1 is 9.
    EXPECT_EQ(distance, 9.0f) << "in the lot's units, not the mesh's";
}

TEST_F(ERLevelGroundTest, ACacheAnswersItsSpotAgainAMissAsWellAsAHit)
{
    AddSky();
    AddCollisionMesh(Level(), MakeGroundMesh(GroundGrid(8, 8, {1.5f, 0x10})));
    RaycastLastHit cache;
    float z = 0.0f;
    ASSERT_TRUE(Down(2.5f, 2.5f, z, &cache));
    // The counter rises only when a ray is really cast, which tells a cached answer from a new
    // one.
    EXPECT_EQ(Level().CountOuterLotCasts(), 1);
    // Cleared so that the 1.5 below must come from the cache.
    z = 0.0f;
    EXPECT_TRUE(Down(2.5f, 2.5f, z, &cache, -50.0f)) << "any height";
    EXPECT_EQ(z, 1.5f);
    EXPECT_EQ(Level().CountOuterLotCasts(), 1);
    // A quarter of a tile in x is already another spot and costs a cast.
    EXPECT_TRUE(Down(2.25f, 2.5f, z, &cache));
    EXPECT_EQ(Level().CountOuterLotCasts(), 2);

    // From below the ground the ray misses; the miss is kept for (0, 0).
    EXPECT_FALSE(Down(0.0f, 0.0f, z, &cache, -1001.0f));
    EXPECT_EQ(Level().CountOuterLotCasts(), 3);
    z = 7.0f;
    EXPECT_FALSE(Down(0.0f, 0.0f, z, &cache));
    // A miss answered from the cache leaves the caller's height alone.
    EXPECT_EQ(z, 7.0f);
    EXPECT_EQ(Level().CountOuterLotCasts(), 3);

    cache.Reset();
    // The reset drops the stored miss, so the same spot is cast again and now hits.
    EXPECT_TRUE(Down(0.0f, 0.0f, z, &cache));
    EXPECT_EQ(Level().CountOuterLotCasts(), 4);
    // A record reset and then invalidated holds no hit at the origin.
    cache.Reset();
    cache.Invalidate();
    EXPECT_FALSE(Down(0.0f, 0.0f, z, &cache));
    EXPECT_EQ(Level().CountOuterLotCasts(), 4);
}

TEST_F(ERLevelGroundTest, WithoutCollisionMeshesTheInstancesPastTheSkyAreSearched)
{
    float z = 0.0f;
    EXPECT_FALSE(Down(2.5f, 2.5f, z, nullptr)) << "no instance";

    LotGround sky(8, 8, {10.0f, 0});
    sky.Install(Level());
    LotGround reflection(8, 8, {5.0f, 0});
    reflection.Install(Level());
    // With one sky and one reflection counted, the search begins at index 2, past both grounds
    // installed so far.
    Level().m_numSkySubModels = 1;
    Level().m_numReflectionSubModels = 1;
    EXPECT_FALSE(Down(2.5f, 2.5f, z, nullptr)) << "nothing past the sky and the reflections";
    RaycastLastHit cache;
    EXPECT_FALSE(Down(2.5f, 2.5f, z, &cache)) << "no mesh to fill the cache from";

    LotGround ground(8, 8, {2.0f, 0x10});
    ground.Install(Level());
    ASSERT_TRUE(Down(3.5f, 2.5f, z, &cache)) << "the miss above stays answered at its spot";
    EXPECT_EQ(z, 2.0f);
    // The cache names the instance by its index in the whole array, not by its place after the
    // sky.
    EXPECT_EQ(cache.iCollision, 2);

    GetULMGlobals()->_pCurHouse = nullptr;
    EXPECT_FALSE(Down(4.5f, 2.5f, z, nullptr)) << "no current house";
}

TEST_F(ERLevelGroundTest, ASubModelIdPastTheModelHitsNothing)
{
    AddSky();
    EIStaticSubModel* const mesh = MakeGroundMesh(GroundGrid(8, 8, {0.0f, 0x10}));
    // The id now lies past the model's sub-models, so there is no geometry to test against.
    mesh->m_subModelId = 1;
    AddCollisionMesh(Level(), mesh);
    RaycastLastHit cache;
    float z = 0.0f;
    EXPECT_FALSE(Down(2.5f, 2.5f, z, &cache));
    EVec3 hit;
    float distance = 0.0f;
    EXPECT_FALSE(Level().RaycastIntersectionStaticSubModel(mesh, EVec3(2.5f, 2.5f, 5.0f), kDown, hit, distance, true,
                                                           nullptr));
    // A miss overwrites the distance with FLT_MAX, so a caller comparing distances never takes it
    // for a near hit.
    EXPECT_EQ(distance, FLT_MAX);
}

// Covers three ways out of a level: removal by call, deletion of the instance, and deletion of the
// level.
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
    // Deleted while still listed, so the instance itself must leave the array, or slot 1 would
    // dangle.
    gone.reset();
    ASSERT_EQ(level->GetNumInstances(), 1);
    EXPECT_EQ(level->GetInstance(0), kept.get());
    level.reset();
    EXPECT_EQ(kept->GetLevel(), nullptr);
}

}  // namespace
