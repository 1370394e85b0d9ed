// The stick's direction bits that both back ends derive from a stick's x
// and y: each direction past its dead zone, a direction more than twice as
// strong as a crossing one suppressing it. The remote and the pad differ only
// in their dead zones.
#pragma once

#include <cstdint>

// up 0x10000, right 0x20000, down 0x40000, left 0x80000 for stick 0.
uint32_t StickDirectionBits(float x, float y, float positiveDeadZone, float negativeDeadZone);
// v clamped to -1 to 1.
float ClampUnit(float v);
