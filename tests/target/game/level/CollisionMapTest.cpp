// Movement collision on a 12 x 12 grid with walkable ground under all of
// it but a pond: walls plain and door-like, the border, diagonals, tiles
// that are not routable, and whether a spot is good to stand on. Movement
// positions put the grid's y first and its x second.
#include "target/game/level/CollisionMap.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "tests/target/game/level/GroundMesh.h"
#include "tools/DemoLevel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kRadius = 0.24f;
// A polygon flag of the ground, compared with a hit's polyFlags. The 0x10 passed to SetFlag is a
// tile flag that marks a tile not routable; the two only share a value.
constexpr uint16_t kWalkable = 0x10;

// Each test gets a new world and ground. The house is a member of the fixture, so TearDown clears
// the global pointer to it before it is destroyed. CollisionMap keeps static state such as
// m_lastHit, which is why SetUp resets it.
class CollisionMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(cFixedWorld::CreateTheWorld(), nullptr);
        ASSERT_TRUE(World().SetSize(12, 12, false));
        // World x runs along the grid's y.
        m_ground.Install(*m_house.GetRLevel());
        GetULMGlobals()->_pCurHouse = &m_house;
        CollisionMap::ResetCollisionMap();
    }
    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        cFixedWorld::DestroyTheWorld();
    }
    static cFixedWorld& World() { return *cFixedWorld::GetTheWorld(); }
    // Starts from the tile's present walls, so segments added earlier stay. A second call for the
    // same segment serves to change its style, as the door test does.
    static void Wall(int32_t x, int32_t y, int32_t segment, int32_t style)
    {
        TileWalls w = World().GetWall(CTilePt(x, y, 0));
        w.AddWall(segment);
        w.SetStyle(style, segment);
        World().SetWall(CTilePt(x, y, 0), w);
    }
    // Grid tile (x, y) not routable, with a pond in world cell (y, x) below.
    void NotRoutable(int32_t x, int32_t y, bool pond)
    {
        World().SetFlag(x, y, 0, 0x10, true);
        // World x is the grid's y, so the cell is given with its axes swapped: grid (6, 5) becomes
        // world x 5 to 6, y 6 to 7. The pond has the same height as the ground around it and
        // differs only in lacking kWalkable.
        if (pond) m_ground.Set(*m_house.GetRLevel(), y, x, y + 1, x + 1, 0.0f, 0);
    }
    // Passes no cached start hit. A test that needs one calls DoesCollideEnvironment itself.
    static bool Move(const EVec2& from, const EVec2& to, bool sliding, bool ignore, bool subTiles, EVec2& result)
    {
        return CollisionMap::DoesCollideEnvironment(from, to, kRadius, sliding, ignore, subTiles, result, nullptr);
    }

    EHouse m_house;
    LotGround m_ground{12, 12, {0.0f, kWalkable}};
};

TEST_F(CollisionMapTest, AMoveThatGoesNowhereReportsNothingAndLeavesTheResult)
{
    // The wall lies on movement y = 5, right under the circle's centre, so overlapping a wall is
    // not enough to report a hit when nothing moves. The -7 values show that result is not
    // written.
    Wall(5, 5, kTopLeft, kNormalStyle);
    EVec2 result(-7.0f, -7.0f);
    EXPECT_FALSE(Move(EVec2(5.5f, 5.0f), EVec2(5.5f, 5.0f), true, false, false, result));
    EXPECT_EQ(result, EVec2(-7.0f, -7.0f));
}

