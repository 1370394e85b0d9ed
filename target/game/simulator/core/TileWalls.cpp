/*
 * Expands one tile's eight-byte wall cell into style, pattern and placement slots, then answers
 * queries, edits and quarter turns on them. Segment bits select the slots: four edges, then two
 * diagonals with a pattern slot for each face. SegmentToIndex and IndexToSegment tie bits to slots
 * for the accessors. A split tile keeps its floors in slot 0 of the styles and patterns, which a
 * top-left edge would otherwise use, so CanAdd refuses to mix a diagonal with another segment.
 * Rotate counts its turns in mRotation, from which CanAdd and ConvertToWorldCoords find the
 * world's frame again.
 */
#include "target/game/simulator/core/TileWalls.h"

#include <array>
#include <bit>

namespace {

constexpr int32_t kDiagonals = kHorizDiag | kVertDiag;

// Each edge bit moves up one place and bit 3 wraps to bit 0, so mask 9 (top-left and bottom-left)
// becomes 3 (top-right and top-left). The two diagonals trade places.
constexpr int32_t TurnSegmentsOnce(int32_t mask)
{
    const int32_t edges = ((mask << 1) & 0xE) | ((mask >> 3) & 0x1);
    const int32_t diagonals = ((mask & kHorizDiag) ? kVertDiag : 0) | ((mask & kVertDiag) ? kHorizDiag : 0);
    return edges | diagonals;
}

// Row r holds the masks after r turns; a mask is stored before it is turned, so row 0 is the
// identity.
constexpr std::array<std::array<uint8_t, 64>, 4> MakeSegmentLookup()
{
    std::array<std::array<uint8_t, 64>, 4> table{};
    for (int32_t mask = 0; mask < 64; ++mask) {
        int32_t turned = mask;
        for (int32_t r = 0; r < 4; ++r) {
            table[size_t(r)][size_t(mask)] = uint8_t(turned);
            turned = TurnSegmentsOnce(turned);
        }
    }
    return table;
}

// Sides cycle left, top, right, bottom as 1 to 4: bottom after one turn is (4 + 1 - 1) % 4 + 1 =
// 1, left. Column 0 keeps its zero, so an unspecified side stays unspecified.
constexpr std::array<std::array<uint8_t, 5>, 4> MakeDiagonalLookup()
{
    std::array<std::array<uint8_t, 5>, 4> table{};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t side = 1; side <= 4; ++side) table[size_t(r)][size_t(side)] = uint8_t((side + r - 1) % 4 + 1);
    return table;
}

constexpr auto sRotateSegmentLookup = MakeSegmentLookup();
constexpr auto sRotateDiagonalLookup = MakeDiagonalLookup();

// A diagonal named without a side means its bottom (horizontal) or left
// (vertical) face.
DiagonalSideSelector DefaultSide(int32_t segment, DiagonalSideSelector side)
{
    if (side != kNotSpecified) return side;
    if (segment == kHorizDiag) return kBottom;
    if (segment == kVertDiag) return kLeft;
    return side;
}

}  // namespace

bool IsFenceStyle(int32_t s) { return s == 2 || s == 12 || s == 13 || s == 14 || s == 16; }
bool IsDoorStyle(int32_t s) { return s == 3 || s == 5 || s == 6 || s == 15 || s == 23; }
bool IsGateStyle(int32_t s) { return s >= 17 && s <= 21; }
bool IsDoorlikeStyle(int32_t s) { return IsDoorStyle(s) || IsGateStyle(s); }
bool IsWindowStyle(int32_t s) { return s == 22; }
bool IsNormalStyle(int32_t s) { return s == 1 || s == 7 || s == 8 || s == 9; }

// Byte 3 is the diagonal's style only while a diagonal bit is set; otherwise it belongs to the
// top-right edge, hence the HasDiagonal test first.
bool TileWallStorage::HasDiagonalNotFence() const { return HasDiagonal() && !IsFenceStyle(Byte(mDiagonalStyle)); }
bool TileWallStorage::HasDiagonalFence() const { return HasDiagonal() && IsFenceStyle(Byte(mDiagonalStyle)); }

