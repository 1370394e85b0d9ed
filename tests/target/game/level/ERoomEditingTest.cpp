// The build tools' questions to the wall manager: the lot's budgets and
// meters, the piece under a tile, taking runs and segments out of the
// world, and the wallpaper preview, over walls built in a 16 x 16 world
// (64 x 64 for the long walls).
#include "tests/target/game/level/WallWorld.h"

#include "common/engine/graphics/ERC.h"

#include <string>
#include <vector>

namespace {

// The strips and matrices a preview sends.
class PreviewRC : public ERC {
public:
    // Copies the vertices out of the caller's array, so the quads can be read after the preview
    // has returned.
    void TriStrip(const EGEVert* verts, int n) override { strips.emplace_back(verts, verts + n); }
    // Counts calls whatever the indices are, so the test can tell one matrix for the whole preview
    // from one for each strip.
    void ModelMatrixIndex(int, int) override { ++identities; }
    std::vector<std::vector<EGEVert>> strips;
    int identities = 0;
};

// The tests write walls into the world first and only then ask an ERoom about them.
// PreviewWallBuild answers from the world without a build, while the piece and run queries need
// the lists that Init makes.
class ERoomEditingTest : public WallWorld {
protected:
    // A closed room of one tile at (x, y).
    static void OneTileRoom(int x, int y)
    {
        // The four straight edges close the tile, so it becomes a room without help from its
        // neighbours.
        for (const int32_t seg : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) AddWalls(x, y, seg);
    }

    // n rooms of one tile on every other tile from (2, 2).
    static void Rooms(int n)
    {
        // Six rooms to a row, with a free tile between neighbours so that no two share an edge.
        // For i = 18 this gives (2, 8), the last of nineteen rooms, so a room at (14, 14) stands
        // clear of them all.
        for (int i = 0; i < n; ++i) OneTileRoom(2 + 2 * (i % 6), 2 + 2 * (i / 6));
    }

    // Init reads the walls as they are at that moment, so they have to be added before this call.
    // The caller owns the manager, and the pieces live as long as it does.
    std::unique_ptr<ERoom> Build()
    {
        auto walls = std::make_unique<ERoom>();
        walls->Init();
        return walls;
    }
};

TEST_F(ERoomEditingTest, NineteenRoomsFitAndTwentyDoNot)
{
    Rooms(19);
    ERoom walls;
    EXPECT_EQ(walls.PreviewWallBuild(false), kERoomWallBuild_Success);
    OneTileRoom(14, 14);
    EXPECT_EQ(walls.PreviewWallBuild(false), kERoomWallBuild_TooManyRooms);
    EXPECT_EQ(walls.PreviewWallBuild(true), kERoomWallBuild_TooManyRooms) << "rooms are tested before fences";
}

TEST_F(ERoomEditingTest, TheWallMeterIsFullAtTwentyRoomsOrAtRoomId39)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> rooms;
        float meter;
        int32_t total;
    };
    std::vector<uint16_t> twenty;
    for (uint16_t i = 1; i <= 20; ++i) twenty.push_back(i);
    const Case cases[] = {
        {"twenty rooms", twenty, 1.0f, 20},
        {"one room of id 39", {39}, 1.0f, 1},
        {"ten rooms", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.5f, 10},
    };
    // With no walls or tiles counted, only the rooms can move the meter in the cases below.
    ERoomWall::m_wallCount = 0;
    ERoomWall::m_tileCount = 0;
    for (const Case& c : cases) {
        // Without the reset the twenty rooms of the first case would still count in the second,
        // which expects a total of 1.
        RoomManager::GetRoomManager()->ResetRoomManager();
        // Every id is given with the same corner coordinates, so the expected totals of 20, 1 and
        // 10 follow the number of ids and not an area of floor.
        for (const uint16_t id : c.rooms) SetRoom(0, 0, 0, 0, id);
        // No case expects -1, so a call that leaves the total unwritten fails.
        int32_t total = -1;
        EXPECT_FLOAT_EQ(ERoomWall::GetWallMeterValue(total), c.meter) << c.what;
        EXPECT_EQ(total, c.total) << c.what;
    }
    // The ten rooms of the last case are still there and would give 0.5 alone. 750 tiles against a
    // budget of 1,000 give 0.75, so the larger share is shown, not the sum.
    ERoomWall::m_tileCount = 750;
    int32_t total = 0;
    EXPECT_FLOAT_EQ(ERoomWall::GetWallMeterValue(total), 0.75f) << "the wall tiles of the last build";
}

