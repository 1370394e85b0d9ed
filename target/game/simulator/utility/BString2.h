// BString2: the reference-counted 16-bit string of every text the screens
// show and of interaction names, with the full set of editing operations.
// Copies share one representation; the first change to a shared one copies
// it (BStringCore.h). Positions and counts are in characters; a count larger
// than what remains after its position is cut to what remains.
#pragma once

#include "target/game/simulator/utility/BStringCore.h"

#include <cstddef>

class BString2 : public TBStringCore<char16_t> {
public:
    static BString2 s_empty;

    BString2() = default;
    // An empty or null text still gets a representation of its own, with no
    // buffer.
    BString2(const char16_t* text);
    BString2(const BString2& other);
    // The part shares the representation when it is the whole string.
    BString2(const BString2& other, uint32_t pos, uint32_t n);
    BString2(const char16_t* text, uint32_t n);
    // Room for extra more characters behind the n copied.
    BString2(const char16_t* text, uint32_t n, uint32_t extra);
    // Releases only while the main heap is up, so a static string destroyed
    // at exit touches nothing.
    ~BString2();

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    BString2& operator=(const BString2& other);
    BString2& operator=(const char16_t* text) { return assign(text); }
    BString2& assign(const char16_t* text);
    BString2& assign(const BString2& other, uint32_t pos, uint32_t n);

    // 8-bit text widened as signed bytes; null gives an empty string.
    void assignDebug(const char* text);

    bool empty() const { return length() == 0; }
    uint32_t size() const { return length(); }
    const uint32_t* len() const { return &reference->len; }

    // 0 past the end.
    char16_t operator[](uint32_t i) const { return i < length() ? reference->ptr[i] : char16_t(0); }
    char16_t get_at(uint32_t i) const;
    // Makes the representation private first.
    char16_t& operator[](uint32_t i);

    BString2& operator+=(const BString2& other) { return append(other, 0, npos); }
    BString2& operator+=(const char16_t* text) { return append(text); }
    BString2& append(const char16_t* text);
    BString2& append(const BString2& other, uint32_t pos, uint32_t n);

    BString2& erase(uint32_t pos, uint32_t n);
    BString2& replace(uint32_t pos, uint32_t n, const BString2& other, uint32_t spos, uint32_t m);
    BString2& replace(uint32_t pos, uint32_t n, const char16_t* text);
    // rep copies of c; rep 0 erases.
    BString2& replace(uint32_t pos, uint32_t n, char16_t c, uint32_t rep);

    // npos when absent, when pos is past the end, or when either string is empty.
    uint32_t find(char16_t c, uint32_t pos = 0) const;
    uint32_t find(const BString2& pattern, uint32_t pos = 0) const;

    BString2 substr(uint32_t pos, uint32_t n) const { return BString2(*this, pos, n); }

    bool operator==(const BString2& other) const { return compare(other, 0, npos) == 0; }
    bool operator!=(const BString2& other) const { return !(*this == other); }

private:
    friend BString2 operator+(const BString2& s, char16_t c);

    // Replaces n characters at pos by m characters that fill(destination)
    // writes; in place when private and large enough, unless the source
    // lies inside this string's own buffer.
    template <class Fill>
    void ReplaceWith(uint32_t pos, uint32_t n, uint32_t m, bool sourceInside, Fill fill);

    static char16_t s_outOfRange;
};

BString2 operator+(const BString2& s, char16_t c);
