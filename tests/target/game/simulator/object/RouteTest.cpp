// Routes: goals made from a routing slot and why none could be made, the
// goals kept in large rooms, the object rectangles of a search, the search
// itself, and a two-room lot crossed through its door.
#include "tests/target/game/simulator/object/PortalWorld.h"

#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(RouteBlockersTest, TheFirstReasonThatAppliesDecidesAndOffWorldNeverDoes)
{
    struct Row {
        bool chairOnly;
        std::vector<int32_t> codes;
        bool chairOccupied;
        int32_t expected;
    };
    // The order of the codes does not matter: {1, 4, 3} names the person although 4 stands in the
    // middle. An occupied chair outranks a person, a person outranks an occupied tile, and a wall
    // outranks the chair-only reason. Codes 5 and 7 alone leave the result at 0.
    const Row rows[] = {
        {false, {}, false, 0},
        {false, {0, 0}, false, 0},
        {true, {0}, false, XRoute::kChairOnly},
        {true, {2}, false, XRoute::kWallInTheWay},
        {false, {3, 1}, false, XRoute::kTileOccupied},
        {false, {1, 4, 3}, false, XRoute::kTileOccupiedByPerson},
        {false, {4, 5, 6}, true, XRoute::kChairOccupied},
        {false, {5, 7}, false, 0},
    };
    for (const Row& row : rows) {
        RouteBlockers b(row.chairOnly);
        b.fChairOccupied = row.chairOccupied;
        for (int32_t code : row.codes) b.ProcessTile(code);
        EXPECT_EQ(b.ComputeRouteResult(), row.expected) << row.codes.size() << " codes, chair only " << row.chairOnly;
    }
}

TEST(XRouteContainerTest, RoutesAreSavedAsACountOfEmptyRecords)
{
    std::vector<XRoute> routes(2);
    // A result other than the default is set so that the reading half can show it was not saved.
    routes[0].SetResult(5);
    std::vector<uint8_t> bytes(64, 0);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    DoContainerStream(routes, static_cast<XRoute*>(nullptr), &w, 130);
    // A marker written right after the container shows where its data ends. The count takes 4
    // bytes and this integer 4 more, hence position 8, and reading 77 back shows that both
    // directions agree on the size.
    int32_t after = 77;
    w.ReconInt(&after, 1);
    EXPECT_EQ(w.GetPosition(), 8) << "the count, then the next field";

    // The list starts longer than what was saved, so reading must also shrink it from 5 to 2.
    std::vector<XRoute> back(5);
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    DoContainerStream(back, static_cast<XRoute*>(nullptr), &r, 130);
    int32_t next = 0;
    r.ReconInt(&next, 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].GetResult(), 0) << "a route comes back as a new one";
    EXPECT_EQ(next, 77);
}

class RouteTest : public PortalWorld {
protected:
    void SetUp() override
    {
        PortalWorld::SetUp();
        Lot(16);
        // Goals in a large room are drawn at random, so the seed is fixed to make each run draw
        // the same ones.
        ResetSRandSeedForTest();
        XRoute::ResetForTest();
    }
    void TearDown() override
    {
        // Route state is static and would outlast the test, so it is dropped before the world it
        // was built from is taken down.
        XRoute::ResetForTest();
        PortalWorld::TearDown();
    }

    // An open lot of side n: one outdoor room (0), rooms computed.
    void Lot(int32_t n)
    {
        // A test may call this again with another size, so the old rooms are thrown away before
        // the grid changes. ComputeRooms comes last, when both the grid and the manager exist.
        RoomManager::ResetForTest();
        GetFixedWorld()->SetSize(n, n, false);
        RoomManager::CreateInstance();
        ComputeRooms();
    }
    cXPerson* Router(int x, int y)
    {
        cXObject* const p = PlacedAt(kPersonType, x, y);
        return p->GetPerson();
    }
    // A slot in front (direction 0) of its object, standing only.
    static RoutingSlot Front(int32_t minD, int32_t maxD, int32_t optD)
    {
        RoutingSlot s;
        s.AllowDirection(0);
        s.SetDistances(minD, maxD, optD);
        // Multiplier 0 is the one for standing. The one for chairs, index 1, is not set here,
        // which is why this slot yields standing goals only.
        s.SetMultiplier(0, 1);
        return s;
    }
    static std::vector<FTilePt> GoalPoints(XRoute& route)
    {
        std::vector<FTilePt> out;
        for (int32_t i = 0; i < route.CountGoals(); ++i) out.push_back(route.GetNthGoal(i)->loc);
        return out;
    }
};

