// FInt: a lot coordinate in fixed point, sixteenths of a tile: bits 4..31
// are the signed tile, bits 0..3 the sixteenths within it (0x18 is tile 1 and
// a half).
#pragma once

#include "common/base/core/Numeric.h"

#include <cstdint>

struct FInt {
    int32_t whole = 0;

    // The tile: the floor of the coordinate.
    int Integer() const { return whole >> 4; }
    int Frac() const { return whole & 15; }
    void SetInteger(int n) { whole = static_cast<int32_t>((uint32_t(n) << 4) | (uint32_t(whole) & 15u)); }
    void SetFrac(int f) { whole = static_cast<int32_t>((uint32_t(whole) & ~15u) | (uint32_t(f) & 15u)); }

    float ToFloat() const { return float(whole) * 0.0625f; }
    // Truncated toward zero.
    void SetFromFloat(const float& f) { whole = ConsoleFloatToS32(f * 16.0f); }

    bool operator==(const FInt& other) const { return whole == other.whole; }
    bool operator!=(const FInt& other) const { return whole != other.whole; }
};
