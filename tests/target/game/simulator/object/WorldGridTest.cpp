// The world grid: sizes and bounds, cells, walls packed across neighbours,
// split tiles, commands, undo, and the three saved layers.
#include "LotGrid.h"

#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/qdata/Memory.h"

#include <vector>

namespace {

// Copies a saved layer out of its handle, which stays locked while its pointer is in use. A
// missing resource gives an empty vector, so it does not match a layer that was saved.
std::vector<uint8_t> ResourceBytes(iResFile& file, int16_t id)
{
    Memory::HandleNode* const h = file.GetByID(cFixedWorld::kArryType, id, nullptr);
    if (!h) return {};
    const auto* const p = static_cast<const uint8_t*>(Memory::HLock(h));
    std::vector<uint8_t> bytes(p, p + Memory::HGetSize(h));
    Memory::HUnlock(h);
    return bytes;
}

}  // namespace

class WorldGridTest : public LotGrid {};

TEST_F(WorldGridTest, SizesOutside8To64AreRefusedAndTheSameSizeKeepsTheLayers)
{
    struct Case {
        int32_t xs, ys;
        bool keep, accepted;
    };
    // The world starts at 39 x 39. Asking for that size again returns early and keeps the very
    // same layer object, even though keep is false. 7 and 65 lie just outside the limits, and 64
    // is still allowed.
    const Case cases[] = {{39, 39, false, true}, {7, 20, true, false}, {65, 20, true, false}, {20, 64, true, true}};
    for (const Case& c : cases) {
        cFixedWorld::CreateTheWorld();
        const CFloorArray* const before = World().GetFloorLayer();
        EXPECT_EQ(World().SetSize(c.xs, c.ys, c.keep), c.accepted) << c.xs << " x " << c.ys;
        EXPECT_EQ(World().GetXSize(), c.accepted ? c.xs : 39);
        if (!c.accepted || c.xs == 39) {
            EXPECT_EQ(World().GetFloorLayer(), before) << "layers kept";
        }
    }
}

TEST_F(WorldGridTest, GrowingWithKeepKeepsTheCellsAndClearsTheOldBorderWalls)
{
    ASSERT_TRUE(World().SetSize(20, 20, false));
    World().SetFloor(At(3, 4), 7);
    World().SetFlags(At(3, 4), 0x41);
    AddWalls(5, 5, kTopLeft);
    // In a 20-wide grid column 19 is the border. Its top-left edge is the bottom-right edge of
    // (18, 5), so the wall leaves a mark on both tiles.
    AddWalls(19, 5, kTopLeft);  // mirrored onto (18, 5)
    AddWalls(5, 19, kTopRight);  // mirrored onto (5, 18)
    World().PrepareWallUndoBuffer(nullptr);
    World().PrepareFloorUndoBuffer();
    ASSERT_TRUE(World().GetWallStorage(At(18, 5)).HasWalls(kBottomRight));

    // Columns and rows 19 become interior when the grid grows. Walls there must go from both
    // tiles, otherwise the mirrored segment on the neighbour would outlive the wall it belongs to.
    // The undo buffers are dropped with the old size, and the wall at (5, 5) stays.
    ASSERT_TRUE(World().SetSize(30, 30, true));
    EXPECT_EQ(World().GetFloor(At(3, 4)), 7);
    EXPECT_EQ(World().GetFlags(At(3, 4)), 0x41);
    EXPECT_TRUE(World().GetWall(At(5, 5)).HasWall(kTopLeft));
    EXPECT_FALSE(World().HasWalls(At(19, 5))) << "column 19 was border";
    EXPECT_FALSE(World().GetWallStorage(At(18, 5)).HasWalls(kBottomRight));
    EXPECT_FALSE(World().HasWalls(At(5, 19))) << "row 19 was border";
    EXPECT_FALSE(World().GetWallStorage(At(5, 18)).HasWalls(kBottomLeft));
    EXPECT_FALSE(World().HasWallUndoBuffer());
    EXPECT_FALSE(World().HasFloorUndoBuffer());
}

