#include "target/external/kel/source/Kel/KelIsNaN.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/string/KelString.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSign(char c)
{
    return c == '-' || c == '+';
}

// The shape scripts' numbers take: a sign, digits, one point and an 'e'
// with its sign, checked by the position rules of the console's runtime
// (an 'e' as the second character, as in "1e5", is not taken).
bool IsNumberText(const OvStringC& text)
{
    const int length = text.GetLength();
    if (length == 0) return false;
    const char* const s = text.c_str();
    if (length > 2 && s[0] == '0' && s[1] == 'x') {
        const char* end = s;
        Kel_strtol(s, &end, 16);
        if (end == s + length) return true;
    }
    const char last = s[length - 1];
    if (!IsSign(last) && last != 'e' && last != '.' && !IsDigit(last)) return false;
    if (!IsSign(s[0]) && s[0] != '.' && !IsDigit(s[0])) return false;

    bool dot = false;
    for (int i = 1; i < length; ++i) {
        const char c = s[i];
        if (c == '.' && !dot) {
            dot = true;
        } else if (c == 'e' && i != 1) {
            if (i == 2 && IsSign(s[0])) return false;
            if (i == length - 1) continue;
            const char next = s[++i];
            if (!IsSign(next) && !IsDigit(next)) return false;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool _isNaN(const KelValue* value)
{
    if (value->isInteger() || value->isFloat()) return false;
    if (KelIsStringValue(value)) {
        return !IsNumberText(static_cast<const KelString*>(value)->str);
    }
    if (value->isUndefined() || value->getVtblIndex() == KelVFT_None) return KelGetSwfVersion() == 7;
    return true;
}
