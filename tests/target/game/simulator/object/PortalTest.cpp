// Portals: the wall styles they cut and remove, their placement test, their
// save record, and the route scores of room-to-room routing.
#include "tests/target/game/simulator/object/PortalWorld.h"

#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a 16 by 16 lot and wall helpers on top of the door types. The tests place, pick up, stream
// and route portals, then read back the wall styles on the tiles and the score tables in the
// parts. The two-door fixture further down builds on the same helpers.
class PortalTest : public PortalWorld {
protected:
    void SetUp() override
    {
        PortalWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
    }

    // Sets the required segment of both parts to the top edge of its tile.
    static void OnTopEdge(std::pair<cXPortal*, cXPortal*> door)
    {
        // Both parts need the segment, since each cuts the wall of its own tile: with the lead on
        // (5, 5) and the back part one tile along x, these are the top right walls of (5, 5) and
        // (6, 5).
        door.first->SetData(13, 0x1);
        door.second->SetData(13, 0x1);
    }
    static TileWalls WallsAt(int x, int y) { return GetFixedWorld()->GetWall(CTilePt(x, y, 1)); }
    static void PutWall(int x, int y, int32_t style)
    {
        // Starts from the walls the tile already has, so that its other segments survive the
        // write-back.
        TileWalls w = WallsAt(x, y);
        w.AddWall(kTopRight);
        w.SetStyle(style, kTopRight);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }

    // One portal record written at a version and read into a fresh door.
    std::vector<float> StreamedTable(cXPortal* from, int32_t version, bool readerHasTable = false)
    {
        // A buffer without storage only counts, so the record is streamed twice: once for its size
        // and once into that many bytes plus 16 spare zeros. Both passes must use the same
        // version, because the size depends on it.
        ReconBuffer count;
        from->ReconStream(&count, version, false);
        std::vector<uint8_t> bytes(size_t(count.GetPosition()) + 16, 0);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        from->ReconStream(&w, version, false);
        EXPECT_FALSE(w.Failed());
        cXPortal* const to = Door().first;
        // Gives the reader nine entries, more than the tests store, so that the result tells a
        // table cut to the stored length from one the stream left alone.
        if (readerHasTable) to->SetRouteScore(9, 2.0f);
        ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        to->ReconStream(&r, version, false);
        EXPECT_FALSE(r.Failed());
        std::vector<float> table;
        // Route ids start at 1, so entry i of the returned vector belongs to id i + 1; the
        // reader's own score for id 9 is found at index 8.
        for (int16_t id = 1; id <= to->CountRouteScores(); ++id) table.push_back(to->GetRouteScore(id));
        return table;
    }
};

TEST_F(PortalTest, APlacedPortalCutsItsStyleIntoStandingWallsOnlyAndPickingUpRemovesThem)
{
    struct Row {
        bool wall;
        int32_t old;
        int32_t expected;  // -1: no wall
    };
    // The style cut depends on the wall that stands there: a fence becomes the gate of the same
    // number, a gate stays as it is, a normal wall takes the door type's own style, and a missing
    // wall stays missing.
    const Row rows[] = {
        {true, kFenceStyle1, kGateStyle1}, {true, kFenceStyle3, kGateStyle3}, {true, kGateStyle4, kGateStyle4},
        {true, kFenceStyle5, kGateStyle5}, {true, kNormalStyle, kDoorWallStyle}, {false, 0, -1},
    };
    for (const Row& row : rows) {
        // A new world for each row keeps the walls of the row before from deciding the result; its
        // size has to be set again because SetUp only sized the first one.
        cFixedWorld::ResetForTest();
        cFixedWorld::CreateTheWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        if (row.wall) {
            PutWall(5, 5, row.old);
            PutWall(6, 5, row.old);
        }
        auto door = Door();
        OnTopEdge(door);
        door.first->Place(Centre(5, 5), 1, nullptr, -1);
        // Only the lead was placed, on x 5. The check on x 6 shows that the back part was put down
        // and cut its wall along with it.
        for (int x : {5, 6}) {
            const TileWalls w = WallsAt(x, 5);
            if (row.expected < 0) {
                EXPECT_FALSE(w.HasWall(kTopRight)) << "a portal never builds a wall";
            } else {
                EXPECT_TRUE(w.HasWall(kTopRight));
                EXPECT_EQ(w.GetStyle(kTopRight), row.expected) << row.old << " at x " << x;
            }
        }
        door.second->Pickup();
        EXPECT_FALSE(WallsAt(5, 5).HasWall(kTopRight)) << "picking up any part removes every part's segment";
        EXPECT_FALSE(WallsAt(6, 5).HasWall(kTopRight));
        // The door belongs to the module, which the next row's new world does not replace, so it
        // is removed here.
        m_module->KillAllObjects();
    }
}

