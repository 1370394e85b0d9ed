// The single-precision vectors of the whole system: EVec2, EVec3 (an EVec2
// with z) and EVec4 (an EVec3 with w), plain values copied bitwise. A wider
// vector is its narrower one by reference, so an EVec4 passes as an EVec3
// without a copy. EVec3's length, dot product and normalisation go through the
// console's vector routines; EVec2's and EVec4's through the fast square root.
#pragma once

#include "common/base/core/Aligned16.h"
#include "common/base/core/MathUtil.h"
#include "platform/mtx/PSVec.h"

// The components are named fields; operator[] reaches them by index (the
// console overlaid them with an array, which C++ does not define).
struct EVec2 {
    float x, y;

    EVec2() = default;  // components left uninitialised
    constexpr explicit EVec2(float f) : x(f), y(f) {}
    constexpr EVec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr EVec2(int x_, int y_) : x(static_cast<float>(x_)), y(static_cast<float>(y_)) {}

    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    void Set(float f) { x = y = f; }
    void Set(float x_, float y_) { x = x_; y = y_; }

    EVec2& operator+=(const EVec2& b) { x += b.x; y += b.y; return *this; }
    EVec2& operator-=(const EVec2& b) { x -= b.x; y -= b.y; return *this; }
    EVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    EVec2& operator/=(float s) { return *this *= 1.0f / s; }

    float MagSq() const { return x * x + y * y; }
    float Mag() const { return fastsqrtf(MagSq()); }
    EVec2& Normalize()
    {
        const float m = Mag();
        return m == 0.0f ? *this : *this /= m;
    }
};

inline EVec2 operator+(const EVec2& a, const EVec2& b) { return {a.x + b.x, a.y + b.y}; }
inline EVec2 operator-(const EVec2& a, const EVec2& b) { return {a.x - b.x, a.y - b.y}; }
inline EVec2 operator-(const EVec2& a) { return {-a.x, -a.y}; }
inline EVec2 operator*(const EVec2& a, float s) { return {a.x * s, a.y * s}; }
inline EVec2 operator*(float s, const EVec2& a) { return a * s; }
inline EVec2 operator/(const EVec2& a, float s) { return a * (1.0f / s); }
inline float operator*(const EVec2& a, const EVec2& b) { return a.x * b.x + a.y * b.y; }
constexpr bool operator==(const EVec2& a, const EVec2& b) { return a.x == b.x && a.y == b.y; }

struct EVec3 : EVec2 {
    float z;

