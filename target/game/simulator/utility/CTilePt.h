// CTilePt: a whole tile of a lot (x, y and floor level as signed bytes; the
// ground is level 1, and an offset carries level 0). Equality and order look
// at x and y only: the order is the key order of maps keyed by tiles. The
// compass names call decreasing x + y ("row") north and increasing x - y
// ("column") east.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

struct CTilePt {
    enum eCTilePtDir : int {
        kNE = 0,
        kSW = 1,
        kNW = 2,
        kSE = 3,
        kN = 4,
        kS = 5,
        kE = 6,
        kW = 7,
        kMaxDir = 7,
        kNone = 8,
    };

    int8_t mX = 0;
    int8_t mY = 0;
    int8_t mLevel = 0;

    // The offsets of the compass directions, level 0, in enumeration order:
    // the four edge neighbours, then the four corners; each pair opposite.
    static const CTilePt sDirections[8];

    constexpr CTilePt() = default;
    // An x or y outside -128..127 is stored as 0; the level keeps its low byte.
    constexpr CTilePt(int x, int y, int level) : mX(InRange(x)), mY(InRange(y)), mLevel(int8_t(level)) {}
    // Truncated toward zero, then as above.
    CTilePt(float x, float y, int level);
    // The tile holding p: the low bytes of its whole parts.
    CTilePt(const FTilePt& p, int level);
    // x and y truncated toward zero, level 1; the axes are not swapped.
    explicit CTilePt(const EVec3& v);
    // The offset of a compass direction; outside 0..7 the offset is (0, 0).
    CTilePt(eCTilePtDir d, int level);

    void Set(int x, int y)
    {
        mX = int8_t(x);
        mY = int8_t(y);
    }
    void Set(int x, int y, int level)
    {
        Set(x, y);
        mLevel = int8_t(level);
    }
    void Set(float x, float y, int level);
    void SetX(int x) { mX = int8_t(x); }
    void SetY(int y) { mY = int8_t(y); }
    void SetLevel(int level) { mLevel = int8_t(level); }

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetLevel() const { return mLevel; }
    void Get(int* x, int* y) const
    {
        *x = mX;
        *y = mY;
    }
    float GetXf() const { return float(mX); }
    float GetYf() const { return float(mY); }
    EVec3 GetEVec3() const { return EVec3(float(mX), float(mY), float(mLevel)); }
    // The drawing world's axis order: (y, x, level).
    EVec3 GetEVec3M() const { return EVec3(float(mY), float(mX), float(mLevel)); }

    // The tile's centre.
    FTilePt ToFTilePt() const;

    int GetRow() const { return mX + mY; }
    int GetColumn() const { return mX - mY; }

    bool operator==(const CTilePt& p) const { return mX == p.mX && mY == p.mY; }
    bool operator!=(const CTilePt& p) const { return !(*this == p); }
    bool operator<(const CTilePt& p) const { return mX != p.mX ? mX < p.mX : mY < p.mY; }

    // Byte arithmetic; the level is kept.
    CTilePt& operator+=(const CTilePt& p);
    CTilePt& operator-=(const CTilePt& p);
    // The left operand's level; a sum outside -128..127 becomes 0.
    CTilePt operator+(const CTilePt& p) const { return CTilePt(GetX() + p.GetX(), GetY() + p.GetY(), mLevel); }
    CTilePt operator-(const CTilePt& p) const { return CTilePt(GetX() - p.GetX(), GetY() - p.GetY(), mLevel); }

    // The compass direction from one tile towards another; kNone when both
    // have the same x and y.
    static eCTilePtDir GetTileDirection(const CTilePt& from, const CTilePt& to);

private:
    static constexpr int8_t InRange(int v) { return v >= -128 && v <= 127 ? int8_t(v) : int8_t(0); }
};
