// The room computation: rooms by flood, split tiles, lighting groups through
// fences and the outdoor fill, on a 12 × 12 lot.
#include "LotGrid.h"

// Each test builds walls on a 12 by 12 lot, runs ComputeRooms and then reads the results in two
// ways: by tile from the world and by room from the room manager. The walls have to be in place
// first, because the rooms are read as the last computation left them.
class RoomComputationTest : public LotGrid {
protected:
    void SetUp() override
    {
        LotGrid::SetUp();
        ASSERT_TRUE(World().SetSize(12, 12, false));
    }
    static uint16_t RoomAt(int x, int y) { return World().GetRoom(At(x, y)); }
    static bool Outside(int x, int y) { return World().IsOutside(At(x, y)); }
    // Counts how often a room lists a tile, since a tile cut by a diagonal can be listed once for
    // each half. The room must exist.
    static int32_t Listed(uint16_t room, int x, int y)
    {
        int32_t n = 0;
        for (const CTilePt& t : Rooms().GetRoom(room)->GetTileList()) n += t == At(x, y) ? 1 : 0;
        return n;
    }
};

TEST_F(RoomComputationTest, AnEmptyLotIsOneOutdoorRoom)
{
    World().ComputeRooms(0);
    for (int x = 0; x < 12; ++x) {
        for (int y = 0; y < 12; ++y) {
            EXPECT_EQ(RoomAt(x, y), 0) << x << ", " << y;
            EXPECT_TRUE(Outside(x, y)) << x << ", " << y;
        }
    }
    ASSERT_NE(Rooms().GetRoom(0), nullptr);
    // The list covers the 10 by 10 tiles inside the border ring; the ring's tiles read as room 0
    // but are not in it.
    EXPECT_EQ(Rooms().GetRoom(0)->GetTileList().size(), 100u);
    EXPECT_TRUE(Rooms().GetRoom(0)->IsOutside());
    EXPECT_EQ(Rooms().GetRoom(1), nullptr);
}

TEST_F(RoomComputationTest, WallsMakeAnIndoorRoomAndFencesAnOutdoorOne)
{
    struct Case {
        const char* name;
        int32_t style;
        bool insideIsOutside;
        uint16_t lightRoom;  // whose lighting the inner room shares
    };
    const Case cases[] = {
        {"a walled square", kNormalStyle, false, 1},
        // The inner room meets the fence: its group and the outdoor room's
        // are merged, and the outdoor group is 0.
        {"a fence square", kFenceStyle1, true, 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that the walls of the first square cannot close the second
        // one.
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(12, 12, false));
        WallSquare(4, 4, 6, 6, c.style);
        World().ComputeRooms(0);
        EXPECT_EQ(RoomAt(5, 5), 1) << c.name;
        EXPECT_EQ(RoomAt(4, 6), 1) << c.name;
        EXPECT_EQ(RoomAt(3, 5), 0) << c.name;
        EXPECT_EQ(RoomAt(7, 7), 0) << c.name;
        EXPECT_EQ(Outside(5, 5), c.insideIsOutside) << c.name;
        EXPECT_TRUE(Outside(3, 5)) << c.name;
        // The square from 4 to 6 is 3 by 3 tiles.
        EXPECT_EQ(Rooms().GetRoom(1)->GetTileList().size(), 9u) << c.name;
        EXPECT_EQ(Rooms().GetRoom(1)->IsOutside(), c.insideIsOutside) << c.name;
        EXPECT_EQ(GetLightRoomID(1), c.lightRoom) << c.name;
        EXPECT_EQ(Rooms().GetRoom(2), nullptr) << c.name;
    }
}

TEST_F(RoomComputationTest, ADiagonalAcrossARoomsCornerSplitsItsTileBetweenBothRooms)
{
    // The square of 4..6 with its corner (4, 4) cut by a diagonal.
    for (int i = 5; i <= 6; ++i) AddWalls(4, i, kTopLeft), AddWalls(i, 4, kTopRight);
    // These two sides run the full length from 4 to 6, while the other two start at 5; the gap
    // left at (4, 4) is closed by the diagonal.
    for (int i = 4; i <= 6; ++i) AddWalls(6, i, kBottomRight), AddWalls(i, 6, kBottomLeft);
    AddWalls(4, 4, kHorizDiag);
    World().ComputeRooms(0);

    // A split tile holds this marker and no room id, so the two rooms have to be asked for through
    // ResolveDiagonal.
    EXPECT_EQ(RoomAt(4, 4), kSplitTileRoomID);
    EXPECT_EQ(RoomAt(5, 5), 1);
    uint16_t first = 0, second = 0;
    Room::Sides s1, s2;
    ASSERT_TRUE(Rooms().ResolveDiagonal(At(4, 4), &first, &second, &s1, &s2));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(s1, Room::kRoomAbove);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(s2, Room::kRoomBelow);
    EXPECT_EQ(Listed(1, 4, 4), 1);

    FTilePt p(4, 4);
    // Fractions 3 and 3 lie on the outdoor side of the diagonal, 12 and 12 on the side of room 1.
    p.x.SetFrac(3);
    p.y.SetFrac(3);
    EXPECT_EQ(World().ResolveRoomID(p, 1), 0) << "the top half lies outdoors";
    p.x.SetFrac(12);
    p.y.SetFrac(12);
    EXPECT_EQ(World().ResolveRoomID(p, 1), 1);
    // A tile without a fraction cannot say which half is meant; the answer here is the room above
    // the diagonal.
    EXPECT_EQ(World().GetRoomIdFromPoint(At(4, 4)), 0);

    Room* room1 = nullptr;
    Room* room2 = nullptr;
    EXPECT_TRUE(Rooms().ResolveDiagonal(At(4, 4), &room1, &room2, &s1, &s2));
    EXPECT_EQ(room2, Rooms().GetRoom(1));
    EXPECT_FALSE(Rooms().ResolveDiagonal(At(5, 5), &room1, &room2, &s1, &s2));
    EXPECT_EQ(room1, Rooms().GetRoom(1)) << "an unsplit tile's room twice";
}

