// The record the engine's memory-information operations fill for a debug
// display: which memory it describes (a name and a kind number) and its
// figures. Only the names and kinds are given on this console; every figure
// is 0 but the system heap's use record's first, which is 1.
#pragma once

#include <cstdint>

struct EMemoryInfo {
    static constexpr int32_t kDMARing = 20;
    static constexpr int32_t kTextureRing = 21;
    static constexpr int32_t kSystemHeap = 23;
    static constexpr int kFigures = 4;

    const char* name = nullptr;
    int32_t kind = 0;
    uint32_t figures[kFigures] = {};
};
