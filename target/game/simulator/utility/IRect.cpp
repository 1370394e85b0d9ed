/*
 * Moves, grows and overlaps rectangles by plain arithmetic on their bounds; only Intersect checks
 * for emptiness.
 */
#include "target/game/simulator/utility/IRect.h"

void IRect::Offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void IRect::Inflate(int32_t dx, int32_t dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

bool IRect::Intersect(const IRect& rect1, const IRect& rect2)
{
    // An empty rectangle within the other could still pass the edge tests below, so it is ruled
    // out first.
    const bool emptyInside =
        (rect1.IsEmpty() && rect1.IsContained(rect2)) || (rect2.IsEmpty() && rect2.IsContained(rect1));
    const IRect& upper = rect1.top <= rect2.top ? rect1 : rect2;
    const IRect& leftmost = rect1.left <= rect2.left ? rect1 : rect2;
    const int32_t t = rect1.top > rect2.top ? rect1.top : rect2.top;
    const int32_t l = rect1.left > rect2.left ? rect1.left : rect2.left;
    // With tops 0 and 3, t is 3: an upper bottom of 5 overlaps, one of 3 only touches.
    if (!emptyInside && t < upper.bottom && l < leftmost.right) {
        const int32_t b = rect1.bottom < rect2.bottom ? rect1.bottom : rect2.bottom;
        const int32_t r = rect1.right < rect2.right ? rect1.right : rect2.right;
        // All four results are in locals by now, so this may itself be rect1 or rect2.
        top = t;
        left = l;
        bottom = b;
        right = r;
        return true;
    }
    *this = IRect{};
    return false;
}