TEST_F(RouteTest, ImpossibleSlotDistancesGiveNoGoalsAndLeaveTheResult)
{
    cXPerson* const router = Router(3, 3);
    cXObject* const dest = PlacedAt(kPlain, 8, 8);
    struct Row {
        int32_t minD, maxD, optD;
    };
    // Each row breaks one limit: a distance of 513 is too far, as minimum or as maximum, a slot of
    // all zeros has no reach, a minimum may not exceed the maximum, the optimum must lie between
    // the two (48 is beyond 32), and no distance may be negative.
    const Row rows[] = {{513, 520, 515}, {0, 0, 0}, {32, 16, 16}, {16, 32, 48}, {-1, 32, 16}, {0, 513, 16}};
    for (const Row& row : rows) {
        const RoutingSlot slot = Front(row.minD, row.maxD, row.optD);
        XRoute route(router, dest, &slot);
        // A value planted beforehand shows that BuildGoalList gives up before it touches the
        // result.
        route.SetResult(42);
        route.BuildGoalList();
        EXPECT_EQ(route.CountGoals(), 0) << row.minD << " " << row.maxD << " " << row.optD;
        EXPECT_EQ(route.GetResult(), 42) << row.minD << " " << row.maxD << " " << row.optD;
    }
    const RoutingSlot fine = Front(16, 32, 16);
    XRoute route(router, dest, &fine);
    route.BuildGoalList();
    EXPECT_GT(route.CountGoals(), 0) << "the same object with a possible slot has goals";
}

TEST_F(RouteTest, FrontGoalsAreScoredByDistanceWallsAndTheStartPoint)
{
    cXPerson* const router = Router(8, 6);
    cXObject* const dest = PlacedAt(kPlain, 8, 8);
    RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    route.BuildGoalList();
    // One tile in front: the only candidate within 16 units.
    ASSERT_EQ(route.CountGoals(), 1);
    const RouteGoal* const g = route.GetNthGoal(0);
    EXPECT_EQ(g->loc, Centre(8, 7));
    EXPECT_EQ(g->score, 100 + 10 + 25) << "optimal distance, stand bonus, no wall near";
    EXPECT_EQ(g->chairID, 0);
    // The flag is a bit for each direction, so direction 0 gives 1.
    EXPECT_EQ(g->entryDirFlag, 1);

    // A wall on the object's front side closes that direction.
    AddWalls(8, 8, kTopRight);
    XRoute walled(router, dest, &slot);
    walled.BuildGoalList();
    EXPECT_EQ(walled.CountGoals(), 0);
    EXPECT_EQ(walled.GetResult(), XRoute::kWallInTheWay);
}

TEST_F(RouteTest, AGoalOnTopOfItsObjectInAnotherRoomIsAWallInTheWay)
{
    WallSquare(7, 7, 9, 9);
    ComputeRooms();
    cXPerson* const router = Router(3, 3);
    cXObject* const rug = PlacedAt(kPlain, 8, 8);
    RoutingSlot onTop;
    // On top of the object the only candidate is the object's own tile. For the rug that tile is
    // in the walled room while the router stands outdoors, so the room decides before the question
    // of who occupies it.
    onTop.SetIsOnTopOfObject();
    XRoute route(router, rug, &onTop);
    route.BuildGoalList();
    EXPECT_EQ(route.CountGoals(), 0);
    EXPECT_EQ(route.GetResult(), XRoute::kWallInTheWay);

    cXObject* const outside = PlacedAt(kPlain, 5, 3);
    XRoute open(router, outside, &onTop);
    open.BuildGoalList();
    EXPECT_EQ(open.GetResult(), XRoute::kTileOccupied) << "in the router's room the object itself stands there";
    EXPECT_EQ(open.GetBlockingObjectID(), outside->GetID());
}

