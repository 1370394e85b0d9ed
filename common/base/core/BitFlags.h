// A flag word (unsigned int or unsigned short) with named bit operations, for
// state flags all over the game. A bit index at or above the width gives an
// empty mask, so setting and clearing do nothing and testing is false: the
// shift is the console's (count modulo 64, 32 and up shift everything out)
// and the mask is then cut to the width.
#pragma once

#include "common/base/core/Numeric.h"

#include <cstdint>
#include <type_traits>

template <class T>
struct BitFlags {
    static_assert(std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned short>);

    BitFlags() = default;
    BitFlags(T v) : value(v) {}
    BitFlags& operator=(T v)
    {
        value = v;
        return *this;
    }
    operator T() const { return value; }

    void clear() { value = 0; }
    void setFlag(int i) { value = static_cast<T>(value | Mask(i)); }
    void setFlag(int i, bool on) { on ? setFlag(i) : clearFlag(i); }
    void clearFlag(int i) { value = static_cast<T>(value & ~Mask(i)); }
    bool testFlag(int i) const { return (value & Mask(i)) != 0; }
    bool operator[](int i) const { return testFlag(i); }
    void setMask(T m) { value = static_cast<T>(value | m); }
    void clearMask(T m) { value = static_cast<T>(value & ~m); }

    static T Mask(int i) { return static_cast<T>(ShiftLeft32(1, static_cast<uint32_t>(i))); }

    T value = 0;
};
