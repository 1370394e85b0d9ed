// The UTF-8 operations of OvStringC. Lead bytes decide a character's length
// without validation: below 0x80 one byte, 110xxxxx two, 1110xxxx three, any
// other four. A zero inside a sequence ends the text there, so no decoding
// reads past the terminating zero.
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include "common/base/core/CharClass.h"

#include <algorithm>
#include <cstring>

namespace {

// The position after count characters from position, or null when the text
// ends before count characters were passed.
const char* SkipCharacters(const char* position, int count)
{
    for (int i = 0; i < count; ++i) {
        int code;
        const char* next = OvStringC::UTF8_ReadCharacter(position, code);
        if (code == 0) return nullptr;
        position = next;
    }
    return position;
}

// The position of the end of the text: its zero, or a zero cutting a sequence short.
const char* EndOfText(const char* position)
{
    for (;;) {
        int code;
        const char* next = OvStringC::UTF8_ReadCharacter(position, code);
        if (code == 0) return position;
        position = next;
    }
}

// As SkipCharacters, stopping at the end of the text instead of failing.
const char* SkipAtMost(const char* position, int count)
{
    for (int i = 0; i < count; ++i) {
        int code;
        const char* next = OvStringC::UTF8_ReadCharacter(position, code);
        if (code == 0) break;
        position = next;
    }
    return position;
}

unsigned Distance(const char* from, const char* to)
{
    return static_cast<unsigned>(to - from);
}

}  // namespace

int OvStringC::UTF8_GetCharacterSize(int codepoint)
{
    if (codepoint < 0x80) return 1;
    if (codepoint < 0x800) return 2;
    if (codepoint < 0x10000) return 3;
    return 4;
}

int OvStringC::UTF8_GetCharacterSize(const char* position)
{
    const unsigned lead = AsciiByte(position[0]);
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

const char* OvStringC::UTF8_ReadCharacter(const char* position, int& code)
{
    static constexpr unsigned kLeadPayload[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const int size = UTF8_GetCharacterSize(position);
    unsigned value = AsciiByte(position[0]) & kLeadPayload[size];
    for (int i = 1; i < size; ++i) {
        if (position[i] == '\0') {
            code = 0;
            return position + i;
        }
        value = (value << 6) | (AsciiByte(position[i]) & 0x3F);
    }
    code = static_cast<int>(value);
    return position + size;
}

int OvStringC::UTF8_GetCharacter(const char* position)
{
    int code;
    UTF8_ReadCharacter(position, code);
    return code;
}

char* OvStringC::UTF8_SetCharacter(char* position, int codepoint)
{
    const auto value = static_cast<unsigned>(codepoint);
    const int size = UTF8_GetCharacterSize(codepoint);
    static constexpr unsigned kLeadMark[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    static constexpr unsigned kLeadPayload[5] = {0, 0xFF, 0x1F, 0x0F, 0x07};
    position[0] = static_cast<char>(kLeadMark[size] | ((value >> (6 * (size - 1))) & kLeadPayload[size]));
    for (int i = 1; i < size; ++i) position[i] = static_cast<char>(0x80 | ((value >> (6 * (size - 1 - i))) & 0x3F));
    return position + size;
}

int OvStringC::UTF8_Size() const
{
    int count = 0;
    for (const char* p = c_str();; ++count) {
        int code;
        p = UTF8_ReadCharacter(p, code);
        if (code == 0) return count;
    }
}

const char* OvStringC::UTF8_GetBuffer(int n) const
{
    return SkipCharacters(c_str(), n);
}

OvStringC OvStringC::UTF8_Mid(int index) const
{
    const char* start = UTF8_GetBuffer(std::max(index, 0));
    if (start == nullptr) return OvStringC();
    return FromBytes(start, Distance(start, EndOfText(start)));
}

OvStringC OvStringC::UTF8_Mid(int index, int count) const
{
    if (index < 0) {
        count -= index;
        index = 0;
    }
    if (count <= 0) return OvStringC();
    const char* start = UTF8_GetBuffer(index);
    if (start == nullptr) return OvStringC();
    return FromBytes(start, Distance(start, SkipAtMost(start, count)));
}

void OvStringC::UTF8_Append(const char* text, int count)
{
    if (count <= 0) return;
    AppendBytes(text, Distance(text, SkipAtMost(text, count)));
}

int OvStringC::UTF8_Find(const char* text, int from) const
{
    const char* position = UTF8_GetBuffer(std::max(from, 0));
    if (position == nullptr) return -1;
    const size_t length = std::strlen(text);
    for (int index = std::max(from, 0);; ++index) {
        if (std::strncmp(position, text, length) == 0) return index;
        int code;
        position = UTF8_ReadCharacter(position, code);
        if (code == 0) return -1;
    }
}

namespace {

// Only one-byte characters change case: the case tables are ASCII's.
template <class Fold>
void FoldCharacters(char* text, Fold fold)
{
    for (;;) {
        int code;
        char* next = const_cast<char*>(OvStringC::UTF8_ReadCharacter(text, code));
        if (code == 0) return;
        if (next - text == 1) *text = fold(*text);
        text = next;
    }
}

}  // namespace

void OvStringC::UTF8_MakeLower()
{
    if (Size() == 0) return;
    FoldCharacters(MakeUnique(), AsciiToLower);
}

void OvStringC::UTF8_MakeUpper()
{
    if (Size() == 0) return;
    FoldCharacters(MakeUnique(), AsciiToUpper);
}

void OvStringC::UTF8_Initialize(int codepoint)
{
    const auto size = static_cast<unsigned>(UTF8_GetCharacterSize(codepoint));
    ChangeBuffer(size, 0, 0, false, size);
    UTF8_SetCharacter(Text(), codepoint);
    Text()[size] = '\0';
}
