/*
 * Does the arithmetic of fixed-point positions on their raw sixteenths: sums, distances,
 * interpolation and the choice of a direction index. Sums, differences and products are formed in
 * 64-bit or unsigned arithmetic and then cut to 32 bits, so overflow wraps instead of being
 * undefined. Both direction queries end in one helper, which sees only a raw vector.
 */
#include "target/game/simulator/utility/FTilePt.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/utility/TileDirection.h"

namespace {

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

int32_t AbsDelta(int32_t a, int32_t b)
{
    const int32_t d = Wrap(int64_t(a) - b);
    return d < 0 ? Wrap(-int64_t(d)) : d;
}

int32_t Between(const FInt& a, const FInt& b, float t)
{
    return ConsoleFloatToS32(float(a.whole) + t * float(Wrap(int64_t(b.whole) - a.whole)) + 0.5f);
}

// Steps 1 to 3 of the approximation on the raw vector.
int ApproximateDirection(int32_t dx, int32_t dy)
{
    // Widened first, because the lowest 32-bit value has no positive counterpart and the doubling
    // below could overflow.
    const int64_t ax = dx < 0 ? -int64_t(dx) : dx;
    const int64_t ay = dy < 0 ? -int64_t(dy) : dy;
    int direction = 2;
    // The direction is chosen as if both components were positive: 2 along x, 4 along y, 3 between
    // them. The sign steps then mirror it.
    if (ay > 2 * ax) direction = 4;
    else if (2 * ay >= ax) direction = 3;
    if (dx < 0) {
        if (direction == 3) direction = 5;
        else if (direction == 2) direction = 6;
    }
    // Runs after the x mirror, since 7 is reached only from 5: (-32, -16) goes from 3 to 5 to 7.
    if (dy < 0) {
        if (direction == 4) direction = 0;
        else if (direction == 3) direction = 1;
        else if (direction == 5) direction = 7;
    }
    return direction;
}

}  // namespace

FTilePt::FTilePt(int direction)
{
    int dx = 0;
    int dy = 0;
    OffsetCoordsInDirection(direction, dx, dy);
    Set(dx, dy);
}

FTilePt::FTilePt(const FTilePt& a, const FTilePt& b, float t)
{
    x.whole = Between(a.x, b.x, t);
    y.whole = Between(a.y, b.y, t);
}

FTilePt& FTilePt::operator+=(const FTilePt& p)
{
    x.whole = Wrap(int64_t(x.whole) + p.x.whole);
    y.whole = Wrap(int64_t(y.whole) + p.y.whole);
    return *this;
}

FTilePt& FTilePt::operator-=(const FTilePt& p)
{
    x.whole = Wrap(int64_t(x.whole) - p.x.whole);
    y.whole = Wrap(int64_t(y.whole) - p.y.whole);
    return *this;
}

FTilePt& FTilePt::operator*=(int n)
{
    x.whole = Wrap(int64_t(x.whole) * n);
    y.whole = Wrap(int64_t(y.whole) * n);
    return *this;
}

int32_t FTilePt::SquareDist(const FTilePt& p) const
{
    // Unsigned wraparound still squares correctly: a difference of -16 becomes 0xFFFFFFF0, whose
    // square keeps 256 in its low 32 bits.
    const uint32_t dx = uint32_t(x.whole) - uint32_t(p.x.whole);
    const uint32_t dy = uint32_t(y.whole) - uint32_t(p.y.whole);
    return static_cast<int32_t>(dx * dx + dy * dy);
}

int32_t FTilePt::GetWholeXDelta(const FTilePt& p) const { return AbsDelta(x.whole, p.x.whole); }

int32_t FTilePt::GetWholeYDelta(const FTilePt& p) const { return AbsDelta(y.whole, p.y.whole); }

void FTilePt::GetWholePoint(IPoint* out) const
{
    out->x = x.whole;
    out->y = y.whole;
}

void FTilePt::SetWholePoint(const IPoint& p)
{
    x.whole = p.x;
    y.whole = p.y;
}

// The axes change places: raw x 24 and y 8 give (0.5, 1.5, 0).
EVec3 FTilePt::ToWorldSpace3() const { return EVec3(float(y.whole) / 16.0f, float(x.whole) / 16.0f, 0.0f); }

EVec2 FTilePt::ToWorldSpace2() const { return EVec2(float(y.whole) / 16.0f, float(x.whole) / 16.0f); }

int FTilePt::GetApproximateDirection(const FTilePt& to) const
{
    return ApproximateDirection(Wrap(int64_t(to.x.whole) - x.whole), Wrap(int64_t(to.y.whole) - y.whole));
}

int FTilePt::GetApproximateDirection() const { return ApproximateDirection(x.whole, y.whole); }