TEST_F(WorldGridTest, BoundsAndClampedFloors)
{
    struct Case {
        int x;
        bool outOfBounds, outOfBuilding;
    };
    // On a 39-wide grid column 0 and 38 are out of bounds, while the building area is one tile
    // narrower on each side, 2 to 36.
    for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}, Case{36, false, false},
                          Case{37, false, true}, Case{38, true, true}}) {
        EXPECT_EQ(World().OutOfBounds(At(c.x, 10)), c.outOfBounds) << c.x;
        EXPECT_EQ(World().OutOfBuildingBounds(At(c.x, 10)), c.outOfBuilding) << c.x;
    }
    // SetFloor does write to the border tile, unlike SetFlag further down, and GetFloor clamps its
    // coordinates into the grid instead of failing: -3 becomes 0 and 100 becomes 38.
    World().SetFloor(At(0, 38), 9);
    EXPECT_EQ(World().GetFloor(At(-3, 100)), 9) << "(-3, 100) reads (0, 38)";
    EXPECT_EQ(World().SetFloor(At(0, 38), 9), 9) << "the same floor returns itself";
    World().SetFlag(0, 5, 1, 0x40, true);
    EXPECT_EQ(World().GetFlags(At(0, 5)), 0) << "SetFlag leaves the border alone";
    World().SetFlag(1, 5, 1, 0x40, true);
    EXPECT_EQ(World().GetFlags(At(1, 5)), 0x40);
}

TEST_F(WorldGridTest, ATopLeftWallIsKeptOnceAndMirroredOnTheLeftNeighbour)
{
    // The bottom-right edge of (4, 5) and the top-left edge of (5, 5) are one wall. GetWall builds
    // a tile's view from its own record and its neighbours', while GetWallStorage shows the raw
    // record. The wall's style sits on (5, 5); (4, 5) keeps only the segment bit and the pattern
    // of the face on its side.
    AddWalls(4, 5, kBottomRight, kNormalStyle, 0);
    TileWalls face = World().GetWall(At(4, 5));
    face.SetPattern(6, kBottomRight);
    World().SetWall(At(4, 5), face);
    TileWalls w = World().GetWall(At(5, 5));
    // Changes the wall from the other tile. The new style must show up in the view of (4, 5)
    // without disturbing the pattern written there.
    w.SetStyle(kFenceStyle2, kTopLeft);
    World().SetWall(At(5, 5), w);

    EXPECT_EQ(World().GetWallStorage(At(4, 5)).Byte(TileWallStorage::mSegments), kBottomRight);
    EXPECT_EQ(World().GetWallStorage(At(5, 5)).Byte(TileWallStorage::mSegments), kTopLeft);
    const TileWalls left = World().GetWall(At(4, 5));
    EXPECT_TRUE(left.HasWall(kBottomRight));
    EXPECT_EQ(left.GetStyle(kBottomRight), kFenceStyle2) << "the style lives on (5, 5)";
    EXPECT_EQ(World().GetWallStorage(At(4, 5)).Byte(TileWallStorage::mBottomRightPattern), 6);

    TileWalls removed = World().GetWall(At(5, 5));
    removed.RemoveWall(kTopLeft);
    World().SetWall(At(5, 5), removed);
    EXPECT_FALSE(World().HasWalls(At(4, 5)));
    EXPECT_EQ(World().GetWallStorage(At(4, 5)).Byte(TileWallStorage::mBottomRightPattern), 0)
        << "the removed wall's face on (4, 5) goes with it";
}

