// The 4x4 matrix of every transform, camera and drawable. Points are row
// vectors multiplied on the left (v' = v * M): rows 0 to 2 hold the axes,
// row 3 the translation, and A * B means A first, then B. A plain value of 16
// floats stored row after row; heap instances are 16-byte aligned.
#pragma once

#include "common/base/core/Aligned16.h"
#include "common/base/core/EVec.h"
#include "platform/mtx/PSMtx.h"

struct EQuat;

// Element _rc (row r, column c) is d[4 * r + c]. The console overlaid the
// named elements with the array; here the array is the storage and the names
// are accessors, which C++ defines.
#define OV_EMAT4_ELEMENT(r, c)                                 \
    constexpr float& _##r##c() { return d[4 * r + c]; }        \
    constexpr float _##r##c() const { return d[4 * r + c]; }

struct alignas(16) EMat4 : EAlign16Alloc {
    float d[16];

    EMat4() = default;  // elements left uninitialised
    EMat4(const EMat4& a, const EMat4& b) { Mult4x4(a, b); }

    OV_EMAT4_ELEMENT(0, 0) OV_EMAT4_ELEMENT(0, 1) OV_EMAT4_ELEMENT(0, 2) OV_EMAT4_ELEMENT(0, 3)
    OV_EMAT4_ELEMENT(1, 0) OV_EMAT4_ELEMENT(1, 1) OV_EMAT4_ELEMENT(1, 2) OV_EMAT4_ELEMENT(1, 3)
    OV_EMAT4_ELEMENT(2, 0) OV_EMAT4_ELEMENT(2, 1) OV_EMAT4_ELEMENT(2, 2) OV_EMAT4_ELEMENT(2, 3)
    OV_EMAT4_ELEMENT(3, 0) OV_EMAT4_ELEMENT(3, 1) OV_EMAT4_ELEMENT(3, 2) OV_EMAT4_ELEMENT(3, 3)

    // Row i as four floats; no range check.
    constexpr float* operator[](int i) { return d + 4 * i; }
    constexpr const float* operator[](int i) const { return d + 4 * i; }
    // The sixteen elements. Explicit, so that m[i] has one meaning and a
    // matrix never turns into a pointer unasked.
    constexpr explicit operator float*() { return d; }
    constexpr explicit operator const float*() const { return d; }

    // this = a x b; either may be this matrix.
    EMat4& Mult4x4(const EMat4& a, const EMat4& b)
    {
        PSMTX44Concat(a.d, b.d, d);
        return *this;
    }
    EMat4 operator*=(const EMat4& b)
    {
        Mult4x4(*this, b);
        return *this;
    }

    // A direction: the point transform without the translation row.
    EVec3 VectorRotate(const EVec3& v) const
    {
        return {v.x * d[0] + v.y * d[4] + v.z * d[8],
                v.x * d[1] + v.y * d[5] + v.z * d[9],
                v.x * d[2] + v.y * d[6] + v.z * d[10]};
    }

    // Builders: each sets the whole matrix. Angles in radians.
    EMat4& Id();
    EMat4& Translate(const EVec3& t) { return Translate(t.x, t.y, t.z); }
    EMat4& Translate(float x, float y, float z);
    EMat4& Scale(const EVec3& s) { return Scale(s.x, s.y, s.z); }
    EMat4& Scale(float x, float y, float z);
    EMat4& Scale(float f) { return Scale(f, f, f); }
    EMat4& RotateX(float a);
    EMat4& RotateY(float a);
    EMat4& RotateZ(float a);
    EMat4& Rotate(const EVec3& axis, float a);  // axis of unit length
    // Field of view in degrees; depth after the divide by w is -1 at near and
    // 0 at far, the camera looking along -z.
    EMat4& Projection(float fovY, float aspect, float nearZ, float farZ);
    EMat4& Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

