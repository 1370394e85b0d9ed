// A rectangle over a coordinate type, for screen and texture areas: used as
// TRect<float> and TRect<unsigned short>. For the 16-bit form, coordinates
// are cut to 16 bits and width and height wrap modulo 65,536, as on the console.
#pragma once

#include <concepts>

template <typename T>
struct TRect {
    T left, top, right, bottom;

    TRect() = default;  // left uninitialised
    constexpr TRect(T l, T t, T r, T b)
        requires std::same_as<T, float>
        : left(l), top(t), right(r), bottom(b)
    {
    }
    constexpr TRect(int l, int t, int r, int b)
        : left(static_cast<T>(l)), top(static_cast<T>(t)), right(static_cast<T>(r)), bottom(static_cast<T>(b))
    {
    }

    constexpr T Width() const { return static_cast<T>(right - left); }
    constexpr T Height() const { return static_cast<T>(bottom - top); }
};