TileWalls::TileWalls(const TileWallStorage& s, bool aboveLeft, bool aboveRight, bool belowLeft, bool belowRight)
    : mSegments(s.Byte(TileWallStorage::mSegments)),
      mPlacement(s.Byte(TileWallStorage::mPlacement)),
      mAboveLeftHasDiagonal(aboveLeft),
      mAboveRightHasDiagonal(aboveRight)
{
    mBelowLeftHasDiagonal = belowLeft;
    mBelowRightHasDiagonal = belowRight;
    // Byte 3 serves the top-right edge or a diagonal, so it fills style slots 1, 4 and 5. Slots 2
    // and 3, the bottom edges, stay 0 because the cell holds no style for them.
    const uint8_t byte3 = s.Byte(TileWallStorage::mTopRightStyle);
    mStyles[0] = s.Byte(TileWallStorage::mTopLeftStyle);
    mStyles[1] = byte3;
    mStyles[4] = byte3;
    mStyles[5] = byte3;
    mPatterns[0] = s.Byte(TileWallStorage::mTopLeftPattern);
    mPatterns[1] = s.Byte(TileWallStorage::mTopRightPattern);
    // Slots follow the segment bits, bottom-right before bottom-left, while the cell stores
    // bottom-left first, so bytes 7 and 6 cross over here.
    mPatterns[2] = s.Byte(TileWallStorage::mBottomRightPattern);
    mPatterns[3] = s.Byte(TileWallStorage::mBottomLeftPattern);
    const uint8_t byte6 = s.Byte(TileWallStorage::mBottomLeftPattern);
    const uint8_t byte7 = s.Byte(TileWallStorage::mBottomRightPattern);
    // On a split tile bytes 6 and 7 are the diagonal's faces: top and bottom for a horizontal one,
    // left and right for a vertical one. The slots of an absent diagonal stay 0.
    if (mSegments & kHorizDiag) {
        mPatterns[4] = byte6;
        mPatterns[5] = byte7;
    }
    if (mSegments & kVertDiag) {
        mPatterns[6] = byte6;
        mPatterns[7] = byte7;
    }
}

bool TileWalls::HasDiagonalNotFence() const
{
    return HasWallNotFence(kHorizDiag) || HasWallNotFence(kVertDiag);
}

// Finds the lowest set bit, then steps on to the face's slot. The horizontal diagonal is bit 4, so
// top gives 4 and bottom 5; the vertical one is bit 5, so left gives 6 and right 7. A mask without
// any of the low eight bits gives 8 or more, so the result needs a range check before it indexes
// an array.
int32_t TileWalls::SegmentToIndex(int32_t segment, DiagonalSideSelector side)
{
    int32_t index = 0;
    while (index < 8 && !(segment & (1 << index))) ++index;
    if (side == kBottom || side == kLeft) return index + 1;
    if (side == kRight) return index + 2;
    return index;
}

// With a side pointer the index is a pattern slot; without one it is a plain bit number. Index 5
// is thus the bottom face of kHorizDiag in the first case and kVertDiag in the second.
int32_t TileWalls::IndexToSegment(int32_t index, DiagonalSideSelector* side)
{
    if (!side) return 1 << (index & 31);
    static constexpr int32_t kSegments[8] = {kTopLeft, kTopRight, kBottomRight, kBottomLeft,
                                             kHorizDiag, kHorizDiag, kVertDiag, kVertDiag};
    static constexpr DiagonalSideSelector kSides[8] = {kNotSpecified, kNotSpecified, kNotSpecified, kNotSpecified,
                                                       kTop, kBottom, kLeft, kRight};
    if (index < 0 || index > 7) {
        *side = kNotSpecified;
        return 0;
    }
    *side = kSides[index];
    return kSegments[index];
}

int32_t TileWalls::GetStyle(int32_t segment) const
{
    const int32_t i = SegmentToIndex(segment, kNotSpecified);
    // An empty mask gives index 8 and reads as style 0; a combined mask reads its lowest segment.
    return i < 6 ? mStyles[i] : 0;
}

void TileWalls::SetStyle(int32_t style, int32_t segments)
{
    for (int32_t i = 0; i < 6; ++i)
        if (segments & (1 << i)) mStyles[i] = uint16_t(style);
}

int32_t TileWalls::GetPattern(int32_t segment, DiagonalSideSelector side) const
{
    const int32_t i = SegmentToIndex(segment, DefaultSide(segment, side));
    return i < 8 ? mPatterns[i] : 0;
}

void TileWalls::SetPattern(int32_t pattern, int32_t segments, DiagonalSideSelector side)
{
    for (int32_t i = 0; i < 8; ++i) {
        DiagonalSideSelector faceSide;
        const int32_t segment = IndexToSegment(i, &faceSide);
        // Edges have no side, so they match only when the caller names none. Segments kTopLeft |
        // kHorizDiag without a side write slots 0 and 5; with kTop they write slot 4 alone.
        if ((segments & segment) && faceSide == DefaultSide(segment, side)) mPatterns[i] = uint16_t(pattern);
    }
}

