// The core of the system's formatted output: interprets a format and hands
// each piece of text to a writer with its context, so one routine serves
// bounded strings, measuring and any other sink. Sprintf and its kin, the
// trace and the string classes all format through it; it allocates nothing.
#pragma once

#include <cstdarg>

// A writer takes count bytes of text; returning false aborts the formatting.
using FormatWriter8 = bool (*)(const char* text, int count, void* context);

// The context of the string writers: output beyond m_maxCount is counted by
// the caller but dropped here.
struct SnprintfContext8 {
    char* m_pDestination;  // null to measure only
    int m_count;           // characters placed so far
    int m_maxCount;        // capacity, terminator not included
};

// Places what fits at m_pDestination + m_count; never fails.
bool StringWriter8(const char* text, int count, void* context);
// The same for 16-bit text (count in units), placing the low byte of each.
bool StringWriter16To8(const char16_t* text, int count, void* context);

// Formats into writer(context). Returns the number of characters the format
// produced, those a bounded writer dropped included, or -1 when the writer
// refused.
//
// Argument widths. The system was written for a 32-bit console, and its
// formats are kept byte for byte, so the modifiers keep the widths they had
// there:
//   - 'd' 'i' 'u' 'o' 'x' 'X' 'b' read a 64-bit argument for "ll" and "I64",
//     two 64-bit words for "I128" (the second is formatted), and a 32-bit one
//     for every other modifier: 'l', 'z', 't' and 'j' read 32 bits; 'hh' and
//     'h' do not narrow.
//   - 'p' formats a 32-bit value as "%#x".
//   - 'e' 'f' 'g' (either case) read a double, narrowed to single precision.
//   - 's' reads a pointer to 8-bit text, or to char16_t text for 'S', "ls"
//     and "lS"; 'n' a pointer to the count (8, 16, 64 or 32 bits).
// Project code therefore never passes a host long, size_t or pointer as a
// value: convert to int32_t/uint32_t (or int64_t with "ll") at the call.
int VprintfCore8(FormatWriter8 writer, void* context, const char* format, va_list args);
