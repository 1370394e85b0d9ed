// SAnimator2: a person's animator. Until the animators land this is its
// least stand-in for the world grid: the word that walls changed, counted so
// that a wall commit can be seen to pass it on.
#pragma once

#include <cstdint>

class SAnimator2 {
public:
    static void SetWallArrayDirty() { ++s_wallArrayDirtyCount; }

    static inline int32_t s_wallArrayDirtyCount = 0;
};
