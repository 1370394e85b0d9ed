// GetMoneyString and GetTimeString: the money and time-of-day texts of the
// screens. Until the localised user-interface strings land these are their
// least stand-ins: money is the amount, its magnitude capped at 999,999,
// with its sign and thousands grouped by commas (kinds other than 0 put "$"
// in front); the time is the 12-hour form "h:mm" with "am" or "pm".
#pragma once

#include "target/game/simulator/utility/StringBuffer2.h"

#include <cstdint>

enum MoneyStringType : int32_t { kMoneyNoSymbol = 0, kMoneyWithSymbol = 1, kMoneyAsPetPoints = 2 };

inline void GetMoneyString(int amount, StackString2<256>& out, MoneyStringType kind)
{
    constexpr int64_t kCap = 999999;
    int64_t magnitude = amount < 0 ? -int64_t(amount) : int64_t(amount);
    if (magnitude > kCap) magnitude = kCap;
    char16_t digits[16] = {};
    int n = 0;
    do {
        if (n == 3) digits[n++] = u',';
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    out.erase();
    if (amount < 0) out.append(u"-");
    if (kind != kMoneyNoSymbol) out.append(u"$");
    char16_t text[16] = {};
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    out.append(text);
}

inline void GetTimeString(int hour, int minute, const unsigned short*, StackString2<256>& out)
{
    const int h = ((hour % 24) + 24) % 24;
    const int m = ((minute % 60) + 60) % 60;
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    out.erase();
    out.appendNum(h12);
    const char16_t mm[] = {u':', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), 0};
    out.append(mm);
    out.append(h < 12 ? u"am" : u"pm");
}