TEST_F(PortalTest, APortalWithoutAWallStyleLeavesTheWallsAlone)
{
    PutWall(5, 5, kFenceStyle2);
    // The bare types carry wall style 0 but do have a required segment, so it is the missing style
    // alone that must keep the fence from being cut and later from being removed.
    auto bare = TwoParts(kBareFront, kBareBack);
    OnTopEdge(bare);
    bare.first->Place(Centre(5, 5), 1, nullptr, -1);
    EXPECT_EQ(WallsAt(5, 5).GetStyle(kTopRight), kFenceStyle2);
    bare.first->Pickup();
    EXPECT_TRUE(WallsAt(5, 5).HasWall(kTopRight));
}

TEST_F(PortalTest, LoadingReappliesTheStyleOnlyForSavesFromBeforeStylesWereKept)
{
    auto door = Door();
    OnTopEdge(door);
    door.first->Place(Centre(5, 5), 1, nullptr, -1);
    // Overwrites the gate that placing has just cut. A gate found on this tile later can then only
    // come from PostLoad.
    PutWall(5, 5, kFenceStyle4);
    // 52 and 51 are the two sides of the limit: a save of version 52 keeps the fence it was saved
    // with, while one of version 51 has fence 4 turned into gate 4 again.
    door.first->PostLoad(52, Globs::TransitionType(2));
    EXPECT_EQ(WallsAt(5, 5).GetStyle(kTopRight), kFenceStyle4);
    door.first->PostLoad(51, Globs::TransitionType(2));
    EXPECT_EQ(WallsAt(5, 5).GetStyle(kTopRight), kGateStyle4);
}

TEST_F(PortalTest, PlacingOrPickingUpDirtiesEveryRouteScore)
{
    auto a = Door();
    auto b = Door();
    // Door b is never placed or moved. Losing its score when door a is placed shows that the reset
    // reaches portals that have nothing to do with the change.
    b.second->SetRouteScore(3, 4.0f);
    a.first->Place(Centre(5, 5), 1, nullptr, -1);
    EXPECT_EQ(b.second->GetRouteScore(3), cXPortal::kUndefined);
    EXPECT_EQ(b.second->CountRouteScores(), 3) << "tables keep their lengths";
    // Set again because placing a has already wiped it; without a fresh score the check after the
    // pickup would pass whatever Pickup does.
    b.second->SetRouteScore(3, 4.0f);
    a.first->Pickup();
    EXPECT_EQ(b.second->GetRouteScore(3), cXPortal::kUndefined);
}

