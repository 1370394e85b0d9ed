#include "common/base/stdio/RuntimeNumberRead.h"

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

bool HasHexPrefix(const char* p) { return p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]); }

ReadInteger ReadDigits(const char* text, int base)
{
    if (base != 0 && (base < 2 || base > 36)) return {0, false, text};
    const char* p = text;
    while (RtIsSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (base == 0) base = HasHexPrefix(p) ? 16 : p[0] == '0' ? 8 : 10;
    // A "0x" that no digit follows is the number 0 and an 'x'.
    if (base == 16 && HasHexPrefix(p)) p += 2;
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

// The number at p and, in *pEnd, the position after it; null when there is
// no number.
double ReadUnsignedFloat(const char* p, const char** pEnd)
{
    const char* const end = p + std::strlen(p);
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) {
        // Without a digit after it, "0x" is the number 0 and an 'x'; and
        // std::from_chars would take a sign, "inf" or "nan" where C does not.
        if (!IsHexDigit(p[2]) && !(p[2] == '.' && IsHexDigit(p[3]))) {
            *pEnd = p + 1;
            return 0.0;
        }
        p += 2;
    }
    double value = 0.0;
    const std::from_chars_result read =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        *pEnd = read.ptr;
        return Overflowed(p, read.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    *pEnd = read.ec == std::errc() ? read.ptr : nullptr;
    return read.ec == std::errc() ? value : 0.0;
}

}  // namespace

bool RtIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int32_t RtStrtol(const char* text, const char** end, int base)
{
    const ReadInteger read = ReadDigits(text, base);
    if (end != nullptr) *end = read.end;
    if (read.negative) {
        const uint64_t limit = uint64_t{1} << 31;
        return read.magnitude >= limit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(read.magnitude);
    }
    return static_cast<int32_t>(std::min<uint64_t>(read.magnitude, std::numeric_limits<int32_t>::max()));
}

uint32_t RtStrtoul(const char* text, const char** end, int base)
{
    const ReadInteger read = ReadDigits(text, base);
    if (end != nullptr) *end = read.end;
    if (read.magnitude >= kTooLarge) return std::numeric_limits<uint32_t>::max();
    const auto magnitude = static_cast<uint32_t>(read.magnitude);
    return read.negative ? 0u - magnitude : magnitude;
}

double RtStrtod(const char* text, const char** end)
{
    const char* p = text;
    while (RtIsSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* after = nullptr;
    // std::from_chars would take a second sign.
    const double value = *p == '-' || *p == '+' ? 0.0 : ReadUnsignedFloat(p, &after);
    if (end != nullptr) *end = after ? after : text;
    if (!after) return 0.0;
    return negative ? -value : value;
}
