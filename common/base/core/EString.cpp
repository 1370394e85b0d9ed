/*
 * Keeps each text in a heap block of its own or in the shared m_null. A new text is built first,
 * mostly by Assign, and then swapped in by Adopt, which frees the old block; a failed allocation
 * therefore leaves an empty string. The case changers edit in place, while the searches and cuts
 * work on a length found by scanning.
 */
#include "common/base/core/EString.h"

#include "common/base/core/Array.h"
#include "common/base/core/CharClass.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/base/stdio/Sprintf.h"

#include <cstdarg>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

char EString::m_null[1] = {'\0'};

namespace {

int LengthOf(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// strchr also matches the terminating zero, so callers pass only characters below the string's
// length.
bool IsDelimiter(const char* delimiters, char c) { return delimiters && std::strchr(delimiters, c) != nullptr; }

}  // namespace

char* EString::AllocateText(int size) { return size > 0 ? static_cast<char*>(MainHeap()->MallocWrapper(size, 0)) : nullptr; }

void EString::FreeText(char* text)
{
    // m_null is static storage and must not reach the heap.
    if (text != m_null) MainHeap()->Free(text);
}

void EString::Adopt(char* text)
{
    // The old block is freed last, once m_p no longer points at it.
    char* old = m_p;
    m_p = text ? text : m_null;
    FreeText(old);
}

void EString::Assign(const char* a, int aLength, const char* b, int bLength)
{
    const int length = aLength + bLength;
    // The extra byte holds the terminator: lengths 3 and 2 ask for 6 bytes. A total of 0 asks for
    // none, and Adopt then falls back to m_null.
    char* text = AllocateText(length > 0 ? length + 1 : 0);
    if (text != nullptr) {
        if (aLength > 0) std::memcpy(text, a, aLength);
        if (bLength > 0) std::memcpy(text + aLength, b, bLength);
        text[length] = '\0';
    }
    Adopt(text);
}

EString::EString(const char* text) : m_p(m_null) { Assign(text, LengthOf(text), nullptr, 0); }

EString::EString(const EString& other) : m_p(m_null) { Assign(other.m_p, other.GetLength(), nullptr, 0); }

// Takes the block without allocating; the source is left as valid empty text that its destructor
// will not free.
EString::EString(EString&& other) noexcept : m_p(std::exchange(other.m_p, m_null)) {}

EString::EString(const char* a, const char* b) : m_p(m_null) { Assign(a, LengthOf(a), b, LengthOf(b)); }

EString::EString(int value) : m_p(m_null)
{
    char text[40];
    Snprintf(text, sizeof text, "%d", value);
    Assign(text, LengthOf(text), nullptr, 0);
}

EString::~EString() { FreeText(m_p); }

EString& EString::operator=(const char* text)
{
    Assign(text, LengthOf(text), nullptr, 0);
    return *this;
}

EString& EString::operator=(const EString& other)
{
    if (&other != this) Assign(other.m_p, other.GetLength(), nullptr, 0);
    return *this;
}

EString& EString::operator=(EString&& other) noexcept
{
    if (&other != this) Adopt(std::exchange(other.m_p, m_null));
    return *this;
}

EString& EString::operator+=(const char* text)
{
    // The current text is itself an input here, which works because Assign copies it before Adopt
    // frees it.
    Assign(m_p, GetLength(), text, LengthOf(text));
    return *this;
}

EString operator+(const char* text, const EString& string) { return EString(text, string.c_str()); }

int EString::GetLength() const { return LengthOf(m_p); }

void EString::Empty() { Adopt(nullptr); }

void EString::MakeUpper()
{
    // An empty string ends the loop at once, so the shared m_null is not written.
    for (char* p = m_p; *p != '\0'; ++p) *p = AsciiToUpper(*p);
}

void EString::MakeLower()
{
    for (char* p = m_p; *p != '\0'; ++p) *p = AsciiToLower(*p);
}

void EString::MakeLegalSymbolName()
{
    // For example, "Foo-1a" becomes "FOO_1A".
    for (char* p = m_p; *p != '\0'; ++p) *p = IsAsciiAlpha(*p) || IsAsciiDigit(*p) ? AsciiToUpper(*p) : '_';
}

int EString::Compare(const char* other) const
{
    const bool otherEmpty = other == nullptr || other[0] == '\0';
    if (IsEmpty()) return otherEmpty ? 0 : -1;
    if (otherEmpty) return 1;
    return std::strcmp(m_p, other);
}

int EString::CompareNoCase(const char* other) const
{
    const bool otherEmpty = other == nullptr || other[0] == '\0';
    if (IsEmpty()) return otherEmpty ? 0 : -1;
    if (otherEmpty) return 1;
    const char* a = m_p;
    for (;; ++a, ++other) {
        // Bytes compare as unsigned, as in strcmp, so those above 127 sort after ASCII.
        const auto ca = static_cast<unsigned char>(AsciiToLower(*a));
        const auto cb = static_cast<unsigned char>(AsciiToLower(*other));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

EString EString::Left(int n) const
{
    const int length = GetLength();
    EString result;
    result.Assign(m_p, n < 0 ? 0 : (n > length ? length : n), nullptr, 0);
    return result;
}

EString EString::Mid(int start, int count) const
{
    const int length = GetLength();
    // Mid(4, 5) on "abcdef" gives from 4, rest 2 and taken 2, hence "ef". A count of -1 is tested
    // before other negative counts, which take nothing.
    const int from = start < 0 ? 0 : (start > length ? length : start);
    const int rest = length - from;
    const int taken = count == -1 ? rest : (count < 0 ? 0 : (count > rest ? rest : count));
    EString result;
    result.Assign(m_p + from, taken, nullptr, 0);
    return result;
}

bool EString::GetNextTokenInString(const char* delimiters, unsigned& start, unsigned& end) const
{
    const auto length = static_cast<unsigned>(GetLength());
    // In ",,ab,c" with ',' as delimiter, a start of 0 yields [2, 4) and a start of 5 yields [5,
    // 6). When no token remains, start and end keep their values.
    if (start >= length) return false;
    unsigned first = start;
    while (first < length && IsDelimiter(delimiters, m_p[first])) ++first;
    unsigned last = first;
    while (last < length && !IsDelimiter(delimiters, m_p[last])) ++last;
    if (last == first) return false;
    start = first;
    end = last;
    return true;
}

int EString::Tokenize(const char* delimiters, TArray<EString, TArrayDefaultAllocator>& out) const
{
    if (IsEmpty()) return 0;
    // Adding may move out's elements, this string with them when it is one:
    // split a copy instead.
    const EString* elements = out;
    // std::less orders pointers even when they belong to different objects, which the built-in <
    // does not promise.
    const std::less<const EString*> before;
    if (elements && !before(this, elements) && before(this, elements + out.GetSize())) {
        return EString(*this).Tokenize(delimiters, out);
    }
    unsigned start = 0;
    unsigned end = 0;
    while (GetNextTokenInString(delimiters, start, end)) {
        out.Add(Mid(static_cast<int>(start), static_cast<int>(end - start)));
        // Steps over the delimiter that ended the token. After a token that reaches the end of the
        // text, start lies past the length and the next search returns false.
        start = end + 1;
    }
    return out.GetSize();
}

EString EString::ExtractFilename() const
{
    const char* name = m_p;
    for (const char* p = m_p; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    // Reached with name unmoved only when no slash was found, so "disc:file" gives "file" while
    // "a/b:c" gives "b:c".
    if (name == m_p) {
        const char* colon = std::strrchr(m_p, ':');
        if (colon != nullptr) name = colon + 1;
    }
    return EString(name);
}

const char* EString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it runs on a copy and leaves args for the real
    // output.
    va_list measure;
    va_copy(measure, args);
    const int length = Vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Always a new buffer: an argument may point into the old one, which must
    // stay readable until the output is complete.
    char* text = length > 0 ? AllocateText(length + 1) : nullptr;
    if (text != nullptr) Vsnprintf(text, length + 1, format, args);
    va_end(args);
    Adopt(text);
    return m_p;
}