TEST_F(PortalTest, APartAnswersThePlacementTestForItsLeadAtItsOffset)
{
    auto door = Door();
    // Gives both parts the same two values that PlacedAt sets for an object standing on the
    // ground, as the test examines the lead together with its other part.
    for (cXPortal* part : {door.first, door.second}) {
        part->SetData(42, 0x3);
        part->SetData(4, 0x1);
    }
    for (int x = 1; x < 15; ++x)
        for (int y = 1; y < 15; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
    ResetPlacementErrorForTest();
    // The back part's offset is (1, 0), so asking it about (5, 5) has to become a question to the
    // lead about (4, 5).
    EXPECT_TRUE(door.second->CanPlace(Centre(5, 5), 1, nullptr, 0));
    // The lead at (4, 5) puts the back part on (5, 5); the lead cannot stand
    // at x 14 with its back part on the border.
    EXPECT_TRUE(door.first->CanPlace(Centre(4, 5), 1, nullptr, 0));
    EXPECT_FALSE(door.second->CanPlace(Centre(15, 5), 1, nullptr, 0));

    FTilePt offCentre = Centre(5, 5);
    // The 3 is a position within the tile, away from its centre; it has no link with the placement
    // error 3 expected below.
    offCentre.x.SetFrac(3);
    ResetPlacementErrorForTest();
    EXPECT_FALSE(door.first->CanPlace(offCentre, 1, nullptr, 0));
    EXPECT_EQ(gPlacementError, 3);
    // Clears the error left by the lead's refusal, so that the next 3 must come from the call on
    // the back part.
    ResetPlacementErrorForTest();
    EXPECT_FALSE(door.second->CanPlace(offCentre, 1, nullptr, 0)) << "a part off its centre asks the lead off centre";
    EXPECT_EQ(gPlacementError, 3);
}

TEST_F(PortalTest, TheRouteScoreTableGrowsWithUndefinedEntries)
{
    cXPortal* const p = Door().first;
    EXPECT_EQ(p->GetRouteScore(0), 0.0f);
    EXPECT_EQ(p->GetRouteScore(1), 0.0f) << "beyond the table";
    // Setting id 5 on an empty table makes five entries, with ids 1 to 4 filled as undefined. Ids
    // 0 and -2 are ignored, so the count stays 5. An undefined entry differs from an id beyond the
    // table, which reads as 0.
    p->SetRouteScore(5, 7.5f);
    p->SetRouteScore(0, 1.0f);
    p->SetRouteScore(-2, 1.0f);
    ASSERT_EQ(p->CountRouteScores(), 5);
    for (int16_t id = 1; id <= 4; ++id) EXPECT_EQ(p->GetRouteScore(id), cXPortal::kUndefined) << id;
    EXPECT_EQ(p->GetRouteScore(5), 7.5f);
}

TEST_F(PortalTest, TheOtherSideIsTheNextPartWithAPortalTreeAroundTheRing)
{
    auto door = Door();
    EXPECT_EQ(door.first->GetOtherSide(), door.second);
    EXPECT_EQ(door.second->GetOtherSide(), door.first) << "from the last part back to the lead";
    // The window types get no function table in the fixture and so have no portal tree. Its two
    // parts are therefore left out of the portal count below, which stays at the door's 2.
    auto window = TwoParts(kWindowFront, kWindowBack);
    EXPECT_EQ(window.first->GetOtherSide(), nullptr) << "a window takes no part in routing";
    EXPECT_EQ(m_module->GetNumPortals(), 2) << "only parts with a portal tree are the lot's portals";
}

TEST_F(PortalTest, AFreeRouteIDIsOneNoPersonAndNoPortalHolds)
{
    cXPerson* const a = Person(2, 2, 1);
    cXPerson* const b = Person(3, 2, 1);
    auto door = Door();
    a->SetData(cXPortal::kRouteIDField, 1);
    b->SetData(cXPortal::kRouteIDField, 2);
    door.second->SetData(cXPortal::kRouteIDField, 3);
    // Ids 1 and 2 are held by persons and 3 by a door part, which leaves 4. Once b moves to 9 the
    // lowest gap is 2, so the search fills gaps and does not go on from the highest id.
    EXPECT_EQ(cXPortal::FindAvailRouteID(m_module.get()), 4);
    b->SetData(cXPortal::kRouteIDField, 9);
    EXPECT_EQ(cXPortal::FindAvailRouteID(m_module.get()), 2);

    cXPerson* const c = Person(4, 2, 1);
    door.first->SetRouteScore(5, 3.0f);
    // The new route takes id 2, since 1, 3 and 9 are held. Its entry must read as undefined so
    // that no score of an earlier holder counts, while the entry of id 5 is left alone.
    EXPECT_TRUE(cXPortal::InitPortalRoute(m_module.get(), c, nullptr));
    EXPECT_EQ(c->GetData(cXPortal::kRouteIDField), 2);
    EXPECT_EQ(door.first->GetRouteScore(2), cXPortal::kUndefined);
    EXPECT_EQ(door.first->GetRouteScore(5), 3.0f) << "other routes keep their scores";
}

// Rooms 1 | 2 | 3 in a row, joined by doors ab and bc; a person in room 1
// and a target in room 3.
class TwoDoorsTest : public PortalTest {
protected:
    void SetUp() override
    {
        PortalTest::SetUp();
        ab = Door();
        bc = Door();
        // Each door has one part in each of the two rooms it joins, which is what links the rooms:
        // a route runs through ab.first, ab.second, bc.first and bc.second.
        Stand(ab.first, 4, 5, 1);
        Stand(ab.second, 5, 5, 2);
        Stand(bc.first, 9, 7, 2);
        Stand(bc.second, 10, 7, 3);
        person = Person(2, 2, 1);
        target = Add(kPlain);
        Stand(target, 13, 3, 3);
        // Must come before h is read, because the person gets a route id here.
        cXPortal::InitPortalRoute(m_module.get(), person, target);
        h = person->GetData(cXPortal::kRouteIDField);
    }
    std::pair<cXPortal*, cXPortal*> ab, bc;
    cXPerson* person = nullptr;
    cXObject* target = nullptr;
    // The person's route id, which picks this route's entry in the score table of each portal.
    int16_t h = 0;
};

TEST_F(TwoDoorsTest, TheWayThroughTwoDoorsCostsItsDistancesAndOneForEachHop)
{
    // Three legs lead from ab.first to bc.second: through door ab, across room 2 and through door
    // bc. Each costs its distance plus 1.
    const float portalDistance = (ab.first->CalcShortDistance(ab.second) + 1.0f) +
                                 (ab.second->CalcShortDistance(bc.first) + 1.0f) +
                                 (bc.first->CalcShortDistance(bc.second) + 1.0f);
    EXPECT_FLOAT_EQ(ab.first->GetDistToPortal(bc.second), portalDistance);
    EXPECT_EQ(ab.first->GetDistToPortal(ab.first), 0.0f);

    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), ab.first);
    // The walks from the person to the first portal and from the last portal to the target add
    // their plain distances, without the extra 1 of a hop.
    const float expected = person->CalcShortDistance(ab.first) + portalDistance + bc.second->CalcShortDistance(target);
    EXPECT_FLOAT_EQ(ab.first->GetRouteScore(h), expected);
    EXPECT_EQ(bc.first->GetRouteScore(h), cXPortal::kUndefined) << "only the portals of the person's room are scored";
}

