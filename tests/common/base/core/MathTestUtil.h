// Comparisons shared by the vector, matrix and quaternion tests: component by
// component, exactly or within an absolute tolerance.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"

#include <gtest/gtest.h>

inline void ExpectVec3Near(const EVec3& actual, const EVec3& expected, float tol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Compares signs as well: q and -q describe the same rotation but do not match here.
inline void ExpectQuatNear(const EQuat& actual, const EQuat& expected, float tol)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tol) << "component " << i;
    }
}

inline void ExpectMatNear(const EMat4& actual, const EMat4& expected, float tol)
{
    // The message gives row and column as two digits, so index 6 is reported as element 12.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.d[i], expected.d[i], tol) << "element " << i / 4 << i % 4;
    }
}

// For results that must be exact. Zero and negative zero still compare equal, and a NaN never
// matches.
inline void ExpectMatEq(const EMat4& actual, const EMat4& expected)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(actual.d[i], expected.d[i]) << "element " << i / 4 << i % 4;
    }
}

// Values fill d in index order, so the first four land in d[0] to d[3].
inline EMat4 MakeMat(const float (&e)[16])
{
    EMat4 m;
    for (int i = 0; i < 16; ++i) {
        m.d[i] = e[i];
    }
    return m;
}

// Builders as values, for tables and products.
inline EMat4 Translation(float x, float y, float z) { return EMat4().Translate(x, y, z); }
inline EMat4 RotX(float a) { return EMat4().RotateX(a); }
inline EMat4 RotY(float a) { return EMat4().RotateY(a); }
inline EMat4 RotZ(float a) { return EMat4().RotateZ(a); }
inline EMat4 Identity() { return EMat4().Id(); }

// As floats, both constants lie slightly above the true values, so sines and cosines taken at them
// are not exactly zero where the mathematics says so.
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
