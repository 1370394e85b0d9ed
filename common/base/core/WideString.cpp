/*
 * Handles zero-terminated 16-bit text with plain loops, the appending and searching calls leaning
 * on the simpler ones. The ewcs copies leave room in dst to the caller, while the converters take
 * a capacity n and keep its last unit for the terminator. Number text is formatted as bytes by
 * VprintfCore8, which hands them to WideningWriter; a WideContext on the caller's stack carries
 * the position between those calls.
 */
#include "common/base/core/WideString.h"

#include "common/base/stdio/VprintfCore.h"

#include <cstdarg>

int ewcslen(const char16_t* s)
{
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

int ewcscmp(const char16_t* a, const char16_t* b)
{
    for (; *a == *b; ++a, ++b) {
        if (*a == 0) return 0;
    }
    // Both units widen to int first, so the difference cannot wrap: 0x0041 against 0xFF80 gives 65
    // - 65408 = -65343.
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int ewcsncmp(const char16_t* a, const char16_t* b, int n)
{
    for (int i = 0;; ++i) {
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        // Tested after unit i compared equal, so n = 3 ends at i = 2 and a[3] is never read.
        if (a[i] == 0 || i + 1 >= n) return 0;
    }
}

char16_t* ewcscpy(char16_t* dst, const char16_t* src)
{
    char16_t* out = dst;
    while ((*out++ = *src++) != 0) {
    }
    return dst;
}

char16_t* ewcsncpy(char16_t* dst, const char16_t* src, int n)
{
    int i = 0;
    for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

char16_t* ewcscat(char16_t* dst, const char16_t* src)
{
    // Copying starts on dst's old terminator, so a non-empty dst must not also be src: the loop
    // would overwrite the zero it stops at.
    ewcscpy(dst + ewcslen(dst), src);
    return dst;
}

const char16_t* ewcschr(const char16_t* s, char16_t c)
{
    if (c == 0) return nullptr;
    for (; *s != 0; ++s) {
        if (*s == c) return s;
    }
    return nullptr;
}

char16_t* ewcschr(char16_t* s, char16_t c)
{
    return const_cast<char16_t*>(ewcschr(static_cast<const char16_t*>(s), c));
}

const char16_t* ewcsstr(const char16_t* s, const char16_t* sub)
{
    if (sub[0] == 0) return nullptr;
    for (; *s != 0; ++s) {
        // The terminator of s counts as a mismatch while sub has units left, so the comparison
        // never runs past the end of s.
        int i = 0;
        while (sub[i] != 0 && s[i] == sub[i]) ++i;
        if (sub[i] == 0) return s;
    }
    return nullptr;
}

char16_t* ewcsstr(char16_t* s, const char16_t* sub)
{
    return const_cast<char16_t*>(ewcsstr(static_cast<const char16_t*>(s), sub));
}

bool IsSpaceW(char16_t c) { return (c >= 9 && c <= 13) || c == 32; }

namespace {

// The signed char step gives the same result where plain char is unsigned: byte 0xE9 is -23 and
// becomes 0xFFE9.
char16_t Widen(char c) { return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c))); }

// Formats straight into the caller's 16-bit buffer, so no width can overrun
// an intermediate one.
struct WideContext {
    char16_t* dst;
    int count;
    int max;
};

bool WideningWriter(const char* text, int count, void* context)
{
    auto* c = static_cast<WideContext*>(context);
    // Text beyond max is dropped and the answer stays true, so a cut is not reported as a failure.
    for (int i = 0; i < count && c->count < c->max; ++i) c->dst[c->count++] = Widen(text[i]);
    return true;
}

void FormatWide(WideContext& context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VprintfCore8(WideningWriter, &context, format, args);
    va_end(args);
}

}  // namespace

int IntToWString(int32_t value, char16_t* dst, int n, int width)
{
    if (dst == nullptr || n <= 0) return 0;
    // One unit is held back for the terminator: 12345 with n = 4 stores 123 and a zero, and
    // returns 3.
    WideContext context{dst, 0, n - 1};
    if (width == 0) FormatWide(context, "%d", value);
    else FormatWide(context, "%0*d", width, value);
    dst[context.count] = 0;
    return context.count;
}

int CopyCharStrToWString(const char* src, char16_t* dst, int n)
{
    if (n <= 0) return 0;
    int i = 0;
    for (; i < n - 1 && src[i] != '\0'; ++i) dst[i] = Widen(src[i]);
    dst[i] = 0;
    return i;
}

int CopyWStringToCharStr(const char16_t* src, char* dst, int n)
{
    if (n <= 0) return 0;
    int i = 0;
    for (; i < n - 1 && src[i] != 0; ++i) dst[i] = static_cast<char>(src[i] & 0xFF);
    dst[i] = '\0';
    return i;
}

int EString2::StrLenC16(const char16_t* text) { return text ? ewcslen(text) : 0; }