TEST_F(RouteTest, APersonOnTheOnlyCandidateTileGives13AndNamesTheBlocker)
{
    cXPerson* const router = Router(3, 3);
    cXObject* const dest = PlacedAt(kPlain, 8, 8);
    cXPerson* const other = Router(8, 7);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    route.BuildGoalList();
    EXPECT_EQ(route.CountGoals(), 0);
    EXPECT_EQ(route.GetResult(), XRoute::kTileOccupiedByPerson);
    EXPECT_EQ(route.GetBlockingObjectID(), other->GetID());

    XRoute ignoring(router, dest, &slot);
    // The person has to be named before BuildGoalList, because occupied candidates are dropped
    // while the list is being made.
    ignoring.SetPersonToIgnore(other);
    ignoring.BuildGoalList();
    EXPECT_EQ(ignoring.CountGoals(), 1) << "the person the route ignores is no obstacle";
}

TEST_F(RouteTest, ASlotForChairsOnlyWithNoneFreeGives10)
{
    cXPerson* const router = Router(3, 3);
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingSlot seat;
    seat.AllowDirection(0);
    seat.SetDistances(16, 32, 16);
    // Only the chair multiplier is set, so free floor is no goal, and without a chair the reason
    // is the slot itself and not a blocked tile.
    seat.SetMultiplier(1, 1);
    XRoute route(router, table, &seat);
    route.BuildGoalList();
    EXPECT_EQ(route.CountGoals(), 0);
    EXPECT_EQ(route.GetResult(), XRoute::kChairOnly);

    // A chair two tiles in front, facing the table, entered from its front,
    // with a seat.
    TestObject* const chair = Make<TestObject>(kChairType);
    chair->AddObjectSlot();
    chair->SetData(42, 0x3);
    chair->SetData(4, 0x1);
    // Field 1 is the facing: 4 points toward higher y, from the chair on (8, 6) to the table on
    // (8, 8). The two are 32 units apart, just within the slot's maximum.
    chair->SetData(1, 4);
    chair->Place(Centre(8, 6), 1, nullptr, -1);
    XRoute withChair(router, table, &seat);
    withChair.BuildGoalList();
    ASSERT_GT(withChair.CountGoals(), 0);
    for (int32_t i = 0; i < withChair.CountGoals(); ++i)
        EXPECT_EQ(withChair.GetNthGoal(i)->chairID, chair->GetID()) << "only chair goals";

    // Someone already sits there.
    cXPerson* const sitter = Router(2, 2);
    // Putting the person into slot 0 of the chair makes the seat taken. The reported blocker is
    // then the sitter and not the chair.
    sitter->Place(Centre(8, 6), 1, chair, 0);
    XRoute taken(router, table, &seat);
    taken.BuildGoalList();
    EXPECT_EQ(taken.CountGoals(), 0);
    EXPECT_EQ(taken.GetResult(), XRoute::kChairOccupied);
    EXPECT_EQ(taken.GetBlockingObjectID(), sitter->GetID());
}

TEST_F(RouteTest, ALargeRoomKeepsEightGoalsAndEveryChairGoal)
{
    auto goalsIn = [&](int32_t side, int32_t* cap) {
        // The objects go before the lot is resized, since they stand on the old grid. Each call
        // then builds the same scene on a lot of the given side.
        m_module->KillAllObjects();
        Lot(side);
        cXPerson* const router = Router(3, 3);
        cXObject* const table = PlacedAt(kPlain, 10, 10);
        PlacedAt(kChairType, 10, 8, 4);
        RoutingSlot slot;
        slot.AllowDirection(0);
        // A wide range of distances gives far more candidates than the cap of the larger lot, so
        // that the cap has something to leave out.
        slot.SetDistances(16, 64, 32);
        slot.SetMultiplier(0, 1);
        slot.SetMultiplier(1, 2);
        XRoute route(router, table, &slot);
        route.BuildGoalList();
        *cap = route.GetMaxGoalCount();
        std::vector<RouteGoal> goals;
        for (int32_t i = 0; i < route.CountGoals(); ++i) goals.push_back(*route.GetNthGoal(i));
        return goals;
    };
    int32_t cap = 0;
    // A lot of 16 x 16 tiles still counts as a normal room and one of 20 x 20 as a large one. The
    // uncapped list supplies the number of chair goals the capped one must still contain.
    const std::vector<RouteGoal> all = goalsIn(16, &cap);
    EXPECT_EQ(cap, XRoute::kMaxGoals);
    int32_t chairs = 0;
    for (const RouteGoal& g : all) chairs += g.chairID != 0;
    ASSERT_GT(chairs, 0);
    // Without this surplus the capped run could keep everything and the test would show nothing.
    ASSERT_GT(int32_t(all.size()), 8 + chairs);

    const std::vector<RouteGoal> kept = goalsIn(20, &cap);
    EXPECT_EQ(cap, XRoute::kMaxGoalsLargeRoom);
    // Seven draws follow the chair; a draw from near the end that finds
    // every later goal taken takes nothing.
    ASSERT_LE(kept.size(), 8u);
    ASSERT_GT(kept.size(), size_t(chairs));
    int32_t keptChairs = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].chairID != 0) {
            ++keptChairs;
            EXPECT_LT(i, size_t(chairs)) << "chair goals come first";
        }
        // Each goal is compared with the whole list including itself, so 1 means that it has no
        // duplicate.
        int32_t same = 0;
        for (const RouteGoal& k : kept) same += k.loc == kept[i].loc && k.chairID == kept[i].chairID;
        EXPECT_EQ(same, 1) << "each made goal is taken once";
    }
    EXPECT_EQ(keptChairs, chairs);
}