TEST_F(WorldGridTest, PlacementBitsAreOnlyEverAdded)
{
    TileWalls w = World().GetWall(At(5, 5));
    w.AddWall(kTopRight | kBottomRight);
    w.SetPlacement(TileWalls::kUpper, kTopRight);
    w.SetPlacement(TileWalls::kUpper, kBottomRight);
    World().SetWall(At(5, 5), w);
    // The record now says lower, but storing it merges with the upper bit already in the grid, so
    // both edges read back as kBoth. Code that wants to take a placement bit away cannot do it
    // through SetWall.
    w.SetPlacement(TileWalls::kLower, kTopRight);
    w.SetPlacement(TileWalls::kLower, kBottomRight);
    World().SetWall(At(5, 5), w);
    const TileWalls back = World().GetWall(At(5, 5));
    EXPECT_EQ(back.GetPlacement(kTopRight), TileWalls::kBoth);
    EXPECT_EQ(back.GetPlacement(kBottomRight), TileWalls::kBoth) << "kept on (6, 5)";
    w.RemoveAllWalls();
    World().SetWall(At(5, 5), w);
    EXPECT_EQ(World().GetWallStorage(At(5, 5)).Byte(TileWallStorage::mPlacement), 0x0C) << "a removal leaves them";
}

TEST_F(WorldGridTest, WallsAtTheGridsEdgeWriteNoNeighbour)
{
    // The neighbour across each of these edges would be column -1, column 39 or row 39. The
    // segment is kept on the tile itself and the mirroring step has to be skipped, or it would
    // write outside the layer.
    AddWalls(0, 5, kTopLeft);
    EXPECT_EQ(World().GetWallStorage(At(0, 5)).Byte(TileWallStorage::mSegments), kTopLeft);
    AddWalls(38, 5, kBottomRight);
    AddWalls(5, 38, kBottomLeft);
    EXPECT_EQ(World().GetWallStorage(At(38, 5)).Byte(TileWallStorage::mSegments), kBottomRight);
    EXPECT_EQ(World().GetWallStorage(At(5, 38)).Byte(TileWallStorage::mSegments), kBottomLeft);
}

TEST_F(WorldGridTest, ANeighboursDiagonalRefusesTheSharedEdge)
{
    AddWalls(4, 5, kVertDiag);
    // GetWall also records whether a neighbour holds a diagonal. The top-left edge borders (4, 5),
    // so it is refused; the bottom-right edge borders (6, 5), which is empty.
    const TileWalls w = World().GetWall(At(5, 5));
    EXPECT_TRUE(w.mAboveLeftHasDiagonal);
    EXPECT_FALSE(w.CanAdd(kTopLeft));
    EXPECT_TRUE(w.CanAdd(kBottomRight));
}

TEST_F(WorldGridTest, ARecordTurnedIntoAnObjectsFrameIsStoredInTheWorlds)
{
    TileWalls w = World().GetWall(At(5, 5));
    // The record remembers how far it was turned, and SetWall turns it back before storing, so
    // callers can edit walls in an object's frame without converting the edges themselves.
    w.Rotate(1);
    w.AddWall(kTopRight);  // the world's top-left, seen turned
    w.SetStyle(kNormalStyle, kTopRight);
    World().SetWall(At(5, 5), w);
    EXPECT_EQ(World().GetWallStorage(At(5, 5)).Byte(TileWallStorage::mSegments), kTopLeft);
}

TEST_F(WorldGridTest, WallWritesWhileAnObjectIsBeingPlacedChangeNothing)
{
    // With this flag up SetWall does nothing, so neither the tile nor its mirrored neighbour
    // changes.
    Globs::s_handlingPlacementObject = true;
    AddWalls(5, 5, kTopLeft);
    EXPECT_FALSE(World().HasWalls(At(5, 5)));
    EXPECT_FALSE(World().HasWalls(At(4, 5)));
}

