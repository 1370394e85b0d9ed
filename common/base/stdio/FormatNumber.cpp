/*
 * Turns numbers into text in buffers the caller supplies, without a terminator and without padding
 * by spaces. Integers are built from the last digit towards lower addresses: digits first, then
 * zeros, then sign or base prefix, so that order cannot change. Fixed-point values are laid out
 * forwards in a scratch array, rounded there as decimal digits, and copied out once the sign is
 * settled.
 */
#include "common/base/stdio/FormatNumber.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

unsigned BaseOf(char type)
{
    switch (type) {
        case 'o': return 8;
        case 'x':
        case 'X': return 16;
        case 'b': return 2;
        default: return 10;
    }
}

template <typename U, unsigned kBase>
char* WriteDigits(U magnitude, const char* digitSet, char* p)
{
    // The body runs once even for 0, which gives the digit "0".
    do {
        *--p = digitSet[magnitude % kBase];
        magnitude /= kBase;
    } while (magnitude != 0);
    return p;
}

template <typename U>
char* WriteDigitsInBase(U magnitude, unsigned base, bool upper, char* p)
{
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    switch (base) {
        case 8: return WriteDigits<U, 8>(magnitude, digitSet, p);
        case 16: return WriteDigits<U, 16>(magnitude, digitSet, p);
        case 2: return WriteDigits<U, 2>(magnitude, digitSet, p);
        default: return WriteDigits<U, 10>(magnitude, digitSet, p);
    }
}

// Places kept free for what goes before the digits when zero-fill pads them.
int ZeroFillReserve(const FormatData& data, bool isSigned, unsigned base)
{
    // Signed types give up the place whether or not the value is negative.
    if (isSigned || data.m_sign == kSignMinusPlus || data.m_sign == kSignSpace) return 1;
    if (data.m_bAlternativeForm && (base == 16 || base == 2)) return 2;
    return 0;
}

// One prefix at most is written: a sign wins over "0x" or "0b". These go in back to front because
// p moves down.
char* WritePrefix(const FormatData& data, bool negative, unsigned base, char* p)
{
    if (negative) {
        *--p = '-';
    } else if (data.m_sign == kSignMinusPlus) {
        *--p = '+';
    } else if (data.m_sign == kSignSpace) {
        *--p = ' ';
    } else if (data.m_bAlternativeForm && (base == 16 || base == 2)) {
        *--p = base == 2 ? 'b' : data.m_type;  // 'x' or 'X' as written
        *--p = '0';
    }
    return p;
}

template <typename U>
char* WriteInteger(U bits, const FormatData& data, char* end)
{
    using S = std::make_signed_t<U>;
    const bool isSigned = data.m_type == 'd' || data.m_type == 'i';
    const bool negative = isSigned && static_cast<S>(bits) < 0;
    // Negating in the unsigned type also works for the lowest value: 0x80000000 stays 0x80000000,
    // the right magnitude for -2147483648.
    const U magnitude = negative ? static_cast<U>(0) - bits : bits;
    const unsigned base = BaseOf(data.m_type);
    // Zero at precision 0 has no text at all, so not even a sign is written.
    if (magnitude == 0 && data.m_precision == 0 && !data.m_bAlternativeForm) return end;

    char* p = WriteDigitsInBase(magnitude, base, data.m_type == 'X', end);
    // The octal mark is a leading zero, so 8 becomes "010", while 0 already starts with one and
    // stays "0".
    if (base == 8 && data.m_bAlternativeForm && *p != '0') *--p = '0';
    int wanted = data.m_precision;
    if (data.m_alignment == kAlignmentZeroFill) {
        // Zero-fill is treated as a larger precision, less the prefix. For "%05d" and -42 the room
        // is 4, the digits become "0042" and the result "-0042".
        const int room = data.m_width - ZeroFillReserve(data, isSigned, base);
        if (room > wanted) wanted = room;
    }
    while (end - p < wanted) *--p = '0';
    return WritePrefix(data, negative, base, p);
}

