// One parsed conversion directive ("%-5.2f") of the system's formatted output, and
// the parser that reads it. VprintfCore8 parses every '%' through
// ReadFormat8; the fuzz targets drive the parser directly.
#pragma once

#include <cstdarg>

enum Alignment { kAlignmentLeft = 0, kAlignmentRight = 1, kAlignmentZeroFill = 2 };

enum Sign { kSignNone = 0, kSignMinus = 1, kSignMinusPlus = 2, kSignSpace = 3 };

enum Modifier {
    kModifierNone = 0,
    kModifierChar = 1,
    kModifierShort = 2,
    kModifierLong = 3,
    kModifierLongLong = 4,
    kModifierMax_t = 5,
    kModifierSize_t = 6,
    kModifierPtrdiff_t = 7,
    kModifierLongDouble = 8,
    kModifierWChar = 9,
    kModifierInt8 = 10,
    kModifierInt16 = 11,
    kModifierInt32 = 12,
    kModifierInt64 = 13,
    kModifierInt128 = 14,
};

// Widths and precisions are capped so that every conversion fits its local
// buffer; a larger one makes the directive invalid.
constexpr int kFormatMaxWidth = 512;
constexpr int kFormatMaxPrecision = 512;
constexpr int kFormatPrecisionAbsent = 0x7FFFFFFF;

struct FormatData {
    Alignment m_alignment = kAlignmentRight;
    Sign m_sign = kSignMinus;
    bool m_bAlternativeForm = false;
    int m_width = 0;
    int m_precision = kFormatPrecisionAbsent;
    Modifier m_modifier = kModifierNone;
    char m_type = 0;  // the conversion character; 0 marks an invalid directive
};

// The variable arguments of one formatting call. Wrapped so that the parser
// and the converters can consume them in turn through a reference.
struct FormatArgs {
    va_list ap;
};

// Parses the directive that starts just after a '%'. Returns the position
// after it, or, for an invalid one (m_type 0), where the parse stopped; never
// past the format's terminator. A '*' takes its int from args.
const char* ReadFormat8(const char* format, FormatData& data, FormatArgs& args);
