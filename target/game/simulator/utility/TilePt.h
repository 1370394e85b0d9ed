// TilePt, a whole tile as plain integers (passive influence), and TileList,
// the growable list of fixed-point points a route walks.
#pragma once

#include "common/base/core/Array.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

struct TilePt {
    int32_t x = 0;
    int32_t y = 0;

    TilePt() = default;
    TilePt(int32_t x_, int32_t y_) : x(x_), y(y_) {}
};

class TileList : public TArray<FTilePt> {
public:
    TileList() = default;
};