TEST_F(ERoomEditingTest, TheFenceBudgetCountsInnerFencePiecesOnce)
{
    // Bottom-right and bottom-left fences of the inner tiles, row by row.
    const auto fences = [](int n) {
        for (int i = 0; i < n; ++i) {
            // Two pieces go to each tile, bottom-right for even i and bottom-left for odd i. The
            // tiles fill rows of 14, from 1 to 14, which keeps them off the border: i = 198 is
            // tile 99, at (2, 8), bottom-right.
            const int tile = i / 2;
            AddWalls(1 + tile % 14, 1 + tile / 14, i % 2 ? kBottomLeft : kBottomRight, kFenceStyle1);
        }
    };
    fences(199);
    ERoom walls;
    EXPECT_EQ(walls.PreviewWallBuild(true), kERoomWallBuild_Success);
    // Sixteen more pieces on column 0. If they counted, 199 + 16 = 215 would be over the budget
    // and the next check would fail.
    for (int i = 0; i < kSide; ++i) AddWalls(0, i, kBottomRight, kFenceStyle1);
    EXPECT_EQ(walls.PreviewWallBuild(true), kERoomWallBuild_Success) << "the outer ring is not counted";
    // Repeats the first 199 pieces on the same edges and adds one, the bottom-left of tile (2, 8).
    // Reaching 200 is already too many.
    fences(200);
    EXPECT_EQ(walls.PreviewWallBuild(true), kERoomWallBuild_TooManyFences);
    EXPECT_EQ(walls.PreviewWallBuild(false), kERoomWallBuild_Success) << "fences are no walls";

    // The meter counts the built fence pieces, the outer ring's among them.
    EIFenceWall::m_nInstances = 0;
    EXPECT_FLOAT_EQ(EIFenceWall::GetFenceMeterValue(), 0.0f);
    const auto built = Build();
    // 200 inner pieces and the 16 of column 0 make 216, so the meter reads 1.08: it is not cut off
    // at 1.
    EXPECT_FLOAT_EQ(EIFenceWall::GetFenceMeterValue(), 216.0f / 200.0f);
}

TEST_F(ERoomEditingTest, AThousandWallTilesAreTooMany)
{
    ASSERT_TRUE(World().SetSize(64, 64, false));
    // Lines of wall from border to border enclose no room; each tile shows
    // a face on either side.
    const auto lines = [](int n) {
        for (int line = 0; line < n; ++line)
            for (int y = 1; y <= 62; ++y) AddWalls(2 + 3 * line, y, kTopLeft);
    };
    lines(8);
    ERoom walls;
    EXPECT_EQ(walls.PreviewWallBuild(false), kERoomWallBuild_Success) << "992 tiles";
    // The first eight lines are laid again in place; only the ninth, at column 26, is new. It
    // takes the count from 992 past 1,000.
    lines(9);
    EXPECT_EQ(walls.PreviewWallBuild(false), kERoomWallBuild_TooManyWalls) << "1,116 tiles";
    EXPECT_TRUE(walls.m_kTopLeftWalls.IsEmpty()) << "the preview builds nothing";
}

TEST_F(ERoomEditingTest, ThePieceUnderATileIsFoundOnTheStraightListsOnly)
{
    for (int y = 3; y <= 6; ++y) AddWalls(4, y, kTopLeft);
    AddWalls(8, 8, kHorizDiag);
    const auto walls = Build();
    CTilePt t = At(4, 5);
    // The segment chooses the list and the tile the piece within it, so a tile in the middle of
    // the run must give its own piece, not the run's first.
    EIWallPart* const piece = walls->GetWallFromTileAndSegment(kTopLeft, t);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetTile(), At(4, 5));
    // The first tile past the run's end at y = 6. The list for the segment has pieces, but none on
    // this tile.
    CTilePt off = At(4, 7);
    EXPECT_EQ(walls->GetWallFromTileAndSegment(kTopLeft, off), nullptr);
    CTilePt diagonal = At(8, 8);
    // The diagonal does stand on this tile and has its pieces, yet the lookup gives null for a
    // diagonal segment. A caller must not read null as "no wall here".
    EXPECT_EQ(walls->GetWallFromTileAndSegment(kHorizDiag, diagonal), nullptr);
    // Room 0's: the straight wall's four pieces on each face and the
    // diagonal's two.
    EXPECT_EQ(walls->GetNumWalls(walls->m_kTopLeftWalls.GetData(walls->m_kTopLeftWalls.Head())->m_roomId), 10);
    EXPECT_EQ(walls->GetNumWalls(77), 0);
}

