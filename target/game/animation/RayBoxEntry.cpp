#include "target/game/animation/RayBoxEntry.h"

bool RayEntersBox(const EVec3& origin, const EVec3& dir, const EBound3& box, float& enter, EVec3& point)
{
    float nearT = 0.0f;
    float farT = 3.40282e38f;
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
        if (t0 > nearT) nearT = t0;
        if (t1 < farT) farT = t1;
        if (nearT > farT) return false;
    }
    enter = nearT;
    point = origin + dir * nearT;
    return true;
}
