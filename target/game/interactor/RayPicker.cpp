#include "target/game/interactor/RayPicker.h"

bool RayPicker::IntersectRayAABB(EVec3 origin, const EVec3& dir, const EBound3& box, float& hit, EVec3& point)
{
    float enter = 0.0f;
    float leave = 3.40282e38f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = dir[axis];
        const float lo = box.vMin[axis];
        const float hi = box.vMax[axis];
        // A ray parallel to a slab meets the box only from inside the slab;
        // dividing by zero would give NaN for an origin on a face.
        if (d == 0.0f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float t0 = (lo - o) / d;
        float t1 = (hi - o) / d;
        if (t0 > t1) {
            const float t = t0;
            t0 = t1;
            t1 = t;
        }
        if (t0 > enter) enter = t0;
        if (t1 < leave) leave = t1;
        if (enter > leave) return false;
    }
    hit = enter;
    point = origin + dir * enter;
    return true;
}
