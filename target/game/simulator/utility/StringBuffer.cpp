/*
 * Adds number formatting and two orderings to the bounded base, whose append does the cutting and
 * terminating for both append methods here.
 */
#include "target/game/simulator/utility/StringBuffer.h"

#include "common/base/core/CharClass.h"
#include "common/base/stdio/Sprintf.h"

template class StringBufferBase<char>;

void StringBuffer::appendChar(char c)
{
    const char text[2] = {c, '\0'};
    append(text);
}

void StringBuffer::appendNum(int n)
{
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char text[16];
    Sprintf(text, "%d", n);
    append(text);
}

int StringBuffer::compare(const StringBuffer& other) const
{
    const char* a = fMem;
    const char* b = other.fMem;
    for (;; ++a, ++b) {
        const int ca = static_cast<unsigned char>(*a);
        const int cb = static_cast<unsigned char>(*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int StringBuffer::compareNoCase(const char* s2, int s2_len) const
{
    const int size = length();
    const int count = s2_len < size ? s2_len : size;
    for (int i = 0; i < count; ++i) {
        // Signed, byte 0xE9 counts as -23 and sorts before every ASCII letter, unlike in compare.
        const int a = static_cast<signed char>(AsciiToLower(fMem[i]));
        const int b = static_cast<signed char>(AsciiToLower(s2[i]));
        if (a != b) return a - b;
    }
    // "abc" against "abcd" gives 3 - 4 = -1.
    return size - s2_len;
}
