// KFTTarget: the hut-building screen. Until it lands this is its least
// stand-in: only its table of hut plans, one row per plan, which the level's
// object manager reads to tell a hut's placement object; every row is zero
// unless a test sets it.
#pragma once

#include <cstdint>

struct HutData {
    int32_t planId = 0;
    int32_t binaryGuid = 0;
    int32_t placementObjectGuid = 0;
    int32_t RAMCount = 0;
    int32_t objectCount = 0;
    int32_t nodesCount = 0;
};

class KFTTarget {
public:
    static constexpr int32_t kNumHutPlans = 39;
    static inline HutData HutDataTable[kNumHutPlans] = {};
};
