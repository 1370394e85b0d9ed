// Integer and float-to-integer operations with the console's results.
//
// The host would trap on a zero divisor, give undefined results for large
// shift counts, and convert out-of-range floats differently; every such
// operation on data goes through these so the program computes what the
// console computed. Faults that the console tolerated are counted.
#pragma once

#include <cstdint>
#include <limits>

// Number of divisions by zero (and INT_MIN / -1) answered with 0 since start.
uint32_t NumericFaultCount();
void NoteNumericFault();

// Float to 32-bit integer, truncating toward zero, saturating at the 32-bit
// range; NaN gives 0x80000000.
constexpr int32_t ConsoleFloatToS32(double v)
{
    if (v >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (!(v > -2147483649.0)) return std::numeric_limits<int32_t>::min();  // also NaN
    return static_cast<int32_t>(v);
}

// Unsigned form: negatives give 0, values at or above 2^32 give 0xFFFFFFFF,
// NaN gives 0x80000000 as in the signed form.
constexpr uint32_t ConsoleFloatToU32(double v)
{
    if (v != v) return 0x80000000u;
    if (v >= 4294967296.0) return 0xFFFFFFFFu;
    if (v <= 0.0) return 0;
    return static_cast<uint32_t>(v);
}

// Narrower integers keep the low bits of the 32-bit result.
constexpr int16_t ConsoleFloatToS16(double v) { return static_cast<int16_t>(ConsoleFloatToS32(v)); }
constexpr uint16_t ConsoleFloatToU16(double v) { return static_cast<uint16_t>(ConsoleFloatToS32(v)); }
constexpr int8_t ConsoleFloatToS8(double v) { return static_cast<int8_t>(ConsoleFloatToS32(v)); }
constexpr uint8_t ConsoleFloatToU8(double v) { return static_cast<uint8_t>(ConsoleFloatToS32(v)); }

// Division and modulo that never trap: a zero divisor, and INT_MIN / -1, give 0.
inline int32_t SafeDiv(int32_t a, int32_t b)
{
    if (b == 0 || (b == -1 && a == std::numeric_limits<int32_t>::min())) {
        NoteNumericFault();
        return 0;
    }
    return a / b;
}
inline int32_t SafeMod(int32_t a, int32_t b)
{
    if (b == 0 || (b == -1 && a == std::numeric_limits<int32_t>::min())) {
        NoteNumericFault();
        return 0;
    }
    return a % b;
}
inline uint32_t SafeDivU(uint32_t a, uint32_t b)
{
    if (b == 0) {
        NoteNumericFault();
        return 0;
    }
    return a / b;
}
inline uint32_t SafeModU(uint32_t a, uint32_t b)
{
    if (b == 0) {
        NoteNumericFault();
        return 0;
    }
    return a % b;
}

// Shifts by a count from data: the count is taken modulo 64, and counts 32 to
// 63 shift every bit out (0, or the sign for an arithmetic right shift).
constexpr uint32_t ShiftLeft32(uint32_t v, uint32_t count)
{
    count &= 63;
    return count >= 32 ? 0 : v << count;
}
constexpr uint32_t ShiftRightLogical32(uint32_t v, uint32_t count)
{
    count &= 63;
    return count >= 32 ? 0 : v >> count;
}
constexpr int32_t ShiftRightArith32(int32_t v, uint32_t count)
{
    count &= 63;
    return v >> (count >= 32 ? 31 : count);
}
