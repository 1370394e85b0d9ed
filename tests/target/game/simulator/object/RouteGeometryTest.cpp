// Route geometry: the room partition built from a room's tiles and walls,
// the merging of object rectangles, the tiles a person may route over, and
// the nearest point of a way.
#include "tests/target/game/simulator/object/PortalWorld.h"

#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Coordinates are left, top, right, bottom in sub-tile units, 16 to a tile. Without a penalty the
// rectangle is impassable.
PenaltyRect GeoRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t penalty = PenaltyRect::kImpassable)
{
    PenaltyRect p;
    p.bounds.Set(l, t, r, b);
    p.penalty = penalty;
    return p;
}

// Bounds and penalty, for comparing lists.
std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> Bounds(const std::vector<PenaltyRect>& list)
{
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> out;
    for (const PenaltyRect& p : list)
        out.emplace_back(p.bounds.left, p.bounds.top, p.bounds.right, p.bounds.bottom, p.penalty);
    return out;
}

TEST(CollapsePenaltyRectsTest, RectanglesOfOneExtentThatMeetMergeAlongXThenY)
{
    // This penalty marks a door strip, which the merge has to leave alone on either side of a
    // pair.
    const int32_t strip = 10000;
    struct Row {
        const char* what;
        std::vector<PenaltyRect> in;
        std::vector<PenaltyRect> out;
    };
    // Two rectangles merge when their extents on the other axis are equal and they touch or
    // overlap; the earlier entry survives and keeps its penalty, 5 and not 9 in the first row. In
    // the row needing a second pass, 0-16 does not meet 32-48 at first, grows to 0-32 through the
    // third entry, and only then reaches it. In the last merging row the two 16-wide pieces must
    // become 32 wide before they match the rectangle below them.
    const std::vector<Row> rows = {
        {"touching along x", {GeoRect(0, 0, 16, 16, 5), GeoRect(16, 0, 32, 16, 9)}, {GeoRect(0, 0, 32, 16, 5)}},
        {"overlapping on the left", {GeoRect(16, 0, 48, 16), GeoRect(0, 0, 20, 16)}, {GeoRect(0, 0, 48, 16)}},
        {"the second pass joins what the first left apart",
         {GeoRect(0, 0, 16, 16), GeoRect(32, 0, 48, 16), GeoRect(16, 0, 32, 16)},
         {GeoRect(0, 0, 48, 16)}},
        {"other heights stay apart", {GeoRect(0, 0, 16, 16), GeoRect(16, 0, 32, 17)},
         {GeoRect(0, 0, 16, 16), GeoRect(16, 0, 32, 17)}},
        {"a gap stays",
         {GeoRect(0, 0, 16, 16), GeoRect(17, 0, 32, 16)},
         {GeoRect(0, 0, 16, 16), GeoRect(17, 0, 32, 16)}},
        {"along y", {GeoRect(0, 16, 16, 32), GeoRect(0, 0, 16, 16)}, {GeoRect(0, 0, 16, 32)}},
        {"x first, then the merged row along y",
         {GeoRect(0, 0, 16, 16), GeoRect(16, 0, 32, 16), GeoRect(0, 16, 32, 32)},
         {GeoRect(0, 0, 32, 32)}},
        {"door strips are never merged", {GeoRect(0, 0, 16, 16, strip), GeoRect(16, 0, 32, 16)},
         {GeoRect(0, 0, 16, 16, strip), GeoRect(16, 0, 32, 16)}},
        {"nor merged into", {GeoRect(0, 0, 16, 16), GeoRect(16, 0, 32, 16, strip)},
         {GeoRect(0, 0, 16, 16), GeoRect(16, 0, 32, 16, strip)}},
    };
    for (const Row& row : rows) {
        // The merge edits its list in place, so it works on a copy and the row keeps its input.
        std::vector<PenaltyRect> list = row.in;
        CollapsePenaltyRects(list);
        EXPECT_EQ(Bounds(list), Bounds(row.out)) << row.what;
    }
}

