// AutoFood: fills a plate from the refrigerator's ingredients without the
// player. Until the food screens land this is its least stand-in: it records
// each request (kind, plate, count) and answers what a test set (true at
// first).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class AutoFood {
public:
    bool AutonomousFoodSelection(int32_t kind, int32_t plateID, int32_t count)
    {
        s_Requests.push_back({kind, plateID, count});
        return s_bAnswer;
    }

    static void ResetForTest()
    {
        s_Requests.clear();
        s_bAnswer = true;
    }
    static inline std::vector<std::array<int32_t, 3>> s_Requests;
    static inline bool s_bAnswer = true;
};
