// InteractorVisualizer: draws the player tools' feedback over the house.
// Until the tools land this is its least stand-in: the table of heights at
// which each lot's tool grid is drawn, which the camera also reads, and a
// count of the house draws the tools were asked to hook into. The manager
// makes one, which has nothing to set up or release yet.
#pragma once

#include <cstdint>

class EHouse;

namespace InteractorModule {

class InteractorVisualizer {
public:
    void Initialize() {}
    void Shutdown() {}
    static constexpr int32_t kNumLots = 27;
    // Indexed by lot number - 1.
    static const float s_gridDrawOffset[kNumLots];
    // The entry of a lot number; 0 for a number outside 1..kNumLots.
    static float GetGridDrawOffset(int32_t lot)
    {
        return lot >= 1 && lot <= kNumLots ? s_gridDrawOffset[lot - 1] : 0.0f;
    }
    static void SetupDrawCallback(EHouse*, int32_t /*player*/) { ++s_DrawCallbackSetups; }
    static inline int32_t s_DrawCallbackSetups = 0;
};

}  // namespace InteractorModule
