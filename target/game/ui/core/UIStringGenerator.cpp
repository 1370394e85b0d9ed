/*
 * Builds the whole table of names in the constructor and frees it in the destructor; lookups only
 * read it. A failed allocation does not throw but leaves a null name or an empty table, so a null
 * can come back even for an index below the count.
 */
#include "target/game/ui/core/UIStringGenerator.h"

#include "common/base/stdio/Sprintf.h"

#include <cstring>
#include <new>

namespace {

// Digit counts beyond this are not asked for by any screen; the number's
// field is kept within its local buffer.
constexpr int32_t kGeneratorMaxDigits = 32;

}  // namespace

void FillNumberField(char* out, int32_t value, int32_t digits)
{
    char format[16];
    // The width goes into the format first: 2 digits make "%02d", which turns 7 into "07" and 123
    // into "123".
    Sprintf(format, "%%0%dd", digits);
    Sprintf(out, format, value);
}

UIStringGenerator::UIStringGenerator(const char* pattern, int32_t count, int32_t digits)
{
    if (!pattern || count <= 0) return;
    m_Strings = new (std::nothrow) char*[size_t(count)]();
    if (!m_Strings) return;
    // Set only once the table exists, so the destructor and GetString do not index a null one.
    m_NumStrings = count;
    const char* const slot = std::strstr(pattern, "%s");
    // For "CAT_item%s" head is 8 and the tail is empty. Only the first "%s" is replaced; a pattern
    // without one is copied unchanged for each index.
    const size_t head = slot ? size_t(slot - pattern) : std::strlen(pattern);
    const char* const tail = slot ? slot + 2 : "";
    const int32_t width = digits < 0 ? 0 : digits > kGeneratorMaxDigits ? kGeneratorMaxDigits : digits;
    for (int32_t i = 0; i < count; ++i) {
        char number[kGeneratorMaxDigits + 16];
        FillNumberField(number, i, width);
        const size_t numberLength = slot ? std::strlen(number) : 0;
        char* const name = new (std::nothrow) char[head + numberLength + std::strlen(tail) + 1];
        if (!name) continue;
        std::memcpy(name, pattern, head);
        std::memcpy(name + head, number, numberLength);
        std::strcpy(name + head + numberLength, tail);
        m_Strings[i] = name;
    }
}

UIStringGenerator::~UIStringGenerator()
{
    for (int32_t i = 0; i < m_NumStrings; ++i) delete[] m_Strings[i];
    delete[] m_Strings;
}

const char* UIStringGenerator::GetString(int32_t i) const
{
    return i >= 0 && i < m_NumStrings ? m_Strings[i] : nullptr;
}
