// The system's number reading, used instead of the C library's wherever
// configuration and data text is read: decimal only, no exponent, no '+', and
// single-precision arithmetic, so every value matches the console's.
#pragma once

#include <cstdint>

// Skips spaces, tabs, line feeds, form feeds and carriage returns, takes an
// optional '-', then decimal digits (wrapping at 32 bits). When end is given
// it receives the position after the digits, or text itself when no digit
// was read.
int32_t local_atoi(const char* text, const char** end);
// As local_atoi, then an optional '.' and fraction digits, computed in single
// precision: each integer digit as value * 10 + digit, each fraction digit
// scaled by successive powers of 0.1.
float local_atof(const char* text, const char** end);

// The same without an end position; a null text reads as 0.
int32_t AtoI(const char* text);
float AtoF(const char* text);

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The white space the readers and Sscanf skip (not the vertical tab).
inline bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