TEST_F(RouteTest, GoalPenaltiesFollowTheScoreBelowTheBest)
{
    // A goal scored 90 five tiles off loses to one scored 100 ten tiles off:
    // its penalty is 160, more than the 80 units it saves.
    cXPerson* const router = Router(3, 8);
    // Not outdoors-shy: free space costs its distance only.
    router->SetData(17, 1);
    cXObject* const dest = PlacedAt(kPlain, 12, 12);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    FTilePt far = Centre(13, 8);
    FTilePt near = Centre(8, 8);
    // The goals are added by hand to fix their scores. Since BuildGoalList is not called, the
    // start point is also set by hand before the search.
    route.AddGoal(RouteGoal{far, 100, 0, 1});
    route.AddGoal(RouteGoal{near, 90, 0, 1});
    route.SetStartPt(router->GetLocation());
    dest->SetData(29, router->GetData(29));
    TileList path;
    ASSERT_TRUE(route.FindPath(path, 1000));
    ASSERT_TRUE(route.HasCurrentGoal());
    EXPECT_EQ(route.GetCurrentGoal()->loc, far);
    EXPECT_EQ(path.back(), far);
    EXPECT_EQ(path.front(), router->GetLocation());

    XRoute closer(router, dest, &slot);
    closer.AddGoal(RouteGoal{far, 100, 0, 1});
    // Each point below the best score costs 16 units. Two points make 32, so the near goal costs
    // 80 + 32 = 112 against 160 for the far one; at ten points below it cost 80 + 160 = 240 and
    // lost.
    closer.AddGoal(RouteGoal{near, 98, 0, 1});
    closer.SetStartPt(router->GetLocation());
    TileList second;
    ASSERT_TRUE(closer.FindPath(second, 1000));
    EXPECT_EQ(closer.GetCurrentGoal()->loc, near) << "a penalty of 32 is worth the 80 units saved";
}

TEST_F(RouteTest, ADoorsWallSideIsAStripAndOnlyTheLastSideCounts)
{
    cXPerson* const router = Router(3, 3);
    cXObject* const dest = PlacedAt(kPlain, 12, 12);
    auto door = Door();
    // The bits 0x01 and 0x10 name two opposite sides, directions 0 and 4. The strip found below
    // lies along the bottom edge, that of direction 4, and there is none along the top.
    door.first->SetData(53, 0x11);
    door.first->Place(Centre(8, 4), 1, nullptr, -1);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    route.BuildGoalList();
    TileList path;
    route.FindPath(path, 1000);
    const FTileRect& f = door.first->GetRect();
    bool found = false;
    // The object rectangles are static and belong to the latest search, so they are read right
    // after FindPath and before any other route runs.
    for (const PenaltyRect& r : XRoute::GetObjectPartition()) {
        if (r.penalty != 10000) continue;
        EXPECT_FALSE(found) << "one strip";
        found = true;
        EXPECT_EQ(r.bounds.left, f.left.whole - 3);
        EXPECT_EQ(r.bounds.right, f.right.whole + 3);
        // The strip is one unit deep before the margin of 3 is added on both sides: with a bottom
        // edge at 80 it runs from 76 to 83.
        EXPECT_EQ(r.bounds.top, f.bottom.whole - 1 - 3) << "the bottom edge";
        EXPECT_EQ(r.bounds.bottom, f.bottom.whole + 3);
    }
    EXPECT_TRUE(found);
}