TEST(TileListTest, TheNearestPointLooksOnlyAtTheSegmentsAsked)
{
    const auto at = [](int32_t x, int32_t y) {
        FTilePt p;
        p.x.whole = x;
        p.y.whole = y;
        return p;
    };
    TileList three;
    three.push_back(at(0, 0));
    three.push_back(at(160, 0));
    three.push_back(at(160, 160));
    TileList four = three;
    four.push_back(at(0, 160));
    struct Row {
        const TileList* list;
        int32_t n;
        FTilePt from;
        FTilePt expected;
    };
    // With n at -1 the last segment is left out: on three points, (200, 120) goes to (160, 0) on
    // the first segment although (160, 120) on the second is nearer. A fourth point makes that
    // second segment eligible, and the answer becomes (160, 120). Three points have segments 0 and
    // 1, so n 2 is out of range and the point stays unchanged; four points allow n 2 but not 3.
    const Row rows[] = {
        {&three, -1, at(80, 50), at(80, 0)},
        {&three, -1, at(200, 120), at(160, 0)} /* the second segment is the last: never looked at */,
        {&three, 0, at(-40, 10), at(0, 0)} /* clamped to the segment's end */,
        {&three, 1, at(80, 50), at(80, 0)},
        {&three, 2, at(80, 50), at(80, 50)} /* outside the range: unchanged */,
        {&four, -1, at(200, 120), at(160, 120)},
        {&four, 2, at(200, 120), at(160, 120)},
        {&four, 3, at(80, 200), at(80, 200)},
    };
    for (const Row& row : rows) {
        FTilePt p = row.from;
        row.list->FindNearestPoint(&p, row.n);
        EXPECT_EQ(p, row.expected) << "n " << row.n << " from " << row.from.x.whole << "," << row.from.y.whole;
    }
    // The only segment of two points is also the last one, which -1 leaves out.
    TileList two;
    two.push_back(at(0, 0));
    two.push_back(at(16, 0));
    FTilePt p = at(5, 5);
    two.FindNearestPoint(&p, -1);
    EXPECT_EQ(p, at(5, 5)) << "two points have no segment to look at";
    // Segments of zero length have no direction to project on, so the result must be their common
    // point.
    TileList still;
    for (int i = 0; i < 3; ++i) still.push_back(at(32, 32));
    p = at(40, 40);
    still.FindNearestPoint(&p, -1);
    EXPECT_EQ(p, at(32, 32)) << "a segment of one point";
}

class RouteGeometryTest : public PortalWorld {
protected:
    void SetUp() override
    {
        PortalWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        // Every tile starts as outdoors, and the tests then write room ids by hand. Walls added
        // here therefore change the partition but not which room a tile belongs to.
        SetRoomEverywhere(0);
        RoomManager::CreateInstance();
    }
    static void RoomBlock(uint16_t id, int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) GetFixedWorld()->SetRoom(CTilePt(x, y, 1), id);
    }
    static void Wall(int x, int y, int32_t segment, int32_t style)
    {
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(segment);
        w.SetStyle(style, segment);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }
    // Tiles to units, grown by half a person.
    static PenaltyRect Tiles(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        // A tile is 16 units and the margin 3, so a wall's line with equal top and bottom still
        // becomes a band 6 units deep. Tiles(4, 4, 5, 4) gives 61 to 83 across and 61 to 67 down.
        return GeoRect(l * 16 - 3, t * 16 - 3, r * 16 + 3, b * 16 + 3);
    }
    static PenaltyRect Units(int32_t l, int32_t t, int32_t r, int32_t b) { return GeoRect(l - 3, t - 3, r + 3, b + 3); }
};

