#include "target/external/kel/source/Kel/KelNumberRead.h"

#include "common/base/core/CharClass.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned kNoDigit = 99;

unsigned DigitValue(char c)
{
    if (IsAsciiDigit(c)) return AsciiByte(c) - '0';
    if (IsAsciiAlpha(c)) return AsciiByte(AsciiToLower(c)) - 'a' + 10;
    return kNoDigit;
}

bool IsHexDigit(char c)
{
    return DigitValue(c) < 16;
}

// Every magnitude above the 32-bit range reads as this one, so the
// accumulation never leaves 64 bits.
constexpr uint64_t kTooLarge = uint64_t{1} << 32;

struct ReadInteger {
    uint64_t magnitude;  // at most kTooLarge
    bool negative;
    const char* end;
};

ReadInteger ReadDigits(const char* text, int base)
{
    if (base < 2 || base > 36) return {0, false, text};
    const char* p = text;
    while (Kel_isspace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // A "0x" that no digit follows is the number 0 and an 'x'.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2])) p += 2;
    const char* const digits = p;
    uint64_t magnitude = 0;
    for (unsigned digit; (digit = DigitValue(*p)) < static_cast<unsigned>(base); ++p) {
        magnitude = std::min(magnitude * static_cast<unsigned>(base) + digit, kTooLarge);
    }
    if (p == digits) return {0, false, text};
    return {magnitude, negative, p};
}

// The order of magnitude of a number that std::from_chars found out of
// range, from its digits and exponent: above 0 it overflowed, else it
// underflowed. Hexadecimal orders count bits.
bool Overflowed(const char* p, const char* end, bool hex)
{
    const auto isDigit = [hex](char c) { return hex ? IsHexDigit(c) : IsAsciiDigit(c); };
    int64_t order = 0;
    bool significant = false;
    for (; p != end && isDigit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++order;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            if (significant) continue;
            if (*p != '0')
                significant = true;
            else
                --order;
        }
    }
    if (hex) order *= 4;
    if (p == end || AsciiToLower(*p) != (hex ? 'p' : 'e')) return order > 0;
    ++p;
    const bool negativeExponent = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    int64_t exponent = 0;
    for (; p != end && IsAsciiDigit(*p); ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1 << 30);
    return order + (negativeExponent ? -exponent : exponent) > 0;
}

double ReadUnsignedFloat(const char* p)
{
    const char* const end = p + std::strlen(p);
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) {
        // Without a digit after it, "0x" is the number 0 and an 'x'; and
        // std::from_chars would take a sign, "inf" or "nan" where C does not.
        if (!IsHexDigit(p[2]) && !(p[2] == '.' && IsHexDigit(p[3]))) return 0.0;
        p += 2;
    }
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        return Overflowed(p, read.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return read.ec == std::errc() ? value : 0.0;
}

}  // namespace

bool Kel_isspace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int32_t Kel_strtol(const char* text, const char** end, int base)
{
    const ReadInteger read = ReadDigits(text, base);
    if (end != nullptr) *end = read.end;
    if (read.negative) {
        const uint64_t limit = uint64_t{1} << 31;
        return read.magnitude >= limit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(read.magnitude);
    }
    return static_cast<int32_t>(std::min<uint64_t>(read.magnitude, std::numeric_limits<int32_t>::max()));
}

uint32_t Kel_strtoul(const char* text, const char** end, int base)
{
    const ReadInteger read = ReadDigits(text, base);
    if (end != nullptr) *end = read.end;
    if (read.magnitude >= kTooLarge) return std::numeric_limits<uint32_t>::max();
    const auto magnitude = static_cast<uint32_t>(read.magnitude);
    return read.negative ? 0u - magnitude : magnitude;
}

int32_t Kel_atoi(const char* text)
{
    return Kel_strtol(text, nullptr, 10);
}

double Kel_atof(const char* text)
{
    const char* p = text;
    while (Kel_isspace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // std::from_chars would take a second sign.
    if (*p == '-' || *p == '+') return 0.0;
    const double value = ReadUnsignedFloat(p);
    return negative ? -value : value;
}