TEST_F(WorldGridTest, ASplitTileResolvesByTheSideOfItsDiagonal)
{
    World().SetRoom(At(4, 5), 2);
    World().SetRoom(At(5, 4), 3);
    World().SetRoom(At(6, 5), 4);
    World().SetRoom(At(5, 6), 5);
    AddWalls(5, 5, kHorizDiag);
    World().SetRoom(At(5, 5), kSplitTileRoomID);
    // Resolves the room at a point inside tile (5, 5), with fractions in sixteenths of a tile.
    // Against the horizontal diagonal, X + Y decides the side: 3 + 3 lies below 16, on the
    // upper-left half, and 12 + 12 above it.
    auto at = [](int fx, int fy) {
        FTilePt p(5, 5);
        p.x.SetFrac(fx);
        p.y.SetFrac(fy);
        return World().ResolveRoomID(p, 1);
    };
    EXPECT_EQ(at(3, 3), 2) << "toward (x - 1, y) first";
    EXPECT_EQ(at(12, 12), 4) << "the other side: (x + 1, y) first";
    // A neighbour that is itself split cannot name a room, so the search moves on to the second
    // neighbour on the same side.
    World().SetRoom(At(4, 5), kSplitTileRoomID);
    EXPECT_EQ(at(3, 3), 3) << "then (x, y - 1)";
    // No room was set on (0, 5); the split ID comes back because the tile is out of bounds.
    EXPECT_EQ(World().ResolveRoomID(FTilePt(0, 5), 1), kSplitTileRoomID) << "out of bounds";

    AddWalls(5, 5, kVertDiag);  // replaces the horizontal one
    // Gives the left neighbour its room back, since the vertical cases try it first. Here X
    // against Y decides the side: (3, 12) is left, (12, 3) right.
    World().SetRoom(At(4, 5), 2);
    EXPECT_EQ(at(3, 12), 2) << "left of a vertical diagonal: (x - 1, y) first";
    EXPECT_EQ(at(12, 3), 4);
}

TEST_F(WorldGridTest, CommandsComputeRoomsAndOffsetTheWorld)
{
    World().SetFloor(At(3, 4), 7);
    // The parameter packs the y offset in its high 16 bits and x in the low ones, so this moves by
    // (1, 2) and (3, 4) lands on (4, 6). The tile left behind is cleared to 0, and the house is
    // refreshed once.
    EXPECT_TRUE(GlobalDispatch(kCmdOffsetWorld, (2 << 16) | 1));
    EXPECT_EQ(World().GetFloor(At(4, 6)), 7);
    EXPECT_EQ(World().GetFloor(At(3, 4)), 0);
    EXPECT_EQ(CountLogged("House::RefreshHouse"), 1);

    EXPECT_TRUE(World().DoCommand(kCmdOffsetWorld, 0));
    EXPECT_EQ(World().GetFloor(At(4, 6)), 7) << "(0, 0) moves nothing";
    // Still 1: an empty move must not trigger another refresh.
    EXPECT_EQ(CountLogged("House::RefreshHouse"), 1);

    EXPECT_TRUE(World().DoCommand(kCmdComputeRooms, 0));
    EXPECT_TRUE(World().IsOutside(At(5, 5)));
    // False means the world does not handle this command.
    EXPECT_FALSE(World().DoCommand(kCmdRoomsChanged, 0));
}

TEST_F(WorldGridTest, OffsettingKeepsTheRingFreeOfWalls)
{
    // Moving one tile left puts this wall on the top-left edge of (1, 5), outside the building
    // area. It is removed together with its mirrored half on (0, 5).
    AddWalls(2, 5, kTopLeft);
    World().OffsetWorld(CTilePt(-1, 0, 0));
    EXPECT_FALSE(World().HasWalls(At(1, 5))) << "a wall moved onto the ring's edge goes";
    EXPECT_FALSE(World().HasWalls(At(0, 5)));
}