TEST_F(TwoDoorsTest, DistancesAreCachedUntilTheScoresAreDirtied)
{
    // The first query also fills the cache that the second one reads.
    const float before = ab.first->GetDistToPortal(bc.second);
    // Moved without telling anyone: the cached answer stands.
    Stand(bc.second, 14, 14, 3);
    EXPECT_EQ(ab.first->GetDistToPortal(bc.second), before);
    cXPortal::DirtyAllRoutes(m_module.get());
    EXPECT_GT(ab.first->GetDistToPortal(bc.second), before);
}

TEST_F(TwoDoorsTest, AnUnreachableRoomHasNoWayAndNoPortalIsChosen)
{
    Stand(bc.first, 9, 7, 4);  // room 2 no longer reaches door bc
    EXPECT_EQ(ab.first->GetDistToPortal(bc.second), cXPortal::kNoWay);
    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), nullptr);
    // The failed search leaves its result in the table, so the door is marked as having no way
    // instead of staying undefined.
    EXPECT_EQ(ab.first->GetRouteScore(h), cXPortal::kNoWay);
    person->SetData(cXPortal::kRouteIDField, 0);
    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), nullptr) << "no route id";
}

TEST_F(TwoDoorsTest, ADoorTakenTwiceOnOneRouteFailsOnBothSidesAndAFailureRescoresTheRest)
{
    cXPortal::BeginningPortalTree(m_module.get(), person, ab.first);
    EXPECT_EQ(ab.first->GetRouteScore(h), cXPortal::kFirstTaken);
    EXPECT_EQ(ab.second->GetRouteScore(h), cXPortal::kFirstTaken);
    // A second door taken from the same room counts on.
    auto other = Door();
    Stand(other.first, 2, 8, 1);
    cXPortal::BeginningPortalTree(m_module.get(), person, other.first);
    // The mark grows by 1 with each door taken on the route: ab holds kFirstTaken, so the next
    // door gets one more.
    EXPECT_EQ(other.first->GetRouteScore(h), cXPortal::kFirstTaken + 1.0f);

    cXPortal::BeginningPortalTree(m_module.get(), person, ab.first);
    EXPECT_EQ(ab.first->GetRouteScore(h), cXPortal::kFailed);
    EXPECT_EQ(ab.second->GetRouteScore(h), cXPortal::kFailed);
    cXPortal::BeginningPortalTree(m_module.get(), person, ab.first);
    EXPECT_EQ(ab.first->GetRouteScore(h), cXPortal::kFailed) << "a failed portal stays failed";

    // Gives door bc one estimate and one no-way mark, so that the failure below meets both kinds
    // and must reset only the estimate.
    bc.first->SetRouteScore(h, 12.0f);
    bc.second->SetRouteScore(h, cXPortal::kNoWay);
    cXPortal::FailedPortalTree(m_module.get(), person, other.first);
    EXPECT_EQ(other.first->GetRouteScore(h), cXPortal::kFailed);
    EXPECT_EQ(other.second->GetRouteScore(h), cXPortal::kFailed);
    EXPECT_EQ(bc.first->GetRouteScore(h), cXPortal::kUndefined) << "estimates are scored again";
    EXPECT_EQ(bc.second->GetRouteScore(h), cXPortal::kNoWay) << "no-way marks stay";
    EXPECT_EQ(ab.first->GetRouteScore(h), cXPortal::kFailed);
    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), nullptr)
        << "the failed doors of the room are not chosen again";
}

