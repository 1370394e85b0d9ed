/*
 * Moves tile coordinates along one of eight directions by scaling a unit step from a table.
 */
#include "target/game/simulator/utility/TileDirection.h"

namespace {

struct Step {
    int dx;
    int dy;
};

constexpr Step kDirectionSteps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

}  // namespace

void OffsetCoordsInDirection(int direction, int& x, int& y) { OffsetCoordsInDirection(direction, x, y, 1); }

void OffsetCoordsInDirection(int direction, int& x, int& y, int n)
{
    // The mask wraps any index into the table: 9 becomes 1 and -1 becomes 7.
    const Step& step = kDirectionSteps[direction & 7];
    x += step.dx * n;
    y += step.dy * n;
}
