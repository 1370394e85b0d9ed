// A vector of three components of any type; the system's one use is
// FVec3<unsigned short>, each component a fixed-point fraction of 65535, for
// packed directions and colours that are unpacked into an EVec3.
#pragma once

#include <concepts>

#include "common/base/core/EVec.h"

template <typename T>
struct FVec3 {
    T x{}, y{}, z{};

    constexpr FVec3() = default;
    constexpr FVec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr T& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    constexpr T operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    static constexpr float Convert(T v)
        requires std::same_as<T, unsigned short>
    {
        return static_cast<float>(v) / 65535.0f;
    }

    EVec3 GetEVec3() const
        requires std::same_as<T, unsigned short>
    {
        return {Convert(x), Convert(y), Convert(z)};
    }
};
