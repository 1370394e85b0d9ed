// The runtime's number readers: the C library's atoi, strtol, strtoul and
// atof as scripts met them on the console, whose long is 32 bits, and with
// no locale (the compiler runtime's readers, RuntimeNumberRead.h, under the
// runtime's names). Conversions, operators and the built-in classes read
// script text through these, never through the host's library or the
// foundation's AtoI/AtoF, whose rules differ.
#pragma once

#include <cstdint>

// C's white space: space, tab, line feed, vertical tab, form feed, carriage return.
bool Kel_isspace(char c);

// Skips white space, takes one optional sign, then (base 16 only) an
// optional "0x" or "0X" followed by a digit, then the digits of base (2 to
// 36, either case). A value past the 32-bit range gives the bound on its
// side. end, when given, receives the position after the last digit, or
// text itself when no digit was read (or the base is outside 2 to 36).
int32_t Kel_strtol(const char* text, const char** end, int base);
// As Kel_strtol, unsigned: a '-' negates modulo 2^32, and a magnitude past
// 0xFFFFFFFF gives 0xFFFFFFFF whatever the sign.
uint32_t Kel_strtoul(const char* text, const char** end, int base);
// Kel_strtol in base 10, without an end.
int32_t Kel_atoi(const char* text);
// Skips white space, takes one optional sign, then reads a decimal number
// (digits, optional point and fraction, optional exponent), "inf",
// "infinity" or "nan" with an optional "(...)" (any case), or "0x" and a
// hexadecimal number with an optional point and binary exponent. Correctly
// rounded to double: too large gives an infinity, too small 0. No number: 0.
double Kel_atof(const char* text);
