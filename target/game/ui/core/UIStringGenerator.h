// UIStringGenerator: the numbered element names of a screen that shows rows
// of like elements, made once from a pattern whose "%s" takes the number
// ("CAT_item%s" gives "CAT_item00" to "CAT_item24"). Each name is sized to
// hold its number, however many digits it needs. FillNumberField writes a
// number with at least the digits asked for, zeros on the left.
#pragma once

#include <cstdint>

class UIStringGenerator {
public:
    UIStringGenerator(const char* pattern, int32_t count, int32_t digits);
    UIStringGenerator(const UIStringGenerator&) = delete;
    UIStringGenerator& operator=(const UIStringGenerator&) = delete;
    ~UIStringGenerator();

    // Null when i is negative or not below the count.
    const char* GetString(int32_t i) const;
    const char* operator[](int32_t i) const { return GetString(i); }
    int32_t Size() const { return m_NumStrings; }

private:
    char** m_Strings = nullptr;
    int32_t m_NumStrings = 0;
};

// out takes the value written with at least digits digits; a longer value
// is written in full.
void FillNumberField(char* out, int32_t value, int32_t digits);
