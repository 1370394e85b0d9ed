// What the person editor's child screens share in composing their texts:
// the movie asks some names with a leading "0" or "1", which is not part of
// the name, and a text is composed in the screen's scratch block of
// kTargetScratchUnits units before its tokens are replaced.
#pragma once

#include "common/base/core/WideString.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/TargetAnswers.h"

// The name without its leading "0" or "1"; null stays null.
inline const char* DovTextName(const char* name)
{
    return name && (name[0] == '0' || name[0] == '1') ? name + 1 : name;
}

// text into a scratch of kTargetScratchUnits units, cut to fit.
inline void DovTextCopy(const BString2& text, char16_t* scratch)
{
    ewcsncpy(scratch, text.c_str(), kTargetScratchUnits - 1);
    scratch[kTargetScratchUnits - 1] = 0;
}
