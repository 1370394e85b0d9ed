// The system's 16-bit text functions: the counterparts of the C library's
// string functions for zero-terminated char16_t text in host order, used by
// the simulator's 16-bit strings, the user interface and text layout. Units
// compare as unsigned 16-bit values (no surrogate handling); nothing checks
// pointers or sizes beyond what each function states.
#pragma once

#include <cstdint>

int ewcslen(const char16_t* s);
// The first unequal unit of a minus that of b, or 0 when both end together.
int ewcscmp(const char16_t* a, const char16_t* b);
// As ewcscmp over at most n units; the first unit is always compared, so
// n = 0 behaves as n = 1.
int ewcsncmp(const char16_t* a, const char16_t* b, int n);
char16_t* ewcscpy(char16_t* dst, const char16_t* src);
// Copies at most n units; zero-fills the rest of the n when src ends first,
// and writes no terminator when it does not.
char16_t* ewcsncpy(char16_t* dst, const char16_t* src, int n);
char16_t* ewcscat(char16_t* dst, const char16_t* src);
// The first unit equal to c, or null (also for c = 0).
const char16_t* ewcschr(const char16_t* s, char16_t c);
char16_t* ewcschr(char16_t* s, char16_t c);
// The first occurrence of sub, or null (also for an empty sub).
const char16_t* ewcsstr(const char16_t* s, const char16_t* sub);
char16_t* ewcsstr(char16_t* s, const char16_t* sub);

// True for units 9 to 13 and 32.
bool IsSpaceW(char16_t c);

// The decimal text of value ("%d"), or zero-padded to width ("%0*d") when
// width is not 0, written into dst (n units, terminator included, cut to
// fit). Returns the number of units written.
int IntToWString(int32_t value, char16_t* dst, int n, int width);
// Copies at most n - 1 bytes, each widened as a signed byte (0x80..0xFF
// become 0xFF80..0xFFFF, as stored data expects), and terminates. Returns
// the number of units copied.
int CopyCharStrToWString(const char* src, char16_t* dst, int n);
// Copies at most n - 1 units, each cut to its low byte, and terminates.
// Returns the number of bytes copied.
int CopyWStringToCharStr(const char16_t* src, char* dst, int n);

constexpr uint16_t SWAP_U16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// The 16-bit string of the old string layer; only its length survives.
struct EString2 {
    char16_t* m_p;
    // Units before the terminator; 0 for null.
    static int StrLenC16(const char16_t* text);
};
