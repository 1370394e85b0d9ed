// FTilePt: a position on a lot in fixed point (FInt x and y, sixteenths of a
// tile), where people and objects stand as they move. Tile x runs along the
// drawing world's y axis and tile y along its x axis (ToWorldSpace3).
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/FInt.h"
#include "target/game/simulator/utility/IRect.h"

struct FTilePt {
    FInt x;
    FInt y;

    FTilePt() = default;
    // Whole tiles.
    FTilePt(int tileX, int tileY) { Set(tileX, tileY); }
    // The one-tile step of a direction index.
    explicit FTilePt(int direction);
    // The point at fraction t of the way from a to b, rounded to the nearest
    // sixteenth.
    FTilePt(const FTilePt& a, const FTilePt& b, float t);

    void Set(int tileX, int tileY)
    {
        x.whole = static_cast<int32_t>(uint32_t(tileX) << 4);
        y.whole = static_cast<int32_t>(uint32_t(tileY) << 4);
    }
    void Set(const FInt& newX, const FInt& newY)
    {
        x = newX;
        y = newY;
    }
    void Set(const FTilePt& p) { *this = p; }

    void CenterOnTile()
    {
        x.SetFrac(8);
        y.SetFrac(8);
    }

    FTilePt& operator+=(const FTilePt& p);
    FTilePt& operator-=(const FTilePt& p);
    FTilePt& operator*=(int n);
    bool operator==(const FTilePt& p) const { return x == p.x && y == p.y; }
    bool operator!=(const FTilePt& p) const { return !(*this == p); }

    // In sixteenths squared, 32-bit: one tile apart is 256.
    int32_t SquareDist(const FTilePt& p) const;
    // Absolute differences of the raw values, in sixteenths.
    int32_t GetWholeXDelta(const FTilePt& p) const;
    int32_t GetWholeYDelta(const FTilePt& p) const;

    // The raw values, in sixteenths.
    void GetWholePoint(IPoint* out) const;
    void SetWholePoint(const IPoint& p);

    // (y, x, 0) in tiles: the drawing world's axis order.
    EVec3 ToWorldSpace3() const;
    EVec2 ToWorldSpace2() const;

    // The direction index nearest the vector to `to`; a ratio of exactly 2
    // between the components counts as diagonal, and a zero vector gives 3.
    int GetApproximateDirection(const FTilePt& to) const;
    // The same for the vector from (0, 0) to this point.
    int GetApproximateDirection() const;
};
