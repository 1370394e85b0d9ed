// AnimRef: how the game names an animation, by its 32-bit resource id (0:
// none). Social animation sets, animation tables and the skill lookups
// hand these out.
#pragma once

#include <cstdint>

struct AnimRef {
    uint32_t id;
};
