// The expanded walls of one tile on their own: turning, the faces and
// halves of diagonals, what may be added, the style classes, and the packed
// cell's stored bytes.
#include "target/game/simulator/core/TileWalls.h"

#include <gtest/gtest.h>

namespace {

// A record with the given segments, all of one style. Patterns, placement and floors are left as a
// new record has them, so a test sets just those it follows.
TileWalls Walls(int32_t segments, int32_t style = kNormalStyle)
{
    TileWalls w;
    w.AddWall(segments);
    w.SetStyle(style, segments);
    return w;
}

}  // namespace

TEST(TileWalls, TheCellReadsItsEightBytesInStoredOrder)
{
    const TileWallStorage cell(0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88);
    const uint8_t expected[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(cell.Bytes()[i], expected[i]) << i;
    // Byte numbers start at 0, so byte 3 is the fourth argument, 0x44, and byte 4 is the fifth,
    // 0x55.
    EXPECT_EQ(cell.Byte(TileWallStorage::mDiagonalStyle), 0x44) << "the diagonal's style shares byte 3";
    EXPECT_EQ(cell.Byte(TileWallStorage::mSecondHalfFloor), 0x55) << "the second half's floor shares byte 4";
}

TEST(TileWalls, AQuarterTurnMovesEdgesClockwiseAndSwapsTheDiagonals)
{
    TileWalls edge = Walls(kTopLeft);
    edge.SetPattern(7, kTopLeft);
    edge.SetPlacement(TileWalls::kLower, kTopLeft);
    // Everything stored for the top-left edge has to travel with it: style, pattern and placement
    // are all read back under the top-right segment.
    edge.Rotate(1);
    EXPECT_EQ(edge.mSegments, uint32_t(kTopRight));
    EXPECT_EQ(edge.GetStyle(kTopRight), kNormalStyle);
    EXPECT_EQ(edge.GetPattern(kTopRight), 7);
    EXPECT_EQ(edge.GetPlacement(kTopRight), TileWalls::kLower);
    EXPECT_EQ(edge.mRotation, 1);
    // Undoes the turn counted in mRotation, so one quarter forward is followed by one quarter back
    // and the count returns to 0.
    edge.ConvertToWorldCoords();
    EXPECT_EQ(edge.mSegments, uint32_t(kTopLeft)) << "back in the world's frame";
    EXPECT_EQ(edge.mRotation, 0);

    TileWalls diagonal = Walls(kHorizDiag);
    // Only the top face gets a pattern and a floor, so the values show where that face ends up
    // after a turn.
    diagonal.SetPattern(5, kHorizDiag, kTop);
    diagonal.SetFloorValue(9, kTop);
    // The half turn works on a copy, which leaves the original unturned for the quarter turn
    // further down.
    TileWalls half = diagonal;
    half.Rotate(2);
    EXPECT_EQ(half.mSegments, uint32_t(kHorizDiag));
    EXPECT_EQ(half.GetPattern(kHorizDiag, kBottom), 5) << "a half turn moves the top face to the bottom";
    EXPECT_EQ(half.GetFloorValue(kBottom), 9);
    diagonal.Rotate(1);
    EXPECT_EQ(diagonal.mSegments, uint32_t(kVertDiag));
    EXPECT_EQ(diagonal.GetPattern(kVertDiag, kRight), 5) << "a quarter turn puts the top face on the right";
    EXPECT_EQ(diagonal.GetFloorValue(kRight), 9);
    // The left face receives what the bottom face had, and that one was never given a pattern.
    EXPECT_EQ(diagonal.GetPattern(kVertDiag, kLeft), 0);
}

TEST(TileWalls, NegativeTurnsCountBackwards)
{
    TileWalls w = Walls(kTopLeft);
    w.Rotate(-1);
    // One turn back equals three forward: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(w.mSegments, uint32_t(kBottomLeft));
}

TEST(TileWalls, ADiagonalWithoutASideReadsItsBottomOrLeftFace)
{
    TileWalls w;
    // The slots are written directly with four different numbers, so each answer below tells which
    // slot was read. Slots 4 to 7 belong to the diagonals' faces.
    w.mPatterns[4] = 1;  // horizontal, top
    w.mPatterns[5] = 2;  // horizontal, bottom
    w.mPatterns[6] = 3;  // vertical, left
    w.mPatterns[7] = 4;  // vertical, right
    EXPECT_EQ(w.GetPattern(kHorizDiag, kNotSpecified), 2);
    EXPECT_EQ(w.GetPattern(kVertDiag, kNotSpecified), 3);
    // Without a side, a write picks the same faces as a read does: slot 5 for the horizontal
    // diagonal and slot 6 for the vertical one, both in a single call.
    w.SetPattern(9, kHorizDiag | kVertDiag);
    EXPECT_EQ(w.mPatterns[5], 9);
    EXPECT_EQ(w.mPatterns[6], 9);
    EXPECT_EQ(w.mPatterns[4], 1) << "the other faces stay";
    // A diagonal's placement does not come from the stored bits, so clearing them must not change
    // the answer.
    w.mPlacement = 0;
    EXPECT_EQ(w.GetPlacement(kVertDiag), TileWalls::kBoth) << "whatever the stored bits";
}

TEST(TileWalls, WhatMayBeAdded)
{
    struct Case {
        const char* name;
        TileWalls walls;
        int32_t segment;
        bool expected;
    };
    TileWalls leftNeighbourDiagonal;
    // This record has no walls of its own. Just the neighbour's flag can make it refuse an edge.
    leftNeighbourDiagonal.mAboveLeftHasDiagonal = true;
    TileWalls turnedWithLeftDiagonal = leftNeighbourDiagonal;
    // Sets the rotation without calling Rotate, so the flag stays as it was, in the world's frame.
    // CanAdd has to turn the asked segment back before comparing it with the flag.
    turnedWithLeftDiagonal.mRotation = 1;
    const Case cases[] = {
        {"a diagonal beside an edge", Walls(kTopLeft), kHorizDiag, false},
        {"an edge beside a diagonal", Walls(kVertDiag), kBottomRight, false},
        {"an edge beside an edge", Walls(kTopLeft), kTopRight, true},
        {"an edge toward a neighbour's diagonal", leftNeighbourDiagonal, kTopLeft, false},
        {"an edge away from it", leftNeighbourDiagonal, kTopRight, true},
        // In a record turned by one quarter the world's top-left edge is the
        // record's top-right.
        {"turned toward the neighbour's diagonal", turnedWithLeftDiagonal, kTopRight, false},
        {"turned away from it", turnedWithLeftDiagonal, kTopLeft, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.walls.CanAdd(c.segment), c.expected) << c.name;
}

TEST(TileWalls, StyleClasses)
{
    struct Case {
        int32_t style;
        bool fence, door, gate, doorlike, window, normal;
    };
    // The numbers sit at the edges of the classes: gates are tested at 17 and 21, with fence 16
    // and window 22 on either side. Doorlike covers doors and gates alike. Style 10 is in no
    // class, so normal does not mean merely what is left over.
    const Case cases[] = {
        {1, false, false, false, false, false, true},   {2, true, false, false, false, false, false},
        {3, false, true, false, true, false, false},    {9, false, false, false, false, false, true},
        {10, false, false, false, false, false, false}, {16, true, false, false, false, false, false},
        {17, false, false, true, true, false, false},   {21, false, false, true, true, false, false},
        {22, false, false, false, false, true, false},  {23, false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFenceStyle(c.style), c.fence) << c.style;
        EXPECT_EQ(IsDoorStyle(c.style), c.door) << c.style;
        EXPECT_EQ(IsGateStyle(c.style), c.gate) << c.style;
        EXPECT_EQ(IsDoorlikeStyle(c.style), c.doorlike) << c.style;
        EXPECT_EQ(IsWindowStyle(c.style), c.window) << c.style;
        EXPECT_EQ(IsNormalStyle(c.style), c.normal) << c.style;
    }
}

TEST(TileWalls, SegmentsAndStepsBetweenTiles)
{
    TileWallsSegment onA, onB;
    const CTilePt a(5, 5, 1), corner(6, 6, 1), right(6, 5, 1);
    // The two tiles meet at a corner and share no edge, so the call returns false and sets the
    // segment to kNoWalls.
    EXPECT_FALSE(TileWalls::GetWallSegsBetweenTiles(&a, &corner, onA, onB));
    EXPECT_EQ(onA, kNoWalls);
    ASSERT_TRUE(TileWalls::GetWallSegsBetweenTiles(&a, &right, onA, onB));
    // A step of +1 in x crosses the bottom-right edge of the first tile, which is the top-left
    // edge of the second.
    EXPECT_EQ(onA, kBottomRight);
    EXPECT_EQ(onB, kTopLeft);

    CTilePt t(5, 5, 1);
    // Moves the tile in place: crossing the bottom-left edge adds 1 to y, from (5, 5) to (5, 6).
    TileWalls::GetAdjacentTile(kBottomLeft, &t);
    EXPECT_EQ(t, CTilePt(5, 6, 1));
    EXPECT_EQ(TileWalls::GetWallBetween(CTilePt::kNW), kTopLeft);
    EXPECT_EQ(TileWalls::GetWallBetween(CTilePt::kE), kVertDiag);
    EXPECT_EQ(TileWalls::DirToWallSeg(CTilePt::kSE), kTopRight);
    EXPECT_EQ(TileWalls::GetOppositeSegment(kTopRight), kBottomLeft);

    DiagonalSideSelector side;
    // The index counts diagonal faces separately, so a segment alone is not enough and the side
    // comes back too. Index 7 is the vertical diagonal's right face, matching pattern slot 7.
    EXPECT_EQ(TileWalls::IndexToSegment(7, &side), kVertDiag);
    EXPECT_EQ(side, kRight);
    EXPECT_EQ(TileWalls::SegmentToIndex(kVertDiag, kRight), 7);
}

TEST(TileWalls, FirstAndNextWalkThePresentSegments)
{
    const TileWalls w = Walls(kTopRight | kBottomLeft);
    EXPECT_EQ(w.First(), kTopRight);
    EXPECT_EQ(w.Next(kTopRight), kBottomLeft);
    // 0 ends the walk, so a loop can run from First through Next until it gets 0.
    EXPECT_EQ(w.Next(kBottomLeft), 0);
    EXPECT_EQ(Walls(kVertDiag).First(), kVertDiag);
    EXPECT_TRUE(TileWalls::IsSingleWall(kVertDiag));
    EXPECT_FALSE(TileWalls::IsSingleWall(kTopLeft | kTopRight));
    // 64 is a single bit as well, but it lies above the six segments, so counting bits would not
    // be enough.
    EXPECT_FALSE(TileWalls::IsSingleWall(64));
}

// A cell's segment byte may carry the two bits above the six segments (a
// damaged or hand-made lot): they name no wall, so neither walk finds them
// and a turn neither reads nor writes a slot for them.
TEST(TileWalls, BitsAboveTheSixSegmentsAreNoWall)
{
    for (const uint8_t stray : {uint8_t(0x40), uint8_t(0x80), uint8_t(0xC0)}) {
        // The bytes after the segments all differ, so a value moved to another slot by the turn
        // would be noticed.
        const TileWallStorage cell(stray, 0, 1, 2, 3, 4, 5, 6);
        TileWalls w(cell, false, false, false, false);
        EXPECT_EQ(w.First(), 0) << int(stray);
        // Kept for comparison: with no real segment to move, the turn must leave the styles and
        // patterns as they are.
        const TileWalls before = w;
        w.Rotate(1);
        EXPECT_EQ(w.mSegments, 0u) << int(stray) << ": the turn keeps only segments";
        EXPECT_EQ(w.mRotation, 1) << int(stray);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(w.mStyles[i], before.mStyles[i]) << int(stray) << " style " << i;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(w.mPatterns[i], before.mPatterns[i]) << int(stray) << " pattern " << i;
    }
    // A stray bit next to a real edge: the walk finds the edge and then ends, without offering
    // 0x40 as a further segment.
    TileWalls edge(TileWallStorage(0x40 | kTopLeft, 0, 1, 2, 3, 4, 5, 6), false, false, false, false);
    EXPECT_EQ(edge.First(), kTopLeft);
    EXPECT_EQ(edge.Next(kTopLeft), 0);
}
