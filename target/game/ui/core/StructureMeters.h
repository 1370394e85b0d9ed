// The wall and fence meters the fire code adds to the objects' memory meter:
// how much of the lot's budget its walls and its fences take (1.0 full).
// Until the level's walls and fences measure themselves this is their least
// stand-in: each reads what was last reported to it, 0 unless set.
#pragma once

struct StructureMeters {
    static float GetWallMeterValue() { return s_wall; }
    static float GetFenceMeterValue() { return s_fence; }
    static void SetForTest(float wall, float fence)
    {
        s_wall = wall;
        s_fence = fence;
    }
    static inline float s_wall = 0.0f;
    static inline float s_fence = 0.0f;
};
