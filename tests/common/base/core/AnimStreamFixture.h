// Loads a bit stream built by the channel encoder into an EBitArray, the way
// a clip holds it: the encoder's words as host-order words, sized to its bits.
#pragma once

#include "common/base/core/BitArray.h"
#include "tools/AnimChannelWriter.h"

#include <algorithm>

inline void LoadAnimStream(EBitArray& array, const AnimBitWriter& stream)
{
    array.SetSize(int32_t(stream.BitCount()), 0);
    std::copy(stream.Words().begin(), stream.Words().end(), array.GetWords());
}