TEST_F(WorldGridTest, UndoingWallsSwapsThemWithTheBufferAndCommits)
{
    // Undoing walls tells the current house to recalculate, so one is installed for the count
    // below. It is a local, and the global is cleared at the end of the test before it dies.
    EHouse house;
    GetULMGlobals()->_pCurHouse = &house;
    // The buffer has to be filled before the change, because it holds the state an undo returns
    // to. Undo swaps it with the live walls rather than spending it, which is why the second call
    // brings the wall back.
    World().PrepareWallUndoBuffer(nullptr);
    AddWalls(5, 5, kTopLeft);
    // A marker value: reading 0 later shows that the undo caused a new computation.
    m_sim->SetArchValue(-1);
    World().UndoWallChanges();
    EXPECT_FALSE(World().HasWalls(At(5, 5)));
    EXPECT_EQ(house.CountRecalcs(), 1);
    EXPECT_TRUE(SAnimator2::ShouldUpdateWallArray());
    EXPECT_EQ(m_sim->GetArchValue(), 0) << "the lot's values are computed again";
    World().UndoWallChanges();
    EXPECT_TRUE(World().GetWall(At(5, 5)).HasWall(kTopLeft)) << "a second undo redoes";

    World().PrepareFloorUndoBuffer();
    World().SetFloor(At(5, 5), 3);
    World().UndoFloorChanges();
    EXPECT_EQ(World().GetFloor(At(5, 5)), 0);
    GetULMGlobals()->_pCurHouse = nullptr;
}

TEST_F(WorldGridTest, TheLayersAreSavedAsArry11And12And8AndComeBackByteForByte)
{
    World().SetFloor(At(3, 4), 7);
    World().SetFlags(At(3, 4), 0x45);
    AddWalls(5, 5, kTopLeft | kTopRight, kNormalStyle, 3);
    AddWalls(8, 8, kVertDiag, kFenceStyle1);
    NghResFile file;
    ASSERT_EQ(World().Save(&file, 0), 0);
    ASSERT_EQ(file.Count(cFixedWorld::kArryType), 3);
    // Resource IDs in the order they are written: floors, walls, flags. The order is checked by
    // index because readers going by ID would not notice a change.
    const int16_t order[3] = {11, 12, 8};
    for (int16_t i = 0; i < 3; ++i) {
        int16_t id = 0;
        file.GetID(file.GetByIndex(cFixedWorld::kArryType, int16_t(i + 1), nullptr), id);  // indices count from 1
        EXPECT_EQ(id, order[i]) << i;
    }

    cFixedWorld::CreateTheWorld();
    ASSERT_EQ(World().Load(&file, 0), 0);
    EXPECT_EQ(World().GetFloor(At(3, 4)), 7);
    EXPECT_EQ(World().GetFlags(At(3, 4)), 0x45) << "without a level the flags stay as saved";
    NghResFile again;
    ASSERT_EQ(World().Save(&again, 0), 0);
    // Saving what was just loaded must give identical bytes, which also covers wall fields that
    // the checks above do not read.
    for (const int16_t id : order) EXPECT_EQ(ResourceBytes(again, id), ResourceBytes(file, id)) << id;
}

