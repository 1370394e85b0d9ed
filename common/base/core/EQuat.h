// The rotation quaternion of transforms and animation blends: (x, y, z, w),
// identity (0, 0, 0, 1), a turn by angle a about unit axis n being
// (n·sin(a/2), cos(a/2)). a * b means a first, then b, as for EMat4. Unit
// length is expected; only Slerp's linear branch renormalises.
#pragma once

#include "common/base/core/EVec.h"

struct EMat4;

struct EQuat {
    float x, y, z, w;

    EQuat() = default;  // components left uninitialised
    constexpr EQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    EQuat(const EVec3& axis, float angle) { Set(axis, angle); }
    EQuat(float ex, float ey, float ez) { Set(ex, ey, ez); }

    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    EQuat& Id() { return *this = EQuat(0.0f, 0.0f, 0.0f, 1.0f); }
    // The axis is used as given, not normalised.
    EQuat& Set(const EVec3& axis, float angle);
    // About X by ex, then Y by ey, then Z by ez: as a product of three turns,
    // and in closed form.
    EQuat& Set(float ex, float ey, float ez);
    EQuat& SetEuler(float ex, float ey, float ez);

    EQuat GetInvert() const { return {-x, -y, -z, w}; }
    float MagSq() const { return x * x + y * y + z * z + w * w; }
    float Mag() const { return fastsqrtf(MagSq()); }

    void ToMat4(EMat4& m) const;
    EQuat& FromMat4(const EMat4& m);  // m a pure rotation
    // The signed angle of this rotation projected onto the given unit axis.
    float ExtractAxisRotation(const EVec3& axis) const;
    // Along the shorter arc: b is negated when a · b < 0.
    EQuat& Slerp(float t, const EQuat& a, EQuat b);
    // The fraction t of rotation q, taken the short way round.
    EQuat& Scale(float t, const EQuat& q);
};

// a first, then b: the Hamilton product b ⊗ a.
inline EQuat operator*(const EQuat& a, const EQuat& b)
{
    return {a.w * b.x + b.w * a.x + b.y * a.z - b.z * a.y,
            a.w * b.y + b.w * a.y + b.z * a.x - b.x * a.z,
            a.w * b.z + b.w * a.z + b.x * a.y - b.y * a.x,
            a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

inline EQuat operator-(const EQuat& a, const EQuat& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