// Integer digits of a whole float, most significant first; returns their
// count (at least one). Every float from 2^24 up is a whole number below
// 2^128, its significand shifted left, so an integer that wide holds it
// exactly; the console's digit loop in double precision went wrong from 2^50.
int WholeDigits(float whole, char* out)
{
    constexpr const char* kDecimal = "0123456789";
    char text[40];  // 2^128 has 39 digits
    char* const end = text + sizeof text;
    int exponent = 0;
    const float fraction = std::frexp(whole, &exponent);  // whole = fraction · 2^exponent
    const char* first;
    // An exponent of at most 64 means whole is below 2^64, so the cheaper 64-bit division is
    // enough. Zero comes this way too.
    if (exponent <= 64) {
        first = WriteDigits<uint64_t, 10>(static_cast<uint64_t>(whole), kDecimal, end);
    } else {
        // The fraction is in [0.5, 1), so scaling by 2^24 gives the whole significand with nothing
        // lost. For 2^64 the exponent is 65: 2^23 shifted left by 41. The largest exponent, 128,
        // shifts by 104 and just fits 128 bits.
        const auto significand = static_cast<uint32_t>(std::ldexp(fraction, 24));
        first = WriteDigits<unsigned __int128, 10>(static_cast<unsigned __int128>(significand) << (exponent - 24),
                                                   kDecimal, end);
    }
    const int count = static_cast<int>(end - first);
    std::memcpy(out, first, count);
    return count;
}

int WriteSpecial(const char* lower, const char* upper, bool negative, bool upperCase, char* out)
{
    char* p = out;
    if (negative) *p++ = '-';
    std::memcpy(p, upperCase ? upper : lower, 3);
    return static_cast<int>(p + 3 - out);
}

// Adds one to the decimal digits [first, last], carrying into first - 1.
void RoundUp(char* first, char* last)
{
    // The caller must keep a digit below '9' at first - 1, where the carry ends at the latest.
    for (char* p = last; p >= first - 1; --p) {
        if (*p != '9') {
            ++*p;
            return;
        }
        *p = '0';
    }
}

}  // namespace

char* WriteLong(uint32_t bits, const FormatData& data, char* end) { return WriteInteger<uint32_t>(bits, data, end); }

char* WriteLongLong(uint64_t bits, const FormatData& data, char* end)
{
    return WriteInteger<uint64_t>(bits, data, end);
}

int WriteDouble(double value, const FormatData& data, char* out)
{
    // This bounds the digits array below, and it also turns away kFormatPrecisionAbsent.
    if (data.m_precision < 0 || data.m_precision > kDoubleMaxPrecision) return -1;
    // Digits past single precision show the float's value: 0.1 at ten places gives 0.1000000015.
    const float narrowed = static_cast<float>(value);
    const bool negative = std::signbit(narrowed);
    const bool upperCase = data.m_type >= 'A' && data.m_type <= 'Z';
    if (std::isinf(narrowed)) return WriteSpecial("inf", "INF", negative, upperCase, out);
    if (std::isnan(narrowed)) return WriteSpecial("nan", "NAN", negative, upperCase, out);

    // digits[0] takes a carry out of the leading digit.
    char digits[1 + 48 + kDoubleMaxPrecision];
    digits[0] = '0';
    const float whole = std::floor(std::fabs(narrowed));
    const int wholeCount = WholeDigits(whole, digits + 1);
    char* fractionDigits = digits + 1 + wholeCount;
    // Both operands are exact in double, so the subtraction loses nothing.
    double fraction = std::fabs(static_cast<double>(narrowed)) - whole;
    for (int i = 0; i < data.m_precision; ++i) {
        fraction *= 10.0;
        const int digit = static_cast<int>(fraction);
        fraction -= digit;
        fractionDigits[i] = static_cast<char>('0' + digit);
    }
    const int total = 1 + wholeCount + data.m_precision;
    // The next digit alone decides, so a tie goes away from zero: 0.125 at precision 2 becomes
    // 0.13.
    if (static_cast<int>(fraction * 10.0) >= 5) RoundUp(digits + 1, digits + total - 1);

    // 9.99 at precision 1 is held as "099", rounds to "100" and so starts at digits[0], giving
    // "10.0".
    const char* first = digits[0] == '0' ? digits + 1 : digits;
    bool allZero = true;
    for (const char* p = first; p < digits + total; ++p) allZero = allZero && *p == '0';

    char* p = out;
    // A value that rounds to zero loses its minus: -0.04 at precision 1 gives "0.0".
    if (negative && !allZero) *p++ = '-';
    else if (data.m_sign == kSignMinusPlus) *p++ = '+';
    else if (data.m_sign == kSignSpace) *p++ = ' ';
    const int leading = static_cast<int>(fractionDigits - first);
    std::memcpy(p, first, leading);
    p += leading;
    *p++ = '.';
    std::memcpy(p, fractionDigits, data.m_precision);
    p += data.m_precision;
    return static_cast<int>(p - out);
}
