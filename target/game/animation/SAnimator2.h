// SAnimator2: a person's animator. Until the animators land this is its
// least stand-in for the world grid (the word that walls changed, counted so
// that a wall commit can be seen to pass it on) and for placement, which
// snaps the animation onto the person's place and turns it to the person's
// facing: both only counted.
#pragma once

#include <cstdint>

class SAnimator2 {
public:
    static void SetWallArrayDirty() { ++s_wallArrayDirtyCount; }

    static inline int32_t s_wallArrayDirtyCount = 0;

    void SnapToGrid() { ++m_Snaps; }
    void ForceLocation() { SnapToGrid(); }
    void setAnimationDirectionToPersonDirection() { ++m_DirectionSyncs; }

    int32_t m_Snaps = 0;
    int32_t m_DirectionSyncs = 0;
};