TEST_F(TwoDoorsTest, ATakenPortalStaysACandidateButLosesToAnyScoredWay)
{
    auto other = Door();
    // Joins rooms 1 and 2 just as ab does, so both doors lead on to the target through bc and only
    // the taken mark on ab tells them apart.
    Stand(other.first, 2, 8, 1);
    Stand(other.second, 3, 8, 2);
    cXPortal::BeginningPortalTree(m_module.get(), person, ab.first);
    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), other.first);
    // The mark has to hold through the next search, which would otherwise find the open way behind
    // this door again. With it, the taken door ab is the one candidate left.
    other.first->SetRouteScore(h, cXPortal::kNoWay);
    EXPECT_EQ(cXPortal::FindBestPortal(m_module.get(), person, target), ab.first);
}

TEST_F(PortalTest, TheSaveRecordKeepsFloatsFromVersion38AndDropsOlderWholeNumbers)
{
    cXPortal* const p = Door().first;
    p->SetRouteScore(1, 5.5f);
    p->SetRouteScore(3, 1101.0f);
    const std::vector<float> now = StreamedTable(p, 130);
    EXPECT_EQ(now, (std::vector<float>{5.5f, cXPortal::kUndefined, 1101.0f}));
    // The three entries survive as zeros, so an old record still sets the table's length even
    // though its scores are lost.
    EXPECT_EQ(StreamedTable(p, 20), (std::vector<float>{0.0f, 0.0f, 0.0f})) << "whole numbers are read and dropped";
    EXPECT_EQ(StreamedTable(p, 130, true), now) << "a longer table is cut";
    const std::vector<float> old = StreamedTable(p, 14, true);
    ASSERT_EQ(old.size(), 9u) << "no table before version 15: the reader's own stays";
    EXPECT_EQ(old[8], 2.0f);
}

TEST_F(PortalTest, ATableCountNoStreamCouldHoldFailsTheLoad)
{
    cXPortal* const p = Door().first;
    p->SetRouteScore(2, 1.0f);
    ReconBuffer count;
    p->ReconStream(&count, 130, false);
    // Sized exactly, without spare bytes, because the count is found from the end: two floats and
    // the count itself make up the last 12 bytes.
    std::vector<uint8_t> bytes(size_t(count.GetPosition()), 0);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    p->ReconStream(&w, 130, false);
    // The count is the word before the two floats.
    const size_t at = bytes.size() - 12;
    // Stored lowest byte first, FF FF FF 7F is 2147483647, the largest positive 32-bit count.
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFF;
    bytes[at + 2] = 0xFF;
    bytes[at + 3] = 0x7F;
    cXPortal* const q = Door().first;
    q->SetRouteScore(4, 1.0f);
    ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    q->ReconStream(&r, 130, false);
    EXPECT_TRUE(r.Failed());
    // The reader's own four entries are gone too: a failed load leaves an empty table, not the old
    // one.
    EXPECT_EQ(q->CountRouteScores(), 0);
}

}  // namespace