TEST_F(RouteTest, ARouterInsideAnotherPersonsRectangleIgnoresThemFromThenOn)
{
    cXPerson* const router = Router(5, 5);
    cXObject* const dest = PlacedAt(kPlain, 12, 12);
    cXObject* const other = PlacedAt(kPersonType, 5, 5);
    FTilePt beside = Centre(5, 5);
    // Four units apart, the two people's rectangles overlap, so the router starts its search
    // inside an obstacle.
    beside.x.whole += 4;
    other->SetLocation(beside, 1);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    // Ignoring the person while goals are built keeps them out of that step. The setting is
    // cleared again before FindPath, so that the search itself must notice the overlap.
    route.SetPersonToIgnore(other->GetPerson());
    route.BuildGoalList();
    ASSERT_GT(route.CountGoals(), 0);
    route.SetPersonToIgnore(nullptr);
    TileList path;
    EXPECT_TRUE(route.FindPath(path, 1000));
    // The choice is kept on the router and not just on this route, so it outlasts the search.
    EXPECT_EQ(router->IgnoringObject(), other);
    bool found = false;
    for (const PenaltyRect& r : XRoute::GetObjectPartition())
        if (r.penalty == 1000) found = true;
    EXPECT_TRUE(found) << "the overlapping person is kept at penalty 1000";
}

TEST_F(RouteTest, ASearchWithoutGoalsOrAcrossRoomsFails)
{
    WallSquare(7, 7, 9, 9);
    ComputeRooms();
    cXPerson* const router = Router(3, 3);
    cXObject* const inside = PlacedAt(kPlain, 8, 8);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute empty(router, inside, &slot);
    // The route has no goals and already carries a failure. The search then ends at once with a
    // code of its own in place of the old one.
    empty.SetResult(1);
    TileList path;
    EXPECT_FALSE(empty.FindPath(path, 1000));
    EXPECT_EQ(empty.GetResult(), XRoute::kNoGoalsAfterFailure);

    XRoute across(router, inside, &slot);
    across.AddGoal(RouteGoal{Centre(8, 7), 100, 0, 1});
    // Making the goal current first shows what a failed search does to it: it is no longer
    // current, its score drops to 0 so that a later search passes over it, and the result stays 0.
    across.SetCurrentGoal(0);
    EXPECT_FALSE(across.FindPath(path, 1000));
    EXPECT_FALSE(across.HasCurrentGoal());
    EXPECT_EQ(across.GetNthGoal(0)->score, 0) << "the cleared goal is left out next time";
    EXPECT_EQ(across.GetResult(), 0);
    EXPECT_TRUE(path.empty());

    // A goal walled in within the router's room has no way.
    cXObject* const near = PlacedAt(kPlain, 3, 12);
    XRoute shut(router, near, &slot);
    // Here the destination shares the router's room and only the goal lies behind the walls. No
    // goal was current, and the failure is reported as kNoPath.
    shut.AddGoal(RouteGoal{Centre(8, 8), 100, 0, 1});
    EXPECT_FALSE(shut.FindPath(path, 1000));
    EXPECT_EQ(shut.GetResult(), XRoute::kNoPath);
}

