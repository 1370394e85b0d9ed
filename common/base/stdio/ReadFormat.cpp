/*
 * Parses one directive from left to right: flags, width, precision, size modifier, conversion
 * character. Each step returns where the next begins, and '*' arguments are taken from the shared
 * args in that same order, which leaves args at the value to convert. AdjustForConversion then
 * fills in defaults, so the converters get a bounded precision.
 */
#include "common/base/stdio/FormatData.h"
#include "common/base/stdio/NumberRead.h"

#include <cstdint>

namespace {

// Reads decimal digits; the value stops growing once it is past any cap, so
// a long run of digits cannot overflow.
const char* ReadCount(const char* p, int& value)
{
    value = 0;
    for (; IsDecimalDigit(*p); ++p) {
        // Growth stops above 5120, so the result is at most 51,209: over the cap, yet never equal
        // to kFormatPrecisionAbsent. "2147483647" ends as 21474 and is rejected.
        if (value <= kFormatMaxWidth * 10) value = value * 10 + (*p - '0');
    }
    return p;
}

const char* ReadFlags(const char* p, FormatData& data)
{
    // Flags may come in any order or repeat. '-' beats '0' and '+' beats a space whichever is
    // first, so "%0-5d" and "%-05d" mean the same. A leading '0' is taken here and never reaches
    // the width.
    for (;; ++p) {
        switch (*p) {
            case '-': data.m_alignment = kAlignmentLeft; break;
            case '+': data.m_sign = kSignMinusPlus; break;
            case ' ':
                if (data.m_sign != kSignMinusPlus) data.m_sign = kSignSpace;
                break;
            case '#': data.m_bAlternativeForm = true; break;
            case '0':
                if (data.m_alignment != kAlignmentLeft) data.m_alignment = kAlignmentZeroFill;
                break;
            default: return p;
        }
    }
}

const char* ReadWidth(const char* p, FormatData& data, FormatArgs& args)
{
    if (*p != '*') return ReadCount(p, data.m_width);
    // Held in 64 bits because the lowest int has no positive counterpart in 32.
    const int64_t width = va_arg(args.ap, int);
    if (width < 0) data.m_alignment = kAlignmentLeft;
    const int64_t magnitude = width < 0 ? -width : width;
    // One past the cap is enough for ReadFormat8 to reject it.
    data.m_width = magnitude > kFormatMaxWidth ? kFormatMaxWidth + 1 : static_cast<int>(magnitude);
    return p + 1;
}

const char* ReadPrecision(const char* p, FormatData& data, FormatArgs& args)
{
    if (*p != '.') return p;
    ++p;
    // A point with no digits after it reads as precision 0, not as absent.
    if (*p != '*') return ReadCount(p, data.m_precision);
    const int precision = va_arg(args.ap, int);
    // A negative argument also counts as 0, so no default replaces it later.
    data.m_precision = precision < 0 ? 0 : precision;
    return p + 1;
}

// Returns null for an 'I' that names no size.
const char* ReadModifier(const char* p, FormatData& data)
{
    switch (*p) {
        case 'h':
            if (p[1] == 'h') {
                data.m_modifier = kModifierChar;
                return p + 2;
            }
            data.m_modifier = kModifierShort;
            return p + 1;
        case 'l':
            if (p[1] == 'l') {
                data.m_modifier = kModifierLongLong;
                return p + 2;
            }
            data.m_modifier = kModifierLong;
            return p + 1;
        case 'j': data.m_modifier = kModifierMax_t; return p + 1;
        case 'z': data.m_modifier = kModifierSize_t; return p + 1;
        case 't': data.m_modifier = kModifierPtrdiff_t; return p + 1;
        case 'L': data.m_modifier = kModifierLongDouble; return p + 1;
        case 'I': break;
        default: return p;
    }
    struct Sized {
        const char* text;
        int length;
        Modifier modifier;
    };
    static constexpr Sized kSized[] = {
        {"128", 3, kModifierInt128}, {"16", 2, kModifierInt16}, {"32", 2, kModifierInt32},
        {"64", 2, kModifierInt64},   {"8", 1, kModifierInt8},
    };
    // No entry is the start of another, so the order of the table does not matter. "I64d" matches
    // "64" and leaves p at the 'd'.
    for (const Sized& s : kSized) {
        int i = 0;
        while (i < s.length && p[1 + i] == s.text[i]) ++i;
        if (i == s.length) {
            data.m_modifier = s.modifier;
            return p + 1 + s.length;
        }
    }
    return nullptr;
}

void AdjustForConversion(FormatData& data)
{
    switch (data.m_type) {
        case 'c':
        case 's':
        case 'C':
        case 'S':
            // 'h' forces narrow and 'l' forces wide, even against the letter's case; with anything
            // else the case decides.
            if (data.m_modifier == kModifierShort) data.m_modifier = kModifierChar;
            else if (data.m_modifier == kModifierLong) data.m_modifier = kModifierWChar;
            else data.m_modifier = (data.m_type == 'c' || data.m_type == 's') ? kModifierChar : kModifierWChar;
            break;
        // '%g' takes the same default as '%f': no format of the system uses
        // it, and the fixed-point writer needs a bounded precision.
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (data.m_precision == kFormatPrecisionAbsent) data.m_precision = 6;
            break;
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'b':
            // The default of 1 makes a plain zero print as "0". A given precision switches
            // zero-fill off, so "%08.3d" pads to three digits and leaves the rest of the width to
            // alignment.
            if (data.m_precision == kFormatPrecisionAbsent) data.m_precision = 1;
            else if (data.m_alignment == kAlignmentZeroFill) data.m_alignment = kAlignmentRight;
            break;
        case 'p':
            // A pointer becomes a 32-bit "%#x", whatever modifier or precision was written.
            data.m_type = 'x';
            data.m_modifier = kModifierInt32;
            data.m_precision = 1;
            data.m_bAlternativeForm = true;
            break;
        default: break;
    }
}

const char* Invalid(const char* p, FormatData& data)
{
    data.m_type = 0;
    return p;
}

}  // namespace

const char* ReadFormat8(const char* format, FormatData& data, FormatArgs& args)
{
    // Clears what an earlier directive left in a reused FormatData.
    data = FormatData{};
    const char* p = format;
    if (*p == '%') {
        data.m_type = '%';
        return p + 1;
    }
    p = ReadFlags(p, data);
    p = ReadWidth(p, data, args);
    // Checked before the precision is read, so a '*' after too large a width takes no argument.
    if (data.m_width > kFormatMaxWidth) return Invalid(p, data);
    p = ReadPrecision(p, data, args);
    if (data.m_precision != kFormatPrecisionAbsent && data.m_precision > kFormatMaxPrecision) return Invalid(p, data);
    const char* afterModifier = ReadModifier(p, data);
    // Parsing stops after the 'I', so the text behind it is not consumed.
    if (afterModifier == nullptr) return Invalid(p + 1, data);
    p = afterModifier;
    // Returns the terminator's own position, not the one after it, so the caller still meets the
    // end of the format.
    if (*p == '\0') return Invalid(p, data);
    data.m_type = *p;
    AdjustForConversion(data);
    return p + 1;
}
