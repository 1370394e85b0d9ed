// The wind a sway spring steps under, as its manager reads it from the
// weather: direction, speed, level, and the manager's own multiplier that
// turns the speed into a force. The springs take it as a value so they
// never reach up into the weather or the managers that own them.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

inline constexpr float kSwayPi = 3.14159265f;

struct SwayWind {
    EVec3 direction{0.0f};
    float speed = 0.0f;
    int32_t level = 0;
    float forceMultiplier = 1.0f;

    EVec3 Force() const { return direction * (speed * forceMultiplier); }
    // Sub-step caps grow with the square of the level, calm counting as 1.
    int32_t CapBase() const { return level > 1 ? level * level : 1; }
};
