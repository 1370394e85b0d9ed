/*
 * Builds clock and money texts in a fixed 256-character buffer by filling bracketed keys in a
 * localised template. GetTimeString and GetMoneyString fetch the template, then run it through
 * SubstituteString key by key, directly or by way of SubstituteNumber, which formats the value
 * first. Each step reads and writes the same buffer, which works because SubstituteString copies
 * its input before it erases the output.
 */
#include "target/game/ui/core/UIStrings.h"

#include "common/base/core/WideString.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/SubstitutionStrings.h"

#include <cstring>

namespace {

// The numbers' shared scratch text, cleared after each use.
char16_t s_floatStrBuff[32];

// Null counts as length 0, and SubstituteString never matches a key of that length.
int TextLength(const char16_t* text)
{
    int n = 0;
    while (text && text[n] != 0) ++n;
    return n;
}

int FindUnit(const char16_t* text, int length, char16_t unit, int from)
{
    for (int i = from; i < length; ++i)
        if (text[i] == unit) return i;
    return -1;
}

bool SubstituteNumber(StackString2<256>& text, const BString2& key, int value, int width)
{
    IntToWString(value, s_floatStrBuff, 32, width);
    const bool replaced = SubstituteString(text.c_str(), key.c_str(), s_floatStrBuff, text);
    std::memset(s_floatStrBuff, 0, sizeof s_floatStrBuff);
    return replaced;
}

void Assign(StackString2<256>& out, const BString2& text)
{
    out.erase();
    out.append(text.c_str());
}

}  // namespace

bool SubstituteString(const char16_t* searchString, const char16_t* substring, const char16_t* replacement,
                      StackString2<256>& outBuff)
{
    // The copy must come before the erase: callers pass one buffer as both source and destination,
    // and the erase would empty the text being searched.
    StackString2<256> copy;
    copy.append(searchString);
    const char16_t* const t = copy.c_str();
    const int length = copy.length();
    const int keyLength = TextLength(substring);
    outBuff.erase();
    for (int from = 0;;) {
        const int lt = FindUnit(t, length, u'<', from);
        const int gt = FindUnit(t, length, u'>', from);
        // A '>' ahead of the next '<' ends the search too, not just a missing bracket.
        if (lt < 0 || gt < 0 || lt >= gt) break;
        // In "a<b>c" lt is 1 and gt is 3, so n is 1 and only "b" is compared; the brackets are
        // replaced along with the key.
        const int n = gt - lt - 1;
        if (n != 0 && n == keyLength && std::memcmp(t + lt + 1, substring, size_t(n) * sizeof(char16_t)) == 0) {
            outBuff.append(t, lt);
            outBuff.append(replacement);
            outBuff.append(t + gt + 1);
            return true;
        }
        from = gt + 1;
    }
    outBuff.append(t);
    return false;
}

void GetTimeString(int hours, int mins, const char16_t*, StackString2<256>& outStr)
{
    Assign(outStr, EGlobal::GetNewUIString("time format", nullptr));
    const bool twelveHour = outStr.find(u"am-pm", 0) >= 0;
    // Taken before the hour is reduced: 13 becomes 1 and 0 becomes 12, after which the half of the
    // day is lost.
    const bool pm = hours >= 12;
    if (twelveHour) {
        hours %= 12;
        if (hours == 0) hours = 12;
    }
    SubstituteNumber(outStr, _sMinLookup, mins, 2);
    if (twelveHour)
        SubstituteNumber(outStr, _sHoursLookup, hours, 0);
    else
        SubstituteNumber(outStr, _sHours24Lookup, hours, 2);
    const BString2 separator = EGlobal::GetNewUIString("time seperator", nullptr);
    SubstituteString(outStr.c_str(), _sColon.c_str(), separator.c_str(), outStr);
    if (twelveHour) SubstituteString(outStr.c_str(), _sAM_PMLookup.c_str(), pm ? u"pm" : u"am", outStr);
}

void GetMoneyString(int amount, StackString2<256>& outStr, MoneyStringType type)
{
    // The magnitude in 64 bits: the most negative amount has none in 32.
    const bool negative = amount < 0;
    int64_t value = negative ? -int64_t(amount) : int64_t(amount);
    if (value > 999999) value = 999999;
    // Chosen by the magnitude, so -1500 takes the template for amounts above 999.
    const bool small = value < 1000;
    const char* key = small ? "money_less_than_1000" : "money_greater_than_999";
    if (type == kMoneyNoSymbol)
        key = small ? "money_less_than_1000_no_symbol" : "money_greater_than_999_no_symbol";
    else if (type == kMoneyAsPetPoints)
        key = small ? "money_less_than_1000_as_petpoints" : "money_greater_than_999_as_petpoints";
    const BString2 pattern = EGlobal::GetNewUIString(key, nullptr);
    if (pattern.empty()) return;

    const int thousands = int(value / 1000);
    const int rest = int(value % 1000);
    outStr.erase();
    if (negative) outStr.append(u"-");
    outStr.append(pattern.c_str());
    SubstituteNumber(outStr, _s1000s, thousands, 0);
    // Behind thousands the rest asks for width 3: 12045 splits into 12 and 45, and the 45 has
    // three places to fill. Without thousands, 45 asks for 2 and 7 for 1.
    const int width = thousands != 0 || rest >= 100 ? 3 : rest >= 10 ? 2 : 1;
    SubstituteNumber(outStr, _s100s, rest, width);
}