    // Modifiers: Pre* act before the existing transform, Post* after it.
    EMat4& PreScale(const EVec3& s) { return PreScale(s.x, s.y, s.z); }
    EMat4& PreScale(float x, float y, float z);
    EMat4& PreScale(float f);
    EMat4& PostScale(const EVec3& s) { return PostScale(s.x, s.y, s.z); }
    EMat4& PostScale(float x, float y, float z);
    EMat4& PostScale(float f) { return PostScale(f, f, f); }
    EMat4& PreTranslate(const EVec3& t);
    EMat4& PostTranslate(const EVec3& t) { return PostTranslate(t.x, t.y, t.z); }
    EMat4& PostTranslate(float x, float y, float z);
    EMat4& PostRotateX(float a);
    EMat4& PostRotateY(float a);
    EMat4& PostRotateZ(float a);
    EMat4& PreRotateZ(float a);
    EMat4& SwapXY();
    EMat4& Transpose();
    EMat4& Transpose(const EMat4& m);
    EMat4& Normalize();  // each column of the 3x3 part to unit length
    // Affine inverse. A 3x3 part of determinant exactly 0 gives false and
    // leaves this matrix untouched.
    bool Invert() { return Invert(*this); }
    bool Invert(const EMat4& m);

    // Queries.
    void GetColumn(int c, EVec3& v) const { v.Set(d[c], d[4 + c], d[8 + c]); }
    float GetScaleX() const;
    float GetScaleY() const;
    float GetMaxScale() const;
    void GetHPR(float& h, float& p, float& r) const;
    EVec3 ToEulerXYZ() const;
    float ExtractAxisRotation(const EVec3& axis) const;
    void GetLookAtPos(EVec3& eye, EVec3& target, EVec3& up) const;

    // Camera and blending.
    EMat4& LookAtPos(const EVec3& eye, const EVec3& target, const EVec3& up);
    EMat4& LookAt(const EVec3& eye, const EVec3& target, const EVec3& up);
    EMat4& LookAtDirect(const EVec3& from, const EVec3& to, float fraction);
    EMat4& BlendQuat(float t, const EMat4& a, const EMat4& b);

private:
    EVec3 RowVec(int r) const { return {d[4 * r], d[4 * r + 1], d[4 * r + 2]}; }
    void SetRow(int r, float a, float b, float c, float e)
    {
        d[4 * r] = a;
        d[4 * r + 1] = b;
        d[4 * r + 2] = c;
        d[4 * r + 3] = e;
    }
};

#undef OV_EMAT4_ELEMENT

static_assert(sizeof(EMat4) == 64 && alignof(EMat4) == 16);

inline EMat4 operator*(const EMat4& a, const EMat4& b) { return EMat4(a, b); }

// A point times the matrix; column 3 is ignored. M * v is the same operation.
inline EVec3 operator*(const EVec3& v, const EMat4& m)
{
    return {v.x * m.d[0] + v.y * m.d[4] + v.z * m.d[8] + m.d[12],
            v.x * m.d[1] + v.y * m.d[5] + v.z * m.d[9] + m.d[13],
            v.x * m.d[2] + v.y * m.d[6] + v.z * m.d[10] + m.d[14]};
}
inline EVec3 operator*(const EMat4& m, const EVec3& v) { return v * m; }
inline EVec3& operator*=(EVec3& v, const EMat4& m) { return v = v * m; }

// The full row vector times the matrix, all four columns.
inline EVec4 operator*(const EVec4& v, const EMat4& m)
{
    return {v.x * m.d[0] + v.y * m.d[4] + v.z * m.d[8] + v.w * m.d[12],
            v.x * m.d[1] + v.y * m.d[5] + v.z * m.d[9] + v.w * m.d[13],
            v.x * m.d[2] + v.y * m.d[6] + v.z * m.d[10] + v.w * m.d[14],
            v.x * m.d[3] + v.y * m.d[7] + v.z * m.d[11] + v.w * m.d[15]};
}
inline EVec4& operator*=(EVec4& v, const EMat4& m) { return v = v * m; }
// Without this, M * v4 would take the EVec3 form and drop w.
EVec4 operator*(const EMat4&, const EVec4&) = delete;
