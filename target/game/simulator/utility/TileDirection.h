// The direction index of the tile grid: 0..7 clockwise in 45-degree steps
// from (0, -1), in which objects face, approach and turn. Adding k to an index
// turns it k steps; 2 is a quarter turn.
#pragma once

// Adds the one-tile step of a direction (its low three bits) to x and y.
void OffsetCoordsInDirection(int direction, int& x, int& y);
// Adds n such steps.
void OffsetCoordsInDirection(int direction, int& x, int& y, int n);

// Turns (x, y) about the origin by a direction taken modulo 8: a quarter turn
// takes the step of index k to that of k + 2. An odd index sets both to 0.
template <class T>
void CardinalRotateCoords(int direction, T& x, T& y)
{
    const T oldX = x;
    switch (direction & 7) {
    case 0:
        break;
    case 2:
        x = -y;
        y = oldX;
        break;
    case 4:
        x = -x;
        y = -y;
        break;
    case 6:
        x = y;
        y = -oldX;
        break;
    default:
        x = 0;
        y = 0;
        break;
    }
}
