// The system's character classes and case folding: ASCII only, over unsigned
// bytes, so no locale or host table can change a name, an id or a sort
// order. Bytes of 0x80 and above are in no class and never change case.
#pragma once

constexpr unsigned AsciiByte(char c) { return static_cast<unsigned char>(c); }

constexpr bool IsAsciiDigit(char c) { return AsciiByte(c) - '0' < 10u; }
constexpr bool IsAsciiUpper(char c) { return AsciiByte(c) - 'A' < 26u; }
constexpr bool IsAsciiLower(char c) { return AsciiByte(c) - 'a' < 26u; }
constexpr bool IsAsciiAlpha(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }

constexpr char AsciiToUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiToLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Three-way comparison with ASCII letters folded to lower case: the sign of
// the first differing folded byte, as unsigned bytes; 0 when equal.
constexpr int AsciiCompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const unsigned ca = AsciiByte(AsciiToLower(*a));
        const unsigned cb = AsciiByte(AsciiToLower(*b));
        if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

// The same over at most n bytes.
constexpr int AsciiCompareNoCaseN(const char* a, const char* b, unsigned n)
{
    for (; n > 0; --n, ++a, ++b) {
        const unsigned ca = AsciiByte(AsciiToLower(*a));
        const unsigned cb = AsciiByte(AsciiToLower(*b));
        if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
    }
    return 0;
}