// Outdoors (room 0) and a walled room (1) joined by a door in its west wall:
// the door's outer part on (5, 7), its inner part on (6, 7).
TEST_F(RouteTest, InATwoRoomLotTheDoorIsChosenAndTheSearchReachesIt)
{
    WallSquare(6, 5, 10, 10);
    ComputeRooms();
    ASSERT_NE(GetFixedWorld()->GetRoom(CTilePt(8, 8, 1)), 0);
    auto door = Door();
    door.first->SetData(42, 0x3);
    door.first->SetData(4, 0x1);
    door.first->Place(Centre(5, 7), 1, nullptr, -1);
    ASSERT_EQ(door.first->GetRoom(), 0);
    ASSERT_NE(door.second->GetRoom(), 0);
    cXPerson* const person = Router(2, 7);
    cXObject* const target = PlacedAt(kPlain, 8, 8);

    // The portal search needs this preparation for the same person and target before
    // FindBestPortal can choose.
    cXPortal::InitPortalRoute(m_module.get(), person, target);
    cXPortal* const best = cXPortal::FindBestPortal(m_module.get(), person, target);
    // The part returned is the one on the person's side of the wall, so the route built next stays
    // within the person's own room.
    ASSERT_EQ(best, door.first);

    // Stand one tile in front of the door's outer part.
    RoutingSlot slot;
    // Direction 6 points toward lower x, so one tile from the door on (5, 7) the goal is (4, 7),
    // outdoors with the person.
    slot.AllowDirection(6);
    slot.SetDistances(16, 16, 16);
    slot.SetMultiplier(0, 1);
    XRoute route(person, best, &slot);
    route.BuildGoalList();
    ASSERT_GT(route.CountGoals(), 0);
    TileList path;
    ASSERT_TRUE(route.FindPath(path, 1000));
    ASSERT_TRUE(route.HasCurrentGoal());
    EXPECT_EQ(route.GetCurrentGoal()->loc, Centre(4, 7));
    EXPECT_EQ(path.front(), person->GetLocation());
    EXPECT_EQ(path.back(), Centre(4, 7));
}

// A found route leaves its obstacles in the shared grid for the walker's
// smoothing; they point into the rooms' lists, so freeing those must empty
// the grid first.
TEST_F(RouteTest, TheGridForgetsAFoundRoutesObstaclesWhenTheRoomsGo)
{
    WallSquare(6, 5, 10, 10);
    ComputeRooms();
    cXPerson* const person = Router(2, 2);
    cXObject* const target = PlacedAt(kPlain, 3, 12);
    RoutingSlot slot;
    slot.AllowDirection(6);
    slot.SetDistances(16, 16, 16);
    slot.SetMultiplier(0, 1);
    XRoute route(person, target, &slot);
    route.BuildGoalList();
    TileList path;
    ASSERT_TRUE(route.FindPath(path, 1000));
    const CCollisionGrid* const grid = cXPerson::GetStaticCollisionGrid();
    auto held = [grid] {
        size_t n = 0;
        // The sum is over list entries, so a rectangle lying in several buckets may count more
        // than once. Only whether the total is zero matters to the checks.
        for (int32_t i = 0; i < grid->GetBucketsPerSide() * grid->GetBucketsPerSide(); ++i)
            n += grid->GetBucket(i)->m_PenaltyRectList.size();
        return n;
    };
    ASSERT_GT(held(), 0u) << "the room's walls stay in the grid after the search";
    GetRoomManager()->ClearRoomPartitions();
    EXPECT_EQ(held(), 0u);
    // The search is repeated to fill the grid again, so that the second way of freeing the rooms
    // is tested on a grid that holds something.
    ASSERT_TRUE(route.FindPath(path, 1000));
    ASSERT_GT(held(), 0u);
    GetRoomManager()->ResetRoomManager();
    EXPECT_EQ(held(), 0u);
}

}  // namespace

