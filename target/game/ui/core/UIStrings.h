// The localised texts of clock times and amounts of money, built from
// templates of the user-interface texts by replacing bracketed keys (the
// hub's substitution strings). Texts are at most 256 characters; longer
// ones are cut. Application thread only: numbers pass through one shared
// scratch buffer.
#pragma once

#include "target/game/simulator/utility/StringBuffer2.h"

#include <cstdint>

enum MoneyStringType : int32_t { kMoneyNoSymbol = 0, kMoneyWithSymbol = 1, kMoneyAsPetPoints = 2 };

// outBuff = searchString with its first bracketed key equal to substring
// (never an empty key) replaced by the replacement text; true when one was
// replaced, else outBuff is a copy. outBuff may hold searchString itself.
bool SubstituteString(const char16_t* searchString, const char16_t* substring, const char16_t* replacement,
                      StackString2<256>& outBuff);
// From the template "time format": 12-hour with "am-pm" in it, else 24-hour.
// The third argument is not used.
void GetTimeString(int hours, int mins, const char16_t*, StackString2<256>& outStr);
// From the money templates by type and size, the magnitude capped at
// 999,999 behind a "-" for a negative amount; outStr is left as it was
// without the template. Types other than 0 and 2 are treated as 1.
void GetMoneyString(int amount, StackString2<256>& outStr, MoneyStringType type);
