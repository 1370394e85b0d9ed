// TilePt, a whole tile as plain integers (passive influence), and TileList,
// the waypoints of a walk: the router's start first and the goal last.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>
#include <vector>

struct TilePt {
    int32_t x = 0;
    int32_t y = 0;

    TilePt() = default;
    TilePt(int32_t x_, int32_t y_) : x(x_), y(y_) {}
};

class TileList : public std::vector<FTilePt> {
public:
    // Moves p to the nearest point of the segments from point s to s + 1:
    // every s up to size - 3 for n < 0, s = 0 for n = 0, s = n - 1 for n > 0.
    // The last segment is never looked at; an empty or outside range leaves
    // p alone.
    void FindNearestPoint(FTilePt* p, int32_t n) const;
};