    EVec3() = default;  // components left uninitialised
    constexpr explicit EVec3(float f) : EVec2(f), z(f) {}
    constexpr EVec3(float x_, float y_, float z_) : EVec2(x_, y_), z(z_) {}
    constexpr explicit EVec3(const EVec2& v) : EVec2(v), z(0.0f) {}

    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    void Set(float f) { x = y = z = f; }
    void Set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    EVec3& operator+=(const EVec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    EVec3& operator-=(const EVec3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    EVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    EVec3& operator/=(float s) { return *this *= 1.0f / s; }

    EVec3 Mult(const EVec3& b) const { return {x * b.x, y * b.y, z * b.z}; }

    PSVec ToPS() const { return {x, y, z}; }
    float MagSq() const
    {
        const PSVec v = ToPS();
        return PSVECSquareMag(&v);
    }
    float Mag() const
    {
        const PSVec v = ToPS();
        return PSVECMag(&v);
    }
    EVec3& Normalize()
    {
        if (x == 0.0f && y == 0.0f && z == 0.0f) return *this;
        PSVec v = ToPS();
        PSVECNormalize(&v, &v);
        Set(v.x, v.y, v.z);
        return *this;
    }

    // Colours and packed normals: 255·c clamped to [0, 255], 127·c clamped to
    // [-127, 127], both truncated toward zero.
    void ToU8s(unsigned char out[3]) const;
    void ToS8s(signed char out[3]) const;
    EVec3& FromS8s(const signed char in[3]);
};

inline EVec3 operator+(const EVec3& a, const EVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline EVec3 operator-(const EVec3& a, const EVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline EVec3 operator-(const EVec3& a) { return {-a.x, -a.y, -a.z}; }
inline EVec3 operator*(const EVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline EVec3 operator*(float s, const EVec3& a) { return a * s; }
inline EVec3 operator/(const EVec3& a, float s) { return a * (1.0f / s); }
// The product of two EVec3 is the dot product, their quotient the cross product.
inline float operator*(const EVec3& a, const EVec3& b)
{
    const PSVec pa = a.ToPS();
    const PSVec pb = b.ToPS();
    return PSVECDotProduct(&pa, &pb);
}
inline EVec3 operator/(const EVec3& a, const EVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr bool operator==(const EVec3& a, const EVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline constexpr EVec3 _X_AXIS{1.0f, 0.0f, 0.0f};
inline constexpr EVec3 _Y_AXIS{0.0f, 1.0f, 0.0f};
inline constexpr EVec3 _Z_AXIS{0.0f, 0.0f, 1.0f};

struct alignas(16) EVec4 : EVec3, EAlign16Alloc {
    float w;

    static const EVec4 s_vZero;
    static const EVec4 s_vX;
    static const EVec4 s_vY;
    static const EVec4 s_vZ;
    static const EVec4 s_vW;

    EVec4() = default;  // components left uninitialised
    constexpr explicit EVec4(float f) : EVec3(f), w(f) {}
    constexpr EVec4(float x_, float y_, float z_, float w_) : EVec3(x_, y_, z_), w(w_) {}
    constexpr explicit EVec4(const EVec3& v) : EVec3(v), w(1.0f) {}

    // Assigning a narrower vector keeps the components it does not have.
    EVec4& operator=(const EVec3& v) { x = v.x; y = v.y; z = v.z; return *this; }
    EVec4& operator=(const EVec2& v) { x = v.x; y = v.y; return *this; }
    EVec4& operator=(float f) { x = y = z = w = f; return *this; }

    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    void Set(float f) { x = y = z = w = f; }
    void Set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }

    EVec4& operator+=(const EVec4& b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
    EVec4& operator+=(const EVec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    EVec4& operator-=(const EVec4& b) { x -= b.x; y -= b.y; z -= b.z; w -= b.w; return *this; }
    EVec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    EVec4& operator/=(float s) { return *this *= 1.0f / s; }

    EVec4 Mult(const EVec4& b) const { return {x * b.x, y * b.y, z * b.z, w * b.w}; }
    EVec4& Mult(const EVec4& a, const EVec4& b) { return *this = a.Mult(b); }
    EVec4& Clamp(float lo, float hi)
    {
        x = ClampOne(x, lo, hi);
        y = ClampOne(y, lo, hi);
        z = ClampOne(z, lo, hi);
        w = ClampOne(w, lo, hi);
        return *this;
    }

    float MagSq() const { return x * x + y * y + z * z + w * w; }
    float Mag() const { return fastsqrtf(MagSq()); }
    EVec4& Normalize()
    {
        const float m = Mag();
        return m == 0.0f ? *this : *this /= m;
    }
    // x, y, z to unit length as an EVec3 would (zero stays zero); w = 1.
    EVec4& Normalize3()
    {
        EVec3::Normalize();
        w = 1.0f;
        return *this;
    }

    void ToU8s(unsigned char out[4]) const;

private:
    static float ClampOne(float c, float lo, float hi) { return c < lo ? lo : c > hi ? hi : c; }
};

inline constexpr EVec4 EVec4::s_vZero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr EVec4 EVec4::s_vX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr EVec4 EVec4::s_vY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr EVec4 EVec4::s_vZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr EVec4 EVec4::s_vW{0.0f, 0.0f, 0.0f, 1.0f};

inline EVec4 operator+(const EVec4& a, const EVec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline EVec4 operator-(const EVec4& a, const EVec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline EVec4 operator-(const EVec4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline EVec4 operator*(const EVec4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline EVec4 operator*(float s, const EVec4& a) { return a * s; }
inline EVec4 operator/(const EVec4& a, float s) { return a * (1.0f / s); }
constexpr bool operator==(const EVec4& a, const EVec4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// An EVec4 equals an EVec3 when it is that point: same x, y, z and w exactly 1.
constexpr bool operator==(const EVec4& a, const EVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == 1.0f; }
// Two EVec4 have no dot or cross product; without these the EVec3 ones would
// silently drop w.
float operator*(const EVec4&, const EVec4&) = delete;
EVec3 operator/(const EVec4&, const EVec4&) = delete;

static_assert(sizeof(EVec2) == 8 && sizeof(EVec3) == 12);
static_assert(sizeof(EVec4) == 16 && alignof(EVec4) == 16);
