// The wall tests of object placement: whether walls cut a footprint, and
// whether a tile's walls satisfy the wall-placement flags of an object type.
#include "target/game/simulator/object/cFixedWorld.h"

#include <algorithm>

namespace {

// Tests an object's placement against the walls stored in the fixed world grid. SectWall walks the
// tiles under a rectangle and answers whether a wall line runs through its interior.
// CheckWallFlags turns the walls of a single tile into the object's own frame and holds them
// against the flag bits, leaving the reason for a refusal in gPlacementError through Fails.
// Without a world neither test objects to the placement.
bool StrictlyBetween(int32_t v, int32_t a, int32_t b) { return std::min(a, b) < v && v < std::max(a, b); }

// Lets a test record its reason and refuse in one statement; a test that passes leaves the
// previous code standing.
bool Fails(int32_t code)
{
    gPlacementError = code;
    return false;
}

struct Side {
    int32_t segment, need, forbid;
};
// Front, left, right and back in the object's frame.
constexpr Side kSides[4] = {
    {kTopRight, 0x0001, 0x0100},
    {kTopLeft, 0x0008, 0x0800},
    {kBottomRight, 0x0002, 0x0200},
    {kBottomLeft, 0x0004, 0x0400},
};
// The tile across each side by facing 0, 2, 4, 6; an odd facing looks at
// the tile itself.
constexpr int32_t kAcross[4][4][2] = {
    {{0, -1}, {-1, 0}, {1, 0}, {0, 1}},
    {{1, 0}, {0, -1}, {0, 1}, {-1, 0}},
    {{0, 1}, {1, 0}, {-1, 0}, {0, -1}},
    {{-1, 0}, {0, 1}, {0, -1}, {1, 0}},
};

}  // namespace

bool SectWall(const FTileRect* r, int32_t level)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || !r) return false;
    const int32_t left = r->left.whole, right = r->right.whole, top = r->top.whole, bottom = r->bottom.whole;
    // Tiles off the grid hold no walls: only the grid's part is walked.
    const int32_t x0 = std::max(left >> 4, 0), x1 = std::min((right - 1) >> 4, world->GetXSize() - 1);
    // The far edge is exclusive, hence the -1: an extent of 16 to 32 ends at 31 >> 4 = 1 and so
    // covers tile 1 alone.
    const int32_t y0 = std::max(top >> 4, 0), y1 = std::min((bottom - 1) >> 4, world->GetYSize() - 1);
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            const TileWalls w = world->GetWall(CTilePt(x, y, level));
            for (int32_t s = w.First(); s != 0; s = w.Next(s)) {
                if (IsDoorlikeStyle(w.GetStyle(s))) continue;
                bool cuts = false;
                switch (s) {
                case kTopLeft: cuts = StrictlyBetween(16 * x, left, right); break;
                case kTopRight: cuts = StrictlyBetween(16 * y, top, bottom); break;
                // Points on this diagonal share one sum of x and y. For tile (2, 3) it is 16 * 6 =
                // 96, compared with the sums at the rectangle's two extreme corners; the other
                // diagonal does the same with y - x.
                case kHorizDiag: cuts = StrictlyBetween(16 * (x + y + 1), top + left, bottom + right); break;
                case kVertDiag: cuts = StrictlyBetween(16 * (y - x), top - right, bottom - left); break;
                default: break;
                }
                if (cuts) return true;
            }
        }
    }
    return false;
}

bool CheckWallFlags(const FTilePt& p, int32_t level, int32_t direction, int32_t flags)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return true;
    const CTilePt t(p.x.Integer(), p.y.Integer(), level);
    TileWalls w = world->GetWall(t);
    // Bit 0x0040 demands a diagonal and 0x0080 permits one, so a type that needs a diagonal must
    // carry both. The second test stands before the early exit, so flags of 0 still refuse a
    // diagonal with 7.
    if ((flags & 0x0040) && !w.HasDiagonal()) return Fails(23);
    if (!(flags & 0x0080) && w.HasDiagonal()) return Fails(7);
    if (flags == 0) return true;

    // Quarter turns that undo the facing: direction 2 gives (6 >> 1) & 3 = 3, direction 0 gives
    // none.
    w.Rotate(((8 - direction) >> 1) & 3);
    const bool tl = w.HasWall(kTopLeft), tr = w.HasWall(kTopRight);
    const bool br = w.HasWall(kBottomRight), bl = w.HasWall(kBottomLeft);
    const bool corner = (tl && tr) || (tl && bl) || (tr && br) || (bl && br);
    if ((flags & 0x0020) && !corner) return Fails(4);
    if ((flags & 0x0010) && corner) return Fails(5);

    const bool even = direction >= 0 && direction <= 6 && (direction & 1) == 0;
    for (int32_t i = 0; i < 4; ++i) {
        const Side& side = kSides[i];
        const bool present = w.HasWall(side.segment);
        const int32_t style = w.GetStyle(side.segment);
        const int32_t dx = even ? kAcross[direction / 2][i][0] : 0;
        const int32_t dy = even ? kAcross[direction / 2][i][1] : 0;
        const bool outOfBounds = world->OutOfBounds(CTilePt(t.GetX() + dx, t.GetY() + dy, level));
        // The lot's edge counts like a wall here: a forbidden side also fails when the tile across
        // it is off the grid.
        if ((flags & side.forbid) && (present || outOfBounds)) return Fails(7);
        if (!(flags & side.need)) continue;
        if (!present) return Fails(6);
        const bool solid = IsNormalStyle(style) || IsWindowStyle(style);
        if (!solid && !((flags & 0x1000) && IsFenceStyle(style))) return Fails(22);
    }
    return true;
}
