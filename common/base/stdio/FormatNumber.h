// The number converters of the formatted-output core: integers of 32 and 64
// bits and single-precision values as fixed-point text. Internal to
// base_stdio; VprintfCore8 is their one caller.
#pragma once

#include "common/base/stdio/FormatData.h"

#include <cstdint>

// Every integer conversion fits: widths and precisions are capped at 512 and
// a prefix takes at most two more places.
constexpr int kIntegerTextSize = 520;
// The largest float has 39 integer digits; add a carry, a sign, the point and
// the largest precision the writer accepts.
constexpr int kDoubleMaxPrecision = 520;
constexpr int kDoubleTextSize = 1 + 1 + 39 + 1 + kDoubleMaxPrecision;

// Build the text of an integer conversion ('d' 'i' 'u' 'o' 'x' 'X' 'b')
// backwards so that it ends at end; return where it starts.
char* WriteLong(uint32_t bits, const FormatData& data, char* end);
char* WriteLongLong(uint64_t bits, const FormatData& data, char* end);

// Writes the fixed-point text of value into out (kDoubleTextSize bytes) and
// returns its length, or -1 when the precision is beyond the writer's reach.
int WriteDouble(double value, const FormatData& data, char* out);
