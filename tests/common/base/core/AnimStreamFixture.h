// Loads a bit stream built by the channel encoder into an EBitArray, the way
// a clip holds it: the encoder's words as host-order words, sized to its bits.
// Also what the decoders' tests share to play long seeded channels.
#pragma once

#include "common/base/core/BitArray.h"
#include "tools/AnimChannelWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline void LoadAnimStream(EBitArray& array, const AnimBitWriter& stream)
{
    array.SetSize(int32_t(stream.BitCount()), 0);
    std::copy(stream.Words().begin(), stream.Words().end(), array.GetWords());
}

// A fixed-seed source of key fields.
struct AnimKeySeeds {
    uint32_t state;
    uint32_t Next(uint32_t below)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
};

// Times from 0 up to the frame of key lastKey in half frames, then back down
// in steps of 0.75, so a decoder's cursor goes both ways across segments.
inline std::vector<float> TimesForthAndBack(const std::vector<AnimChannelKey>& keys, size_t lastKey)
{
    int last = 0;
    for (size_t k = 1; k <= lastKey; ++k) last += int(keys[k].delta) + 1;
    std::vector<float> times;
    for (float t = 0.0f; t <= float(last); t += 0.5f) times.push_back(t);
    for (float t = float(last); t >= 0.0f; t -= 0.75f) times.push_back(t);
    return times;
}
