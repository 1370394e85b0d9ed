// The wall tests of placement: walls cutting a footprint, and the wall
// rules an object type declares, with their codes.
#include "LotGrid.h"

// Clears the global placement code at setup and offers helpers that turn a footprint or a tile and
// its flags into one call, so the tests can be written as tables of expected codes.
class WallPlacementTest : public LotGrid {
protected:
    void SetUp() override
    {
        LotGrid::SetUp();
        gPlacementError = 0;
    }
    static FTileRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        FTileRect r;
        r.SetWhole(left, top, right, bottom);
        return r;
    }
    // The code of a wall-flags test: 0 when it passes.
    static int32_t Check(int x, int y, int32_t direction, int32_t flags)
    {
        gPlacementError = 0;
        FTilePt p(x, y);
        p.CenterOnTile();
        return CheckWallFlags(p, 1, direction, flags) ? 0 : gPlacementError;
    }
};

TEST_F(WallPlacementTest, OnlyAWallStrictlyInsideTheRectangleCutsIt)
{
    AddWalls(1, 1, kTopLeft);  // at X = 16
    AddWalls(3, 1, kTopRight, kDoorStyle);
    AddWalls(5, 5, kHorizDiag);  // X + Y = 176
    struct Case {
        const char* name;
        FTileRect r;
        bool cuts;
    };
    // Coordinates are units, 16 to a tile. The wall at X = 16 only touches a rectangle that starts
    // at 16, but lies inside one from 8 to 24. The diagonal runs from (80, 96) to (96, 80), so the
    // rectangle starting at X = 96 meets it in a corner only. A door never cuts, even through the
    // middle.
    const Case cases[] = {
        {"the wall on the rectangle's edge", Rect(16, 16, 32, 32), false},
        {"the wall through the middle", Rect(8, 16, 24, 32), true},
        {"a door through the middle", Rect(48, 8, 64, 24), false},
        {"a diagonal across it", Rect(80, 80, 96, 96), true},
        {"a rectangle beside the diagonal's tile", Rect(96, 80, 112, 96), false},
        {"a rectangle off the grid", Rect(-4096, -4096, -1024, -1024), false},
    };
    for (const Case& c : cases) EXPECT_EQ(SectWall(&c.r, 1), c.cuts) << c.name;
}

TEST_F(WallPlacementTest, DiagonalRulesComeBeforeTheEmptyFlags)
{
    AddWalls(6, 6, kVertDiag);
    EXPECT_EQ(Check(5, 5, 0, 0), 0);
    EXPECT_EQ(Check(6, 6, 0, 0), 7) << "a diagonal needs 0x0080";
    EXPECT_EQ(Check(6, 6, 0, 0x0080), 0);
    EXPECT_EQ(Check(5, 5, 0, 0x00C0), 23) << "0x0040 needs a diagonal";
    EXPECT_EQ(Check(6, 6, 0, 0x00C0), 0);
}

TEST_F(WallPlacementTest, ANeededWallMustBeSolidOrAnAllowedFence)
{
    struct Case {
        const char* name;
        int32_t style;  // on the bottom-left edge; 0 for none
        int32_t flags;
        int32_t code;
    };
    // For an object facing 0 the bottom-left edge is its back. 0x0004 demands a wall there, 0x1000
    // added to it accepts a fence, and 0x0400 forbids one. A missing wall gives 6, one of the
    // wrong kind 22.
    const Case cases[] = {
        {"a normal wall behind", kNormalStyle, 0x0004, 0},
        {"a window behind", kCustomWindowStyle, 0x0004, 0},
        {"no wall behind", 0, 0x0004, 6},
        {"a door behind", kDoorStyle, 0x0004, 22},
        {"a fence behind", kFenceStyle1, 0x0004, 22},
        {"a fence behind, fences allowed", kFenceStyle1, 0x1004, 0},
        {"a wall behind where none may stand", kNormalStyle, 0x0400, 7},
    };
    for (const Case& c : cases) {
        // A new world for each case, or the wall of the case before would still stand.
        cFixedWorld::CreateTheWorld();
        if (c.style != 0) AddWalls(5, 5, kBottomLeft, c.style);
        EXPECT_EQ(Check(5, 5, 0, c.flags), c.code) << c.name;
    }
}

TEST_F(WallPlacementTest, SidesTurnWithTheObjectsFacing)
{
    AddWalls(5, 5, kTopLeft);
    struct Case {
        int32_t direction, flags, code;
    };
    // The world's top-left edge is the left side facing 0, the front facing
    // 6 and the back facing 2.
    const Case cases[] = {{0, 0x0008, 0}, {0, 0x0001, 6}, {6, 0x0001, 0}, {2, 0x0004, 0}, {4, 0x0002, 0}};
    for (const Case& c : cases) EXPECT_EQ(Check(5, 5, c.direction, c.flags), c.code) << c.direction;
}

TEST_F(WallPlacementTest, CornersAndForbiddenSidesAtTheEdge)
{
    AddWalls(5, 5, kTopLeft | kTopRight);
    // 0x0020 demands a corner and fails with 4 where there is none; 0x0010 forbids one and fails
    // with 5 where two walls meet.
    EXPECT_EQ(Check(5, 5, 0, 0x0020), 0);
    EXPECT_EQ(Check(5, 5, 0, 0x0010), 5);
    EXPECT_EQ(Check(7, 7, 0, 0x0020), 4);
    EXPECT_EQ(Check(7, 7, 0, 0x0010), 0);

    // Facing 0 looks toward smaller y, so from (5, 1) the tile in front is (5, 0). Facing 4 looks
    // at (5, 2) instead.
    EXPECT_EQ(Check(5, 1, 0, 0x0100), 7) << "the tile in front lies on the border";
    EXPECT_EQ(Check(5, 2, 0, 0x0100), 0);
    EXPECT_EQ(Check(5, 1, 4, 0x0100), 0) << "facing away from it";
    EXPECT_EQ(Check(5, 1, 1, 0x0100), 0) << "an odd facing looks at the tile itself";
    EXPECT_EQ(Check(5, 0, 1, 0x0100), 7);
}
