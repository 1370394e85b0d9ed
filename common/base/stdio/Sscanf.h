// The system's formatted input, for the few places that read values out of
// configuration and data text. Deliberately small: no widths, no modifiers.
#pragma once

// Walks the format: white space in it is skipped without consuming input,
// any other ordinary character must match the input, and each "%c" takes one
// value ('d' 'i' int*, 'e' 'f' 'g' float*, 'x' int* from hexadecimal digits,
// 's' char* up to the next white space). Input white space is skipped before
// every ordinary character and conversion other than 'c', 'C' and a digit.
// A mismatch, an unknown conversion, or a number conversion that finds no
// digit stops the scan; a null destination takes nothing and is not counted.
// Returns the number of values stored.
int Sscanf(const char* input, const char* format, ...);
