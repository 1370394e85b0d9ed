// The answer of a small target's variable read: a 32-byte block of the
// movie runtime's heap, which the caller frees, holding text cut to fit.
#pragma once

#include "target/game/ui/targets/TargetAnswers.h"

inline constexpr int kUITargetTextSize = 32;

inline char* UITargetText(const char* text)
{
    return TargetAnswerText(text, kUITargetTextSize);
}
