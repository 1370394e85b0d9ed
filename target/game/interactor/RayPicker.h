// RayPicker: picking rays against boxes for the player tools. Until the
// tools land this is its least stand-in, the one test the level's ground
// rays need: where a ray first meets an axis-aligned box.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

class RayPicker {
public:
    // True when the ray from origin along dir meets the box at a parameter
    // of 0 or more (in lengths of dir); hit is that parameter, 0 for an
    // origin inside the box, and point where the ray enters.
    static bool IntersectRayAABB(EVec3 origin, const EVec3& dir, const EBound3& box, float& hit, EVec3& point);
};
