/*
 * Sets, moves and turns rectangles whose edges are fixed-point sixteenths of a tile. Set takes
 * whole tiles and scales them by 16, while SetWhole and GetWholeRect pass raw values through.
 * Moving and negating use unsigned arithmetic, so overflow wraps.
 */
#include "target/game/simulator/utility/FTileRect.h"

namespace {

int32_t Negated(const FInt& v) { return static_cast<int32_t>(0u - uint32_t(v.whole)); }

int32_t Moved(const FInt& v, const FInt& by) { return static_cast<int32_t>(uint32_t(v.whole) + uint32_t(by.whole)); }

}  // namespace

void FTileRect::Set(int l, int t, int r, int b)
{
    left.whole = static_cast<int32_t>(uint32_t(l) << 4);
    top.whole = static_cast<int32_t>(uint32_t(t) << 4);
    right.whole = static_cast<int32_t>(uint32_t(r) << 4);
    bottom.whole = static_cast<int32_t>(uint32_t(b) << 4);
}

void FTileRect::SetWhole(int l, int t, int r, int b)
{
    left.whole = l;
    top.whole = t;
    right.whole = r;
    bottom.whole = b;
}

FTileRect& FTileRect::operator+=(const FTilePt& p)
{
    left.whole = Moved(left, p.x);
    right.whole = Moved(right, p.x);
    top.whole = Moved(top, p.y);
    bottom.whole = Moved(bottom, p.y);
    return *this;
}

void FTileRect::Rotate(int direction)
{
    // The edges feed one another, so the turn reads from a copy; writing in place would reuse
    // edges already changed.
    const FTileRect old = *this;
    switch (direction) {
    case 2:
        // Each point (x, y) goes to (-y, x). Negation reverses order, so the old bottom becomes
        // the left edge: left 1, top 2, right 3, bottom 5 turn into -5, 1, -2, 3.
        left.whole = Negated(old.bottom);
        right.whole = Negated(old.top);
        top = old.left;
        bottom = old.right;
        break;
    case 4:
        left.whole = Negated(old.right);
        right.whole = Negated(old.left);
        top.whole = Negated(old.bottom);
        bottom.whole = Negated(old.top);
        break;
    case 6:
        left = old.top;
        right = old.bottom;
        top.whole = Negated(old.right);
        bottom.whole = Negated(old.left);
        break;
    // Any other direction, 0 included, leaves the rectangle as it was.
    default:
        break;
    }
}

void FTileRect::GetWholeRect(IRect* out) const
{
    out->top = top.whole;
    out->left = left.whole;
    out->bottom = bottom.whole;
    out->right = right.whole;
}
