// The compiler runtime's number readers, as the console's C library had
// them: strtol and strtoul with a 32-bit long, strtod correctly rounded, no
// locale. Code that reads text with C's rules (the movie runtime's scripts,
// the configuration reader's values) uses these, never the host's library
// or the foundation's own AtoI/AtoF, whose rules differ.
#pragma once

#include <cstdint>

// C's white space: space, tab, line feed, vertical tab, form feed, carriage return.
bool RtIsSpace(char c);

// Skips white space, takes one optional sign, then the digits of base (2 to
// 36, either case); base 16 first skips "0x" or "0X" when a hexadecimal
// digit follows it; base 0 takes such a "0x" as base 16, else a leading 0 as
// base 8, else base 10. A value past the 32-bit range gives the bound on its
// side. end, when given, receives the position after the last digit, or
// text itself when no digit was read (or the base is neither 0 nor 2 to 36).
int32_t RtStrtol(const char* text, const char** end, int base);
// As RtStrtol, unsigned: a '-' negates modulo 2^32, and a magnitude past
// 0xFFFFFFFF gives 0xFFFFFFFF whatever the sign.
uint32_t RtStrtoul(const char* text, const char** end, int base);
// Skips white space, takes one optional sign, then reads a decimal number
// (digits, optional point and fraction, optional exponent), "inf",
// "infinity" or "nan" with an optional "(...)" (any case), or "0x" and a
// hexadecimal number with an optional point and binary exponent. Correctly
// rounded to double: too large gives an infinity, too small 0. No number: 0,
// with end (when given) at text.
double RtStrtod(const char* text, const char** end);