int32_t TileWalls::GetPlacement(int32_t segment) const
{
    if (segment & kDiagonals) return kBoth;
    // Two bits per edge in segment order: bottom-right has index 2, so its placement sits in bits
    // 4 and 5.
    return int32_t((mPlacement >> (2 * SegmentToIndex(segment, kNotSpecified))) & 3);
}

void TileWalls::SetPlacement(int32_t placement, int32_t segment)
{
    if (segment & kDiagonals) return;
    const int32_t shift = 2 * SegmentToIndex(segment, kNotSpecified);
    // Shifts 0 to 6 cover the four edges; an empty mask gives 16 and is ignored.
    if (shift > 6) return;
    mPlacement = (mPlacement & ~(3u << shift)) | ((uint32_t(placement) & 3u) << shift);
}

int32_t TileWalls::GetFloorValue(DiagonalSideSelector side) const
{
    // An unspecified side falls to the right or bottom half.
    return (side == kLeft || side == kTop) ? mStyles[0] : mPatterns[0];
}

int32_t TileWalls::SetFloorValue(int32_t floor, DiagonalSideSelector side)
{
    uint16_t& slot = (side == kLeft || side == kTop) ? mStyles[0] : mPatterns[0];
    const int32_t previous = slot;
    slot = uint16_t(floor);
    return previous;
}

// Does not consult CanAdd; that is up to the caller. A new diagonal clears slot 0 of both arrays,
// since a top-left edge's leftover style and pattern would otherwise read as the floors of the two
// halves.
void TileWalls::AddWall(int32_t segment)
{
    mSegments |= uint32_t(segment);
    if (segment & kDiagonals) {
        mStyles[0] = 0;
        mPatterns[0] = 0;
    }
}

// For a combined mask, true means at least one of its segments was present. Styles and patterns
// stay in their slots.
bool TileWalls::RemoveWall(int32_t segment)
{
    const bool present = (mSegments & uint32_t(segment)) != 0;
    mSegments &= ~uint32_t(segment);
    return present;
}

bool TileWalls::CanAdd(int32_t segment) const
{
    const uint32_t result = mSegments | uint32_t(segment);
    // A diagonal must stand alone. Naming one that is already there still passes, as the combined
    // mask keeps a single bit.
    if ((result & kDiagonals) && std::popcount(result) > 1) return false;
    if (!mAboveLeftHasDiagonal && !mAboveRightHasDiagonal && !mBelowLeftHasDiagonal && !mBelowRightHasDiagonal)
        return true;
    // The neighbour flags stay in the world's frame.
    const int32_t world = mRotation != 0 ? RotateSegment(segment, 4 - mRotation) : segment;
    switch (world) {
    case kTopLeft: return !mAboveLeftHasDiagonal;
    case kTopRight: return !mAboveRightHasDiagonal;
    case kBottomRight: return !mBelowRightHasDiagonal;
    case kBottomLeft: return !mBelowLeftHasDiagonal;
    default: return true;
    }
}

// A cell's segment byte may carry bits above the six segments: they name no
// wall and have no style or pattern slot, so the walk never yields them.
int32_t TileWalls::First() const
{
    for (int32_t bit = kTopLeft; bit <= kVertDiag; bit <<= 1)
        if (mSegments & uint32_t(bit)) return bit;
    return 0;
}

int32_t TileWalls::Next(int32_t segment) const
{
    for (int32_t bit = segment << 1; bit > 0 && bit < kVertDiag; bit <<= 1)
        if (mSegments & uint32_t(bit)) return bit;
    return 0;
}

bool TileWalls::IsSingleWall(int32_t segment) { return std::popcount(uint32_t(segment)) == 1 && segment <= 32; }

// Masking the turns lets a negative count work: -1 & 3 is 3, three turns forward. Bits above the
// six segments are dropped.
int32_t TileWalls::RotateSegment(int32_t segment, int32_t quarterTurns)
{
    return sRotateSegmentLookup[size_t(quarterTurns & 3)][size_t(segment & 63)];
}

DiagonalSideSelector TileWalls::RotateDiagonal(DiagonalSideSelector side, int32_t quarterTurns)
{
    if (side < kNotSpecified || side > kBottom) return kNotSpecified;
    return DiagonalSideSelector(sRotateDiagonalLookup[size_t(quarterTurns & 3)][size_t(side)]);
}

