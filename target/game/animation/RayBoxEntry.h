// Where a ray first meets an axis-aligned box: the slab test the person
// occlusion needs, which wants the nearest wall face in front of the
// camera. The ray picker's own box test reports where the ray leaves a
// box, so occlusion keeps this one.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

// True when the ray from origin along dir meets the box at a parameter of 0
// or more (in lengths of dir); enter is that parameter, 0 for an origin
// inside the box, and point is where the ray enters.
bool RayEntersBox(const EVec3& origin, const EVec3& dir, const EBound3& box, float& enter, EVec3& point);