TEST_F(CollisionMapTest, APlainWallStopsAtTheContactOrSlidesADoorLikeOneLetsThrough)
{
    Wall(5, 5, kTopLeft, kNormalStyle);  // between grid x 4 and 5
    EVec2 result(0.0f, 0.0f);
    ASSERT_TRUE(Move(EVec2(5.5f, 4.5f), EVec2(5.5f, 5.5f), false, false, false, result));
    EXPECT_FLOAT_EQ(result.x, 5.5f);
    EXPECT_NEAR(result.y, 5.0f - kRadius, 1e-5f);

    // Sliding keeps the move along the wall and pushes the rest back out.
    ASSERT_TRUE(Move(EVec2(5.2f, 4.5f), EVec2(5.8f, 5.5f), true, false, false, result));
    EXPECT_FLOAT_EQ(result.x, 5.8f);
    // Contact comes at 4.76, after 0.26 of the unit move in y. The remaining 0.74 is pushed back
    // 1.01 times over, giving 5.5 - 0.7474 = 4.7526, slightly clear of the contact point.
    EXPECT_NEAR(result.y, 5.5f - 1.01f * (1.0f - 0.26f), 1e-5f);

    // The same wall read from the far side.
    ASSERT_TRUE(Move(EVec2(5.5f, 5.5f), EVec2(5.5f, 4.5f), false, false, false, result));
    EXPECT_NEAR(result.y, 5.0f + kRadius, 1e-5f);

    // The segment stays and only its style changes, so the style alone decides whether the circle
    // passes.
    Wall(5, 5, kTopLeft, kDoorStyle);
    EXPECT_FALSE(Move(EVec2(5.5f, 4.5f), EVec2(5.5f, 5.5f), false, false, false, result));
    Wall(5, 5, kTopLeft, kGateStyle1);
    EXPECT_FALSE(Move(EVec2(5.5f, 5.5f), EVec2(5.5f, 4.5f), false, false, false, result));
}

TEST_F(CollisionMapTest, AMoveAlongAWallIsNeverStoppedByIt)
{
    // The three segments form a wall on y = 5 from movement x 4 to 7, so a path from 4.5 to 6.5
    // passes the joints at 5 and 6. At 5.245 the centre is 0.245 from the wall, just over the
    // radius; at 5.2 it is under it.
    for (int32_t y = 4; y <= 6; ++y) Wall(5, y, kTopLeft, kNormalStyle);
    EVec2 result(0.0f, 0.0f);
    // Past two joints of the wall, just clear of their posts, on either side.
    EXPECT_FALSE(Move(EVec2(4.5f, 5.245f), EVec2(6.5f, 5.245f), true, false, false, result));
    EXPECT_FALSE(Move(EVec2(6.5f, 4.755f), EVec2(4.5f, 4.755f), true, false, false, result));
    // The same path a little closer runs into the posts.
    EXPECT_TRUE(Move(EVec2(4.5f, 5.2f), EVec2(6.5f, 5.2f), true, false, false, result));
}

TEST_F(CollisionMapTest, IgnoringWallsStillStopsAtTheBorderButNotAtDiagonals)
{
    EVec2 result(0.0f, 0.0f);
    ASSERT_TRUE(Move(EVec2(5.5f, 1.5f), EVec2(5.5f, 0.5f), false, true, false, result));
    EXPECT_NEAR(result.y, 1.0f + kRadius, 1e-5f);
    ASSERT_TRUE(Move(EVec2(10.5f, 5.5f), EVec2(11.5f, 5.5f), false, true, false, result));
    EXPECT_NEAR(result.x, 11.0f - kRadius, 1e-5f);

    // Makes sure the tile is routable, so that only the diagonal can stop the first move.
    World().SetFlag(5, 5, 0, 0x10, false);
    TileWalls w;
    w.AddWall(kHorizDiag);
    World().SetWall(CTilePt(5, 5, 0), w);
    EXPECT_TRUE(Move(EVec2(5.2f, 5.2f), EVec2(5.8f, 5.8f), false, false, false, result));
    EXPECT_FALSE(Move(EVec2(5.2f, 5.2f), EVec2(5.8f, 5.8f), false, true, false, result));
}

