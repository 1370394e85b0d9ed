// The answer of a small target's variable read: a 32-byte block of the
// movie runtime's heap, which the caller frees, holding text cut to fit.
#pragma once

#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

inline constexpr int kUITargetTextSize = 32;

inline char* UITargetText(const char* text)
{
    auto* const block = static_cast<char*>(VoksKelMalloc(kUITargetTextSize));
    if (!block) return nullptr;
    std::memset(block, 0, kUITargetTextSize);
    std::memcpy(block, text, std::min(std::strlen(text), size_t(kUITargetTextSize - 1)));
    return block;
}