TEST_F(RouteGeometryTest, ARoomIsFramedAndItsOutsideTilesAndWallsBecomeImpassableRectangles)
{
    RoomBlock(1, 3, 3, 6, 5);
    Wall(4, 3, kBottomLeft, kNormalStyle);  // a line under (4, 3)
    Wall(5, 3, kBottomLeft, kDoorStyle);    // an opening: no line
    Wall(6, 4, kBottomRight, kNormalStyle); // faces a tile outside: no line
    Wall(3, 5, kHorizDiag, kNormalStyle);
    std::vector<PenaltyRect> out;
    // The room covers columns 3 to 6 and rows 3 to 5. Its box grown by a tile covers columns 2 to
    // 7 and rows 2 to 6, and the frame lies one tile beyond that. The comparison is ordered: after
    // the frame come the rectangles of a scan row by row, each reaching as far down as it can. The
    // diagonal on tile (3, 5), units 48 to 64 by 80 to 96, yields squares at its two ends and its
    // middle.
    BuildRoomPartition(1, out);
    const std::vector<PenaltyRect> expected = {
        // The frame round the box grown by a tile: columns 1 and 8, rows 1 and 7.
        Tiles(1, 1, 2, 8), Tiles(8, 1, 9, 8), Tiles(1, 1, 9, 2), Tiles(1, 7, 9, 8),
        Tiles(2, 2, 8, 3),  // the whole top row of the box
        Tiles(2, 3, 3, 7),  // the left column down to the box's last row
        Tiles(4, 4, 5, 4),  // the wall's line
        Tiles(7, 3, 8, 7),  // the right column
        Units(48, 94, 50, 96), Units(62, 80, 64, 82), Units(55, 87, 57, 89),  // the diagonal's squares
        Tiles(3, 6, 8, 7),  // the bottom row, from the first tile not yet covered
    };
    EXPECT_EQ(Bounds(out), Bounds(expected));
}

TEST_F(RouteGeometryTest, TheRoomKeepsItsPartitionUntilItIsCleared)
{
    RoomBlock(1, 3, 3, 6, 5);
    Room* const room = GetRoomManager()->GetNewRoom(1);
    ASSERT_NE(room, nullptr);
    const size_t first = room->GetPartition().size();
    // Four frame rectangles and one for each side of the block, top, left, right and bottom.
    EXPECT_EQ(first, 8u);
    Wall(4, 3, kBottomLeft, kNormalStyle);
    EXPECT_EQ(room->GetPartition().size(), first) << "built once";
    // The room hands out its stored list, so a change of walls shows up only after the partition
    // is cleared. The next request then builds it again with the new wall's line.
    room->ClearPartition();
    EXPECT_EQ(room->GetPartition().size(), first + 1);
}

TEST_F(RouteGeometryTest, ATileIsRoutableInItsRoomOnASplitTileOrThroughADoorIntoTheRoom)
{
    RoomBlock(1, 6, 5, 8, 8);
    RoomBlock(2, 2, 5, 5, 8);
    GetFixedWorld()->SetRoom(CTilePt(3, 7, 1), kSplitTileRoomID);
    auto door = Door();
    // Placing the first part brings the second along: the door's parts end up in rooms 2 and 1,
    // which the assertions confirm before the routing checks rely on it.
    door.first->Place(Centre(5, 5), 1, nullptr, -1);
    ASSERT_EQ(door.first->GetRoom(), 2);
    ASSERT_EQ(door.second->GetRoom(), 1);
    EXPECT_TRUE(TileRoutable(6, 6, 1, 1));
    EXPECT_TRUE(TileRoutable(3, 7, 1, 1)) << "a split tile";
    // The tile itself belongs to room 2 and passes only because the door on it leads to the room
    // asked for. Asking for room 3 fails, as does (4, 5), a tile of room 2 with no door.
    EXPECT_TRUE(TileRoutable(5, 5, 1, 1)) << "the door's tile leads into room 1";
    EXPECT_FALSE(TileRoutable(5, 5, 1, 3));
    EXPECT_FALSE(TileRoutable(4, 5, 1, 1));
    // The same tile was routable in its own room a moment ago, so the flag overrides the room
    // match.
    GetFixedWorld()->SetFlags(CTilePt(6, 6, 1), 0x10);
    EXPECT_FALSE(TileRoutable(6, 6, 1, 1)) << "a blocked tile";
    EXPECT_FALSE(TileRoutable(40, 6, 1, 1)) << "off the grid";
}

TEST_F(RouteGeometryTest, ARoomWithoutTilesHasNoPartition)
{
    std::vector<PenaltyRect> out;
    // No tile carries id 9, so there is no box to frame and the list stays empty.
    BuildRoomPartition(9, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