// Half a cell is 0.5 wide and the radius 0.24, so a component has just a narrow band that is clear
// of both lines, such as 5.24 to 5.26 or 5.74 to 5.76. A radius above 0.25 would leave no such
// place.
TEST_F(CollisionMapTest, AfterADiagonalHitTheResultKeepsTheRadiusClearOfTheCellsLines)
{
    struct Case {
        int32_t segment;
        EVec2 from, to;
    };
    const Case cases[] = {
        {kHorizDiag, EVec2(5.2f, 5.2f), EVec2(5.8f, 5.8f)},
        {kHorizDiag, EVec2(5.9f, 5.7f), EVec2(5.3f, 5.1f)},
        {kVertDiag, EVec2(5.8f, 5.2f), EVec2(5.2f, 5.8f)},
        {kVertDiag, EVec2(5.3f, 5.9f), EVec2(5.6f, 5.35f)},
    };
    for (const Case& c : cases) {
        for (const bool sliding : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.segment << " from " << c.from.x << "," << c.from.y
                                            << (sliding ? " sliding" : ""));
            // Built from an empty TileWalls, not with Wall(), so the diagonal of the case before
            // is replaced instead of joined by a second one.
            TileWalls w;
            w.AddWall(c.segment);
            World().SetWall(CTilePt(5, 5, 0), w);
            EVec2 result(0.0f, 0.0f);
            ASSERT_TRUE(Move(c.from, c.to, sliding, false, false, result));
            for (const float v : {result.x, result.y}) {
                const float f = std::floor(v);
                for (const float line : {f, f + 0.5f, f + 1.0f}) EXPECT_GE(std::fabs(v - line), kRadius - 1e-5f) << v;
            }
        }
    }
}

TEST_F(CollisionMapTest, ANotRoutableTileBlocksUnlessWalkableGroundLiesBelowUnderPlayerControl)
{
    // The tile is closed but its ground stays walkable. With subTiles set the ground decides and
    // the move passes; without it the tile's edge at y = 6 stops the circle at 5.76.
    NotRoutable(6, 5, false);
    EVec2 result(0.0f, 0.0f);
    EXPECT_FALSE(Move(EVec2(5.5f, 5.5f), EVec2(5.5f, 6.3f), false, false, true, result));
    ASSERT_TRUE(Move(EVec2(5.5f, 5.5f), EVec2(5.5f, 6.3f), false, false, false, result));
    EXPECT_NEAR(result.y, 6.0f - kRadius, 1e-5f);
}

TEST_F(CollisionMapTest, ASubTileCollisionWithoutACachedStartHitReturnsTheStart)
{
    NotRoutable(6, 5, true);
    EVec2 result(0.0f, 0.0f);
    ASSERT_TRUE(Move(EVec2(5.5f, 5.5f), EVec2(5.5f, 6.3f), true, false, true, result));
    // Even with sliding on, no part of the move is kept: the result is exactly the start.
    EXPECT_EQ(result, EVec2(5.5f, 5.5f));
    EXPECT_FALSE(CollisionMap::m_lastHit.bReallyHit && (CollisionMap::m_lastHit.polyFlags & kWalkable));
}

// Same pond as in the test before, but here the ray cast down at the start supplies the hit, so
// the result can advance towards the edge.
TEST_F(CollisionMapTest, ASubTileCollisionFromACachedStartHitStopsATenthShortOfThePondsEdge)
{
    NotRoutable(6, 5, true);  // pond under world (5, 6)
    RaycastLastHit startHit;
    float z = 0.0f;
    // Above the diagonal of its tile, the start's triangle shares an edge
    // with the pond's, along world y = 6.
    const EVec2 start(5.7f, 5.5f);
    ASSERT_TRUE(m_house.GetRLevel()->FindOuterLotIntersectionDown(EVec3(start.x, start.y, 0.0f), 1000.0f, z,
                                                                   &startHit));
    EVec2 result(0.0f, 0.0f);
    ASSERT_TRUE(CollisionMap::DoesCollideEnvironment(start, EVec2(5.7f, 6.3f), kRadius, true, false, true, result,
                                                     &startHit));
    EXPECT_NEAR(result.x, 5.7f, 1e-5f);
    // The edge is 0.5 ahead and nine tenths of that is kept, giving 5.95. The radius plays no
    // part; a stop at the tile's edge would have given 5.76.
    EXPECT_NEAR(result.y, 5.5f + 0.9f * 0.5f, 1e-5f);
}

