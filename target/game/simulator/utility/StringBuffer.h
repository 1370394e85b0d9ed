// StringBuffer: bounded 8-bit text over storage the caller owns (paths,
// module and resource names), and StackString<N>, one with N characters of
// storage of its own, for locals and members. Neither allocates; appends are
// cut to the capacity minus one.
#pragma once

#include "target/game/simulator/utility/StringBufferBase.h"

class StringBuffer : public StringBufferBase<char> {
public:
    StringBuffer(char* storage, uint32_t capacity) : StringBufferBase(storage, capacity) {}

    void appendChar(char c);
    // "%d".
    void appendNum(int n);

    // strcmp order: the first differing byte, unsigned.
    int compare(const StringBuffer& other) const;
    // min(s2_len, length) characters with A..Z folded to a..z, differences
    // taken on signed characters as the console's char was; else length -
    // s2_len.
    int compareNoCase(const char* s2, int s2_len) const;
    int compareNoCase(const StringBuffer& other) const { return compareNoCase(other.c_str(), other.length()); }
};

template <int N>
class StackString : public TStackString<StringBuffer, char, N> {
public:
    using TStackString<StringBuffer, char, N>::TStackString;
    using TStackString<StringBuffer, char, N>::operator=;
};