TEST_F(ERoomEditingTest, ARunDraggedFromAnyOfItsTilesLeavesTheWorldWhole)
{
    struct Case {
        const char* what;
        int aY, bY;
        bool removed;
    };
    // The run covers y 3 to 6. Both tiles must lie on it for anything to go: 4 and 5 take the
    // whole run, while 4 and 8 take nothing, not even the tiles up to the run's end.
    const Case cases[] = {
        {"from the first tile", 3, 5, true},
        {"from inside", 4, 5, true},
        {"to a tile past the run", 4, 8, false},
    };
    for (const Case& c : cases) {
        // The world outlives each case, so the run is laid again and a new manager is built over
        // it.
        for (int y = 3; y <= 6; ++y) AddWalls(4, y, kTopLeft);
        const auto walls = Build();
        CTilePt a = At(4, c.aY), b = At(4, c.bY);
        walls->DeleteERoomWallContainingSegment(kTopLeft, a, b);
        // All four tiles are checked, not just those from a to b. Dragging from 3 to 5 must clear
        // tile 6 as well.
        for (int y = 3; y <= 6; ++y)
            EXPECT_EQ(World().GetWall(At(4, y)).HasWall(kTopLeft), !c.removed) << c.what << ", tile y " << y;
        // Clears what the case left standing, working on the world tile by tile without the
        // manager's lists.
        for (int y = 3; y <= 6; ++y) {
            TileWalls w = World().GetWall(At(4, y));
            ERoom::DeleteWallAtTile(At(4, y), w, kTopLeft);
        }
    }
}

TEST_F(ERoomEditingTest, DeletingADiagonalOverASplitFloorGivesTheTileOneFloorAgain)
{
    struct Case {
        TileWallsSegment seg;
        DiagonalSideSelector kept;
    };
    // The side whose floor survives depends on the diagonal: the bottom one for kHorizDiag, the
    // right one for kVertDiag.
    for (const Case& c : {Case{kHorizDiag, kBottom}, Case{kVertDiag, kRight}}) {
        AddWalls(6, 6, c.seg);
        TileWalls w = World().GetWall(At(6, 6));
        // The two halves get different values, 7 and 9, so the floor found after the deletion
        // shows which half it came from.
        w.SetFloorValue(7, kTop);
        w.SetFloorValue(9, c.kept);
        World().SetWall(At(6, 6), w);
        // While the tile is split, its floor holds only the dummy and the real values sit in its
        // walls. Deleting the diagonal must put a real value back here.
        World().SetFloor(At(6, 6), kDummyFloor);
        TileWalls walls = World().GetWall(At(6, 6));
        // The result is the GUID of a portal that claims the segment; 0 means none did, and the
        // wall is really taken out.
        EXPECT_EQ(ERoom::DeleteWallAtTile(At(6, 6), walls, c.seg), 0);
        EXPECT_EQ(World().GetFloor(At(6, 6)), 9) << c.seg;
        EXPECT_FALSE(World().GetWall(At(6, 6)).HasWall(c.seg));
    }
}

