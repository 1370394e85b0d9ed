// Small geometric helpers of the building and interaction code: the index of
// a mask's highest bit, and whether a rectangle in the ground plane lies in
// the wedge the player points along.
#pragma once

#include "common/base/core/EVec.h"

// The base-2 logarithm rounded down: 0 and 1 give 0, 2 and 3 give 1, 1024
// gives 10. The bits are taken as unsigned, so a negative n gives 31.
int log2down(int n);

// Whether the rectangle [rectMin, rectMax] touches the wedge with apex eye
// that spans angleRadians on either side of the direction target (a
// direction, not a point), in front of the apex and without a far limit. An
// apex on or inside the rectangle touches it.
bool IsRectTouchingArc(EVec2 eye, EVec2 target, float angleRadians, EVec2 rectMin, EVec2 rectMax);