TEST_F(WorldGridTest, ALevelsTileMapsRebuildTheFlagsOnce)
{
    // All bits but 0x80 on one tile and none on the other, so both clearing and setting show. Of
    // 0x7F, 0x4E is kept from the save and the rest is worked out again.
    World().SetFlags(At(3, 4), 0x7F);
    World().SetFlags(At(5, 6), 0x00);
    NghResFile file;
    ASSERT_EQ(World().Save(&file, 0), 0);

    struct Case {
        const char* name;
        uint8_t routableSize;
        bool routableAt56;
        uint8_t expected34, expected56;
    };
    // (3, 4) is buildable but not in the routable map, so a 39-wide routable map adds 0x30 there,
    // giving 0x7F, and an empty one leaves 0x4F. (5, 6) is water and, in the second case,
    // routable, so it gets 0x80 alone.
    const Case cases[] = {
        // Kept: 0x02, 0x04, 0x08, 0x40; 0x01 from the buildable map, 0x80 from water.
        {"an empty routable map clears 0x10 and 0x20", 0, false, 0x4E | 0x01, 0x80},
        {"a routable map locks every tile it does not hold", 39, true, 0x4E | 0x01 | 0x30, 0x80},
    };
    for (const Case& c : cases) {
        ERLevel level;
        EHouse house;
        house.m_pLevel = &level;
        GetULMGlobals()->_pCurHouse = &house;
        const auto tileMap = [](uint8_t xOffset, uint8_t yOffset, uint8_t size) {
            auto map = std::make_unique<BitArray2D>();
            map->ResizeSize(size, size);
            map->SetOffsets(xOffset, yOffset);
            return map;
        };
        level.m_pTilesBuildable = tileMap(1, 2, 30);
        level.m_pTilesVokRoutable = tileMap(0, 0, c.routableSize);
        level.m_pTilesWater = tileMap(0, 0, 39);
        level.m_pTilesBuildable->Set(4, 3, true);  // the level's maps take (y, x)
        level.m_pTilesWater->Set(6, 5, true);
        level.m_pTilesVokRoutable->Set(6, 5, c.routableAt56);

        ASSERT_EQ(World().Load(&file, 0), 0) << c.name;
        EXPECT_EQ(World().GetFlags(At(3, 4)), c.expected34) << c.name;
        EXPECT_EQ(World().GetFlags(At(5, 6)), c.expected56) << c.name;
        EXPECT_EQ(level.m_pTilesBuildable, nullptr) << "used once";
        // Taken from the buildable map, the only one here with a y offset of 2. Load has to read
        // it before it lets go of the map.
        EXPECT_EQ(level.m_WallPostCollection.m_yOffset, 2) << c.name;
        // House and level die with this pass of the loop, so the global may not keep pointing at
        // them.
        GetULMGlobals()->_pCurHouse = nullptr;
    }
}

TEST_F(WorldGridTest, ALotWhoseLayersDoNotFitFailsAndKeepsTheOldLayers)
{
    // Builds a lot file whose three layers can differ in width, all 20 high, or which has no flag
    // layer at all.
    auto lot = [](int32_t floorX, int32_t wallX, int32_t flagX, bool withFlags) {
        auto file = std::make_unique<NghResFile>();
        CFloorArray floors(floorX, 20);
        CWallArray walls(wallX, 20);
        cArray<uint8_t> flags(flagX, 20);
        floors.WriteToDisk(file.get(), cFixedWorld::kArryType, cFixedWorld::kExtFloorRsrcID, true);
        walls.WriteToDisk(file.get(), cFixedWorld::kArryType, cFixedWorld::kExtWallRsrcID, true);
        if (withFlags) flags.WriteToDisk(file.get(), cFixedWorld::kArryType, cFixedWorld::kFlagLayrerRsrcID, true);
        return file;
    };
    struct Case {
        const char* name;
        std::unique_ptr<NghResFile> file;
        int32_t result;
    };
    Case cases[] = {
        {"sides below 8", lot(7, 7, 7, true), -1},
        {"sides above 64", lot(65, 65, 65, true), -1},
        {"a wall layer of another size", lot(20, 21, 20, true), -1},
        {"a flag layer of another size", lot(20, 20, 19, true), -1},
        {"no flag layer", lot(20, 20, 20, false), kResErrNoSuchResource},
        {"a lot that fits", lot(20, 20, 20, true), 0},
    };
    for (Case& c : cases) {
        cFixedWorld::CreateTheWorld();
        // A mark in the old floor layer. A failed load must leave it and the size of 39 in place,
        // even when the floors and walls fit and only the flags are missing, so nothing may be
        // swapped in before all three layers have passed. After a good load the mark is gone.
        World().SetFloor(At(3, 4), 7);
        EXPECT_EQ(World().Load(c.file.get(), 0), c.result) << c.name;
        EXPECT_EQ(World().GetXSize(), c.result == 0 ? 20 : 39) << c.name;
        EXPECT_EQ(World().GetFloor(At(3, 4)), c.result == 0 ? 0 : 7) << c.name;
        EXPECT_EQ(World().GetRoom(At(19, 19)), 0) << c.name;
    }
}
