// FTileRect: a fixed-point rectangle of a lot (object footprints, influence
// areas), holding left <= x < right and top <= y < bottom. The bounds are
// declared bottom, right, top, left.
#pragma once

#include "target/game/simulator/utility/FInt.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/simulator/utility/IRect.h"

struct FTileRect {
    FInt bottom;
    FInt right;
    FInt top;
    FInt left;

    // Whole tiles.
    void Set(int l, int t, int r, int b);
    // Raw values, in sixteenths.
    void SetWhole(int l, int t, int r, int b);

    bool ContainsPt(const FTilePt& p) const
    {
        return left.whole <= p.x.whole && p.x.whole < right.whole && top.whole <= p.y.whole &&
               p.y.whole < bottom.whole;
    }
    // Overlap with positive area: touching edges do not count.
    bool Sect(const FTileRect& r) const
    {
        return top.whole < r.bottom.whole && bottom.whole > r.top.whole && left.whole < r.right.whole &&
               right.whole > r.left.whole;
    }

    FTileRect& operator+=(const FTilePt& p);

    // Turns the rectangle about the origin as CardinalRotateCoords turns its
    // corners, for 2, 4 and 6 only: every other value, 0 and 8 included,
    // leaves it (the value is not taken modulo 8).
    void Rotate(int direction);

    // The raw bounds.
    void GetWholeRect(IRect* out) const;
};
