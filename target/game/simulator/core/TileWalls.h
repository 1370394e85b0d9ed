// TileWalls: the walls of one tile as the world grid hands them out. Until
// the lot grid lands this is its least stand-in: the segment bits, whether
// a segment or a diagonal is present, and turning by quarter turns.
#pragma once

#include <cstdint>

enum TileWallsSegment : int32_t {
    kTopLeft = 1,
    kTopRight = 2,
    kBottomRight = 4,
    kBottomLeft = 8,
    kHorizDiag = 16,
    kVertDiag = 32,
};

struct TileWalls {
    uint8_t mSegments = 0;

    bool HasWall(int32_t segment) const { return segment != 0 && (mSegments & segment) == segment; }
    bool HasDiagonal() const { return (mSegments & (kHorizDiag | kVertDiag)) != 0; }

    // A quarter turn moves each edge to the next clockwise and swaps the
    // diagonals.
    static int32_t RotateSegment(int32_t segment, int32_t quarterTurns)
    {
        int32_t s = segment & 0x3F;
        for (int32_t n = ((quarterTurns % 4) + 4) % 4; n > 0; --n) {
            const int32_t edges = ((s << 1) & 0xE) | ((s >> 3) & 0x1);
            const int32_t diagonals = ((s & kHorizDiag) ? kVertDiag : 0) | ((s & kVertDiag) ? kHorizDiag : 0);
            s = edges | diagonals;
        }
        return s;
    }
    void Rotate(int32_t quarterTurns) { mSegments = uint8_t(RotateSegment(mSegments, quarterTurns)); }
};