TEST_F(ERoomEditingTest, TheWallEndsSitOnTheFaceOfTheirSegment)
{
    // A straight face lies 0.05 inside its tile's edge and runs 0.05 past both corners. For
    // kTopLeft the edge is at y = 4.5 + 0.05 = 4.55, and x goes from 3.5 - 0.05 to 4.5 + 0.05.
    // Diagonals are moved but not lengthened.
    struct Case {
        TileWallsSegment seg;
        DiagonalSideSelector side;
        EVec3 start, end;
    };
    // Tile (5, 4) at world (4, 5); the run ends on the same tile.
    const Case cases[] = {
        {kTopLeft, kNotSpecified, EVec3(3.45f, 4.55f, 0.0f), EVec3(4.55f, 4.55f, 0.0f)},
        {kBottomLeft, kNotSpecified, EVec3(4.45f, 4.45f, 0.0f), EVec3(4.45f, 5.55f, 0.0f)},
        {kBottomRight, kNotSpecified, EVec3(3.45f, 5.45f, 0.0f), EVec3(4.55f, 5.45f, 0.0f)},
        {kTopRight, kNotSpecified, EVec3(3.55f, 4.45f, 0.0f), EVec3(3.55f, 5.55f, 0.0f)},
        // (-0.5, -0.5) to (0.5, 0.5) about the centre, moved 0.05 along
        // (0.707, -0.707) for the left side.
        {kVertDiag, kLeft, EVec3(3.5354f, 4.4646f, 0.0f), EVec3(4.5354f, 5.4646f, 0.0f)},
        {kVertDiag, kRight, EVec3(3.4646f, 4.5354f, 0.0f), EVec3(4.4646f, 5.5354f, 0.0f)},
    };
    for (const Case& c : cases) {
        // Start and end go in as the centres of the run's first and last tiles and come back as
        // the ends of the face. Here both are the same tile.
        EVec3 start = At(5, 4).GetEVec3M();
        EVec3 end = start;
        ERoomWall::GetWallDims(c.seg, c.side, start, end);
        // The diagonal values are rounded to four places (0.05 x 0.7071 = 0.03536), so an exact
        // comparison would fail.
        EXPECT_NEAR(start.x, c.start.x, 1e-4f) << c.seg << " " << c.side;
        EXPECT_NEAR(start.y, c.start.y, 1e-4f) << c.seg << " " << c.side;
        EXPECT_NEAR(end.x, c.end.x, 1e-4f) << c.seg << " " << c.side;
        EXPECT_NEAR(end.y, c.end.y, 1e-4f) << c.seg << " " << c.side;
    }
}

TEST_F(ERoomEditingTest, TheWallpaperPreviewCoversEachRunOfTheRoomAndCountsItsTiles)
{
    for (int y = 3; y <= 6; ++y) AddWalls(4, y, kTopLeft);
    const auto walls = Build();
    // The wall encloses nothing, so both of its faces belong to this one room and both are drawn.
    const uint16_t room = walls->m_kTopLeftWalls.GetData(walls->m_kTopLeftWalls.Head())->m_roomId;
    PreviewRC rc;
    EXPECT_EQ(walls->DrawWallpaperPreview(&rc, room, EVec2(0.0f, 0.0f)), 8) << "both faces of four tiles";
    // The matrix is set once for the preview, not once for each of the two strips.
    EXPECT_EQ(rc.identities, 1);
    ASSERT_EQ(rc.strips.size(), 2u);
    // Along world x from 2.45 to 6.55, each face moved 0.04 off the wall at
    // world y 3.5: the bottom-right face of tile column 3 down, the top-left
    // face of column 4 up.
    const struct {
        float y;
    } faces[] = {{3.45f - 0.04f}, {3.55f + 0.04f}};
    for (size_t f = 0; f < 2; ++f) {
        const std::vector<EGEVert>& quad = rc.strips[f];
        ASSERT_EQ(quad.size(), 4u);
        // Four tiles from world x 2.5 to 6.5, made 0.05 longer at each end like the wall faces
        // themselves.
        EXPECT_NEAR(quad[0].vModel.x, 2.45f, 1e-4f) << f;
        EXPECT_NEAR(quad[1].vModel.x, 6.55f, 1e-4f) << f;
        EXPECT_NEAR(quad[0].vModel.y, faces[f].y, 1e-4f) << f;
        // Vertices 0 and 1 are the upper ends at height 3, vertices 2 and 3 the lower ones at the
        // floor.
        EXPECT_EQ(quad[0].vModel.z, 3.0f);
        EXPECT_EQ(quad[2].vModel.z, 0.0f);
        EXPECT_EQ(quad[0].tc.y, -4.0f);
        EXPECT_EQ(quad[3].color[3], 128u);
    }
    EXPECT_EQ(walls->DrawWallpaperPreview(&rc, 77, EVec2(0.0f, 0.0f)), 0) << "an unknown room";
}

}  // namespace