TEST_F(RoomComputationTest, AFreeDiagonalInsideOneRoomListsItsTileOncePerHalf)
{
    for (const int32_t diagonal : {int32_t(kHorizDiag), int32_t(kVertDiag)}) {
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(World().SetSize(12, 12, false));
        AddWalls(5, 5, diagonal);
        World().ComputeRooms(0);
        // Both halves belong to room 0, so the tile keeps a plain room id and no diagonal is
        // recorded.
        EXPECT_EQ(RoomAt(5, 5), 0) << diagonal;
        EXPECT_EQ(Listed(0, 5, 5), 2) << diagonal;
        EXPECT_TRUE(Rooms().GetDiagonals().empty()) << diagonal;
        // The 100 tiles inside the ring and one more entry for the second half of (5, 5).
        EXPECT_EQ(Rooms().GetRoom(0)->GetTileList().size(), 101u) << diagonal;
    }
}

TEST_F(RoomComputationTest, RoomIdsAreDenseInScanOrder)
{
    WallSquare(6, 2, 7, 3);
    WallSquare(2, 7, 3, 8);  // met first: x is the outer loop
    WallSquare(9, 9, 9, 9);
    World().ComputeRooms(0);
    EXPECT_EQ(RoomAt(2, 7), 1);
    EXPECT_EQ(RoomAt(6, 2), 2);
    EXPECT_EQ(RoomAt(9, 9), 3);
    EXPECT_EQ(Rooms().GetRoom(4), nullptr);

    // Recomputed without the first square: ids close up, the old room stays
    // in the map unused.
    for (int y = 7; y <= 8; ++y)
        for (int x = 2; x <= 3; ++x) {
            TileWalls none = World().GetWall(At(x, y));
            none.RemoveAllWalls();
            World().SetWall(At(x, y), none);
        }
    // The two squares left were rooms 2 and 3 and become 1 and 2, so a room id must not be kept
    // across a new computation.
    World().ComputeRooms(0);
    EXPECT_EQ(RoomAt(6, 2), 1);
    EXPECT_EQ(RoomAt(9, 9), 2);
    ASSERT_NE(Rooms().GetRoom(3), nullptr);
    EXPECT_FALSE(Rooms().GetRoom(3)->Used());
}

TEST_F(RoomComputationTest, ACornerTileWalledInIsTheOnlyOutsideTileInside)
{
    // The two walls cut (1, 1) off from the other tiles inside the ring. The outdoor fill gets no
    // further than this tile, and the open ground beyond becomes room 1 and counts as indoors.
    AddWalls(1, 1, kBottomRight | kBottomLeft);
    World().ComputeRooms(0);
    EXPECT_TRUE(Outside(1, 1));
    EXPECT_TRUE(Outside(0, 5)) << "the ring";
    EXPECT_FALSE(Outside(1, 2));
    EXPECT_FALSE(Outside(5, 5));
    EXPECT_EQ(RoomAt(5, 5), 1);
}

TEST_F(RoomComputationTest, ADamagedWallLayerStillEndsWithEveryTileInARoom)
{
    // Wall cells as a bad save may hold them: diagonals sharing cells with
    // edges, stray bits, any styles.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // A simple generator with fixed seeds makes the same damage on each run, so a seed named
        // in a failure can be tried again.
        uint32_t state = seed;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            // Takes a byte from the upper half, because the low bits of such a generator repeat
            // after a few steps.
            return uint8_t(state >> 16);
        };
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) {
                // Writes the cell's raw bytes past AddWall and SetStyle, so that it can hold
                // combinations they would not be asked for.
                TileWallStorage& cell = World().GetWallStorage(At(x, y));
                for (uint32_t i = 0; i < 8; ++i) cell.Bytes()[i] = next();
            }
        World().ComputeRooms(0);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) {
                const uint16_t id = RoomAt(x, y);
                // The split marker is the highest value a tile may hold; ordinary room ids lie
                // below it.
                ASSERT_LE(id, kSplitTileRoomID) << "seed " << seed << " at " << x << ", " << y;
                uint16_t first, second;
                Room::Sides s1, s2;
                if (id == kSplitTileRoomID) {
                    // Each tile with the marker needs its recorded pair of rooms, or a lookup on
                    // it would have no room to give.
                    EXPECT_TRUE(Rooms().ResolveDiagonal(At(x, y), &first, &second, &s1, &s2)) << "seed " << seed;
                }
            }
    }
}
