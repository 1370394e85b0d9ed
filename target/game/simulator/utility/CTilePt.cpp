/*
 * Builds byte-sized tiles from float, fixed-point and compass input, moves them by offsets and
 * names the direction between two tiles. Float coordinates are truncated to integers before being
 * narrowed to bytes. The offset table and the direction search use the same numbering, so a
 * direction that was found can be turned back into a step.
 */
#include "target/game/simulator/utility/CTilePt.h"

#include "common/base/core/Numeric.h"

constinit const CTilePt CTilePt::sDirections[8] = {
    {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0},
};

CTilePt::CTilePt(float x, float y, int level) : CTilePt(ConsoleFloatToS32(x), ConsoleFloatToS32(y), level) {}

// A tile number beyond the byte range wraps here instead of becoming 0: 130 is stored as -126.
CTilePt::CTilePt(const FTilePt& p, int level)
    : mX(int8_t(p.x.Integer())), mY(int8_t(p.y.Integer())), mLevel(int8_t(level))
{
}

CTilePt::CTilePt(const EVec3& v) : mX(int8_t(ConsoleFloatToS32(v.x))), mY(int8_t(ConsoleFloatToS32(v.y))), mLevel(1) {}

// The table has eight rows; any other value would read past it.
CTilePt::CTilePt(eCTilePtDir d, int level) : mLevel(int8_t(level))
{
    if (d < kNE || d > kMaxDir) return;
    mX = sDirections[d].mX;
    mY = sDirections[d].mY;
}

void CTilePt::Set(float x, float y, int level) { Set(ConsoleFloatToS32(x), ConsoleFloatToS32(y), level); }

FTilePt CTilePt::ToFTilePt() const
{
    FTilePt p(GetX(), GetY());
    p.CenterOnTile();
    return p;
}

CTilePt& CTilePt::operator+=(const CTilePt& p)
{
    mX = int8_t(mX + p.mX);
    mY = int8_t(mY + p.mY);
    return *this;
}

CTilePt& CTilePt::operator-=(const CTilePt& p)
{
    mX = int8_t(mX - p.mX);
    mY = int8_t(mY - p.mY);
    return *this;
}

CTilePt::eCTilePtDir CTilePt::GetTileDirection(const CTilePt& from, const CTilePt& to)
{
    if (from == to) return kNone;
    const int dx = to.GetX() - from.GetX();
    const int dy = to.GetY() - from.GetY();
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int rowChange = to.GetRow() - from.GetRow();
    const int columnChange = to.GetColumn() - from.GetColumn();
    // The smaller of hr and hc is half the gap between ax and ay, so an edge direction needs one
    // delta at least three times the other: (1, -5) gives kNE, while (3, -5) falls through to kE.
    const int hr = (rowChange < 0 ? -rowChange : rowChange) / 2;
    const int hc = (columnChange < 0 ? -columnChange : columnChange) / 2;
    if (ax < ay && ax <= hc && ax <= hr) return dy < 0 ? kNE : kSW;
    if (ay < ax && ay <= hc && ay <= hr) return dx < 0 ? kNW : kSE;
    if (hc < ax && hc < ay && hc < hr) return to.GetRow() < from.GetRow() ? kN : kS;
    return to.GetColumn() >= from.GetColumn() ? kE : kW;
}
