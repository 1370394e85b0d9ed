// StringBuffer2: bounded 16-bit text over storage the caller owns (texts
// built for the screens), and StackString2<N>, one with N characters of
// storage of its own. Neither allocates; appends are cut to the capacity
// minus one.
#pragma once

#include "target/game/simulator/utility/StringBufferBase.h"

class StringBuffer2 : public StringBufferBase<char16_t> {
public:
    StringBuffer2(char16_t* storage, uint32_t capacity) : StringBufferBase(storage, capacity) {}

    // "%d".
    void appendNum(int n);

    // The address of character i, or null outside the text.
    char16_t* AddrAt(int i);
    // The first index at or after startPos where str occurs, or -1 (also for
    // an empty str).
    int find(const char16_t* str, int startPos) const;

    // 8-bit text widened as signed bytes, cut to fit.
    void assignDebug(const char* text);
};

template <int N>
class StackString2 : public TStackString<StringBuffer2, char16_t, N> {
public:
    using TStackString<StringBuffer2, char16_t, N>::TStackString;
    using TStackString<StringBuffer2, char16_t, N>::operator=;
};
