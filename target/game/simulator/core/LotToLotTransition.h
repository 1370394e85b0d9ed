// LotToLotTransition: the island's one-way transitions between lots. Until
// the lot-to-lot travel lands this is its least stand-in: the destination of
// each transition 1..72, as tests set it (0, no destination, otherwise).
#pragma once

#include <cstdint>

class LotToLotTransition {
public:
    static constexpr int32_t kNumTransitions = 72;

    // 0 for an id outside 1..72.
    static int16_t GetTransitionEnd(int16_t id) { return Valid(id) ? s_Ends[id - 1] : int16_t(0); }
    static void SetTransitionEndForTest(int16_t id, int16_t lot)
    {
        if (Valid(id)) s_Ends[id - 1] = lot;
    }
    static void ResetForTest()
    {
        for (int16_t& end : s_Ends) end = 0;
    }

private:
    static bool Valid(int16_t id) { return id >= 1 && id <= kNumTransitions; }
    static inline int16_t s_Ends[kNumTransitions] = {};
};
