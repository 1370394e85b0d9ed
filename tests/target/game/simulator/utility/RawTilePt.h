// A fixed-point tile point from raw values in sixteenths, for the tests of
// the tile types and the world conversions.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

inline FTilePt RawTilePt(int32_t x, int32_t y)
{
    FTilePt p;
    p.x.whole = x;
    p.y.whole = y;
    return p;
}