// Lot 1's ground and its pond's bank, not routable, as the demo level
// gives them.
TEST_F(CollisionMapTest, OnLotOneAPersonUnderControlStepsOntoThePondsBankButNotIntoThePond)
{
    // The 12 x 12 grid from SetUp is too small for positions up to 43.5.
    ASSERT_TRUE(World().SetSize(48, 48, false));
    LotGround lot(0, 0);
    lot.m_grid = DemoGroundGrid();
    lot.Install(*m_house.GetRLevel());
    const demo_level::WorldRect bank = demo_level::kPondBank;
    // The bank's rectangle is in world order, while SetFlag takes the grid's x first, hence wy
    // before wx.
    for (int32_t wx = bank.x0; wx < bank.x1; ++wx)
        for (int32_t wy = bank.y0; wy < bank.y1; ++wy) World().SetFlag(wy, wx, 0, 0x10, true);

    EVec2 result(0.0f, 0.0f);
    EXPECT_FALSE(Move(EVec2(13.5f, 43.5f), EVec2(14.5f, 43.5f), true, false, true, result));
    EXPECT_TRUE(Move(EVec2(13.5f, 43.5f), EVec2(14.5f, 43.5f), true, false, false, result)) << "a route stops there";
    ASSERT_TRUE(Move(EVec2(14.5f, 43.5f), EVec2(15.3f, 43.5f), true, false, true, result));
    EXPECT_EQ(result, EVec2(14.5f, 43.5f));
    // IsLocationGood takes the grid's x first, unlike the moves above: this is the spot on the
    // bank that the first move reached as (14.5, 43.5).
    EXPECT_TRUE(CollisionMap::IsLocationGood(EVec2(43.5f, 14.5f), false, true));
    EXPECT_FALSE(CollisionMap::IsLocationGood(EVec2(43.5f, 17.5f), false, true));
}

TEST_F(CollisionMapTest, ASpotIsGoodInsideTheGridOnRoutableTilesOrOverWalkableGround)
{
    NotRoutable(6, 5, true);  // pond under world (5, 6)
    NotRoutable(8, 3, false);
    struct Case {
        EVec2 p;
        bool ignore, subTiles, good;
    };
    // Ignoring walls lifts the tile check, so the closed tile over the pond passes, but not the
    // bounds: 12.0 is already outside tiles 0 to 11. Grid (8, 3) is closed over walkable ground,
    // so it is good only with subTiles.
    const Case cases[] = {
        {EVec2(-0.5f, 3.0f), true, true, true},  // truncates into the grid
        {EVec2(12.0f, 3.0f), true, true, false},
        {EVec2(3.0f, 200.0f), true, true, false},
        {EVec2(6.5f, 5.5f), true, false, true},
        {EVec2(4.5f, 4.5f), false, false, true},
        {EVec2(8.5f, 3.5f), false, false, false},
        {EVec2(8.5f, 3.5f), false, true, true},
        // The ground is read in world order: below grid (6.5, 5.5) is the pond.
        {EVec2(6.5f, 5.5f), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " ignore " << c.ignore << " sub " << c.subTiles);
        EXPECT_EQ(CollisionMap::IsLocationGood(c.p, c.ignore, c.subTiles), c.good);
    }
}

TEST(CollisionMapDiagonal, EachComponentIsPushedClearOfBordersAndMiddleLines)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {3.1f, 3.24f}, {3.9f, 3.76f}, {3.6f, 3.74f}, {3.4f, 3.26f}, {3.25f, 3.25f}, {3.75f, 3.75f},
    };
    for (const Case& c : cases) {
        // 7.25 is already clear of both of its lines, so y has to come back untouched while x is
        // pushed.
        EVec2 p(c.in, 7.25f);
        CollisionMap::HandleDiagonalCollision(p, kRadius);
        EXPECT_NEAR(p.x, c.out, 1e-5f) << c.in;
        EXPECT_FLOAT_EQ(p.y, 7.25f);
    }
}
}  // namespace
