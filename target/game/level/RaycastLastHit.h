// RaycastLastHit: the last hit of a vertical cast at the level's ground,
// kept by the caster for its next cast: a cast at the same x and y answers
// from it without casting again (ERLevel::FindOuterLotIntersectionDown).
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct RaycastLastHit {
    EVec3 lastPos{0.0f};     // x and y cast at; z the ground height when hit
    uint32_t polyFlags = 0;  // of the polygon hit; the low 16 bits are used
    bool bReallyHit = false;
    bool bValid = false;

    void Invalidate() { bValid = false; }
};