// Reads from this object and writes to a copy, because turned slots overlap those not yet read;
// the copy replaces it at the end.
void TileWalls::Rotate(int32_t quarterTurns)
{
    const int32_t r = quarterTurns & 3;
    TileWalls turned = *this;
    turned.mRotation = (mRotation + r) & 3;
    turned.mSegments = 0;
    for (int32_t s = First(); s != 0; s = Next(s)) {
        const int32_t t = RotateSegment(s, r);
        turned.mSegments |= uint32_t(t);
        // Through the accessors, whose slot indices stay within the arrays.
        turned.SetStyle(GetStyle(s), t);
        if (!(s & kDiagonals)) {
            turned.SetPattern(GetPattern(s), t);
            turned.SetPlacement(GetPlacement(s), t);
            continue;
        }
        const DiagonalSideSelector first = s == kHorizDiag ? kTop : kLeft;
        const DiagonalSideSelector second = s == kHorizDiag ? kBottom : kRight;
        // Each face carries its pattern and its half's floor along. One turn takes the horizontal
        // diagonal's top to the vertical one's right, so that floor moves from style slot 0 to
        // pattern slot 0.
        for (const DiagonalSideSelector side : {first, second}) {
            const DiagonalSideSelector to = RotateDiagonal(side, r);
            turned.SetPattern(GetPattern(s, side), t, to);
            turned.SetFloorValue(GetFloorValue(side), to);
        }
    }
    *this = turned;
}

void TileWalls::ConvertToWorldCoords()
{
    // The remaining turns complete a full circle, which brings mRotation back to 0.
    if (mRotation != 0) Rotate(4 - mRotation);
}

// Moves the point across a single edge; diagonals and combined masks leave it where it is.
void TileWalls::GetAdjacentTile(int32_t segment, CTilePt* t)
{
    switch (segment) {
    case kTopLeft: *t += CTilePt::sDirections[CTilePt::kNW]; break;
    case kTopRight: *t += CTilePt::sDirections[CTilePt::kNE]; break;
    case kBottomRight: *t += CTilePt::sDirections[CTilePt::kSE]; break;
    case kBottomLeft: *t += CTilePt::sDirections[CTilePt::kSW]; break;
    default: break;
    }
}

// Names the same wall as seen from the tile across it. A diagonal lies inside its own tile, so it
// is its own opposite.
int32_t TileWalls::GetOppositeSegment(int32_t segment)
{
    switch (segment) {
    case kTopLeft: return kBottomRight;
    case kBottomRight: return kTopLeft;
    case kTopRight: return kBottomLeft;
    case kBottomLeft: return kTopRight;
    case kHorizDiag: return kHorizDiag;
    case kVertDiag: return kVertDiag;
    default: return 0;
    }
}

// Gives the wall that runs along a direction, where GetWallBetween gives the one that crosses it:
// for kN this is kVertDiag, there kHorizDiag. Directions not listed give kTopLeft.
int32_t TileWalls::DirToWallSeg(int32_t dir)
{
    switch (dir) {
    case CTilePt::kNW:
    case CTilePt::kSE: return kTopRight;
    case CTilePt::kN:
    case CTilePt::kS: return kVertDiag;
    case CTilePt::kE:
    case CTilePt::kW: return kHorizDiag;
    default: return kTopLeft;
    }
}

int32_t TileWalls::GetWallBetween(int32_t dir)
{
    switch (dir) {
    case CTilePt::kNE: return kTopRight;
    case CTilePt::kSW: return kBottomLeft;
    case CTilePt::kNW: return kTopLeft;
    case CTilePt::kSE: return kBottomRight;
    case CTilePt::kN:
    case CTilePt::kS: return kHorizDiag;
    case CTilePt::kE:
    case CTilePt::kW: return kVertDiag;
    default: return 0;
    }
}

bool TileWalls::GetWallSegsBetweenTiles(const CTilePt* a, const CTilePt* b, TileWallsSegment& onA,
                                        TileWallsSegment& onB)
{
    // Cleared before the null check, so both outputs are kNoWalls whenever the result is false.
    onA = kNoWalls;
    onB = kNoWalls;
    if (!a || !b) return false;
    const int32_t dx = a->GetX() - b->GetX();
    const int32_t dy = a->GetY() - b->GetY();
    // For a at (5, 5) and b at (5, 6), dy is -1: the shared edge is a's bottom-left and b's
    // top-right. Equal tiles, corner neighbours and tiles further apart match no branch.
    if (dx == 0 && dy == -1) onA = kBottomLeft, onB = kTopRight;
    else if (dx == 0 && dy == 1) onA = kTopRight, onB = kBottomLeft;
    else if (dx == -1 && dy == 0) onA = kBottomRight, onB = kTopLeft;
    else if (dx == 1 && dy == 0) onA = kTopLeft, onB = kBottomRight;
    return onA != kNoWalls;
}