namespace {

TEST_F(RouteTest, APersonOnAChairStartsFromTheEntrySideNearestTheDestination)
{
    TestObject* const chair = Make<TestObject>(kChairType);
    chair->AddObjectSlot();
    chair->SetData(42, 0x3);
    chair->SetData(4, 0x1);
    chair->SetData(1, 4);
    chair->Place(Centre(8, 6), 1, nullptr, -1);
    cXPerson* const router = Router(2, 2);
    router->Place(Centre(8, 6), 1, chair, 0);
    ASSERT_EQ(router->GetContainer(), chair);
    cXObject* const dest = PlacedAt(kPlain, 8, 11);
    const RoutingSlot slot = Front(16, 16, 16);
    XRoute route(router, dest, &slot);
    route.BuildGoalList();
    FTilePt exit = router->GetLocation();
    // The chair is entered from direction 0 and faces 4, so the way out is one step in direction
    // 4, from (8, 6) to (8, 7), on the side of the destination. The exit flag stays 1, the bit of
    // the unturned direction 0.
    exit += FTilePt(4);
    EXPECT_EQ(route.GetStartPt(), exit) << "the chair's entry direction 0, turned by its facing";
    EXPECT_EQ(route.GetExitDirFlag(), 1);

    // The way out blocked: the walk starts where the sitter is.
    PlacedAt(kPlain, 8, 7);
    XRoute blocked(router, dest, &slot);
    blocked.BuildGoalList();
    EXPECT_EQ(blocked.GetStartPt(), router->GetLocation());
    EXPECT_EQ(blocked.GetExitDirFlag(), 0);
}

TEST_F(RouteTest, AGhostWalksThroughWallsToAGoalInAnotherRoom)
{
    WallSquare(7, 7, 9, 9);
    ComputeRooms();
    cXPerson* const ghost = Router(3, 8);
    static Neighbor record;  // outlives the person, whose teardown may ask it
    record.SetIsGhost(true);
    ghost->SetNeighbor(&record);
    ghost->SetNeighborID(1);
    ASSERT_TRUE(ghost->IsGhost());
    cXObject* const inside = PlacedAt(kPlain, 8, 8);
    // An object near the straight way to the goal would normally become a rectangle of the search,
    // so the empty partition checked below means something.
    PlacedAt(kPlain, 5, 8);
    RoutingSlot slot = Front(16, 16, 16);
    // The goal is in the walled room and the ghost outdoors. For a living person such a search
    // fails, as the test across rooms shows.
    slot.SetIgnoreRooms(true);
    XRoute route(ghost, inside, &slot);
    route.AddGoal(RouteGoal{Centre(8, 7), 100, 0, 1});
    route.SetStartPt(ghost->GetLocation());
    TileList path;
    ASSERT_TRUE(route.FindPath(path, 1000));
    EXPECT_EQ(path.back(), Centre(8, 7));
    EXPECT_TRUE(XRoute::GetObjectPartition().empty()) << "no obstacles for a ghost";
}

TEST(LotToLotTransitionTest, OnlyTheIdsOfTheTableHaveADestination)
{
    LotToLotTransition::ResetForTest();
    LotToLotTransition::SetTransitionEndForTest(1, 4);
    LotToLotTransition::SetTransitionEndForTest(72, 9);
    // Id 73 lies just past the table's end. It is set like the others, yet reads back as 0, which
    // shows that the last usable id is 72.
    LotToLotTransition::SetTransitionEndForTest(73, 9);
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(1), 4);
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(72), 9);
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(0), 0);
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(73), 0);
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(-1), 0);
    LotToLotTransition::ResetForTest();
    EXPECT_EQ(LotToLotTransition::GetTransitionEnd(1), 0);
}

}  // namespace

namespace {

TEST(TransformToWorldCoordsTest, QuarterTurnsAreExactAndOddTurnsLieBetweenThem)
{
    FTilePt origin;
    origin.x.whole = 160;
    origin.y.whole = 160;
    // The result is returned relative to the origin, but the sum is made at 160, which decides how
    // fractions are turned into whole units.
    const auto at = [&](float dx, float dy, int32_t rot) {
        FTilePt p;
        TransformToWorldCoords(origin, dx, dy, rot, &p);
        return std::make_pair(p.x.whole - 160, p.y.whole - 160);
    };
    // A step of -16 in y (direction 0) turned k quarter turns is the step of
    // direction 2k.
    EXPECT_EQ(at(0.0f, -16.0f, 0), std::make_pair(0, -16));
    EXPECT_EQ(at(0.0f, -16.0f, 2), std::make_pair(16, 0));
    EXPECT_EQ(at(0.0f, -16.0f, 4), std::make_pair(0, 16));
    EXPECT_EQ(at(0.0f, -16.0f, 6), std::make_pair(-16, 0));
    // Odd turns go through the world transform and land on the diagonal in
    // between, rounded to whole units.
    EXPECT_EQ(at(0.0f, -16.0f, 1), std::make_pair(11, -11));
    EXPECT_EQ(at(0.0f, -16.0f, 3), std::make_pair(11, 11));
    EXPECT_EQ(at(0.0f, -16.0f, 7), std::make_pair(-11, -11));
    // The sum is cut toward zero: on a positive origin, down.
    EXPECT_EQ(at(2.9f, -3.5f, 0), std::make_pair(2, -4));
}

}  // namespace
