// LotToLotTransition: the island's 72 one-way transitions between lots. Until
// lot-to-lot travel lands this is its least stand-in: the destination lot of
// each transition, 0 (none) unless a test names one, answered for the ids 1
// to 72 only.
#pragma once

#include <array>
#include <cstdint>

class LotToLotTransition {
public:
    static constexpr int32_t kNumTransitions = 72;

    // 0 for an id outside 1 to 72 or a transition without a destination.
    static int16_t GetTransitionEnd(int16_t id)
    {
        return id >= 1 && id <= kNumTransitions ? s_Ends[size_t(id - 1)] : int16_t(0);
    }
    static void SetTransitionEndForTest(int16_t id, int16_t lot)
    {
        if (id >= 1 && id <= kNumTransitions) s_Ends[size_t(id - 1)] = lot;
    }
    static void ResetForTest() { s_Ends.fill(0); }

private:
    static inline std::array<int16_t, kNumTransitions> s_Ends = {};
};
