/*
 * Builds rotation quaternions from an axis and angle, from three angles or from a matrix, converts
 * them back, and blends them. The setters overwrite the object and return it, so calls can be
 * chained. The three-angle Set multiplies single-axis turns made by the axis and angle Set, and
 * Scale is a Slerp that starts at the identity. Inputs are taken as unit length without a check.
 */
#include "common/base/core/EQuat.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"

namespace {

// Below this squared length of (x, y, z) the rotation is taken as none.
constexpr float kNoRotation = 5e-7f;
// From here on a and b are too close for sin Ω to be divided by safely.
constexpr float kLinearSlerp = 0.999f;

float Dot4(const EQuat& a, const EQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

} // namespace

EQuat& EQuat::Set(const EVec3& axis, float angle)
{
    float s, c;
    SinCos(angle * 0.5f, s, c);
    return *this = EQuat(axis.x * s, axis.y * s, axis.z * s, c);
}

EQuat& EQuat::Set(float ex, float ey, float ez)
{
    return *this = EQuat(_X_AXIS, ex) * EQuat(_Y_AXIS, ey) * EQuat(_Z_AXIS, ez);
}

// Multiplying out the product in Set gives these terms, so both yield the same rotation. With ey =
// ez = 0 the result reduces to (sx, 0, 0, cx).
EQuat& EQuat::SetEuler(float ex, float ey, float ez)
{
    float sx, cx, sy, cy, sz, cz;
    SinCos(ex * 0.5f, sx, cx);
    SinCos(ey * 0.5f, sy, cy);
    SinCos(ez * 0.5f, sz, cz);
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
    w = cx * cy * cz + sx * sy * sz;
    return *this;
}

// Rows are the turned axes: a quarter turn about Z has z = w = 0.7071, so zw is 1 and row 0
// becomes (0, 1, 0), X turned onto Y.
void EQuat::ToMat4(EMat4& m) const
{
    const float xx = 2.0f * x * x, yy = 2.0f * y * y, zz = 2.0f * z * z;
    const float xy = 2.0f * x * y, xz = 2.0f * x * z, yz = 2.0f * y * z;
    const float xw = 2.0f * x * w, yw = 2.0f * y * w, zw = 2.0f * z * w;
    float* d = m.d;
    d[0] = 1.0f - (yy + zz);
    d[1] = xy + zw;
    d[2] = xz - yw;
    d[3] = 0.0f;
    d[4] = xy - zw;
    d[5] = 1.0f - (xx + zz);
    d[6] = yz + xw;
    d[7] = 0.0f;
    d[8] = xz + yw;
    d[9] = yz - xw;
    d[10] = 1.0f - (xx + yy);
    d[11] = 0.0f;
    d[12] = 0.0f;
    d[13] = 0.0f;
    d[14] = 0.0f;
    d[15] = 1.0f;
}

EQuat& EQuat::FromMat4(const EMat4& m)
{
    const float tr = m[0][0] + m[1][1] + m[2][2];
    if (tr > 0.0f) {
        // The trace of a pure rotation is 4w² - 1, so s is 2w; each difference below is 4w times a
        // component, and k divides by 4w.
        const float s = fastsqrtf(tr + 1.0f);
        const float k = 0.5f / s;
        return *this = EQuat((m[1][2] - m[2][1]) * k, (m[2][0] - m[0][2]) * k, (m[0][1] - m[1][0]) * k, s * 0.5f);
    }
    // The largest diagonal element keeps s away from 0; ties keep the earlier.
    static constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    // Here s is twice component i. A half turn about X has the diagonal (1, -1, -1): the trace is
    // -1, i is 0 and s is 2, which gives x = 1 and w = 0.
    const float s = fastsqrtf((m[i][i] - (m[j][j] + m[k][k])) + 1.0f);
    const float f = 0.5f / s;
    EQuat q;
    q[i] = s * 0.5f;
    q.w = (m[j][k] - m[k][j]) * f;
    q[j] = (m[i][j] + m[j][i]) * f;
    q[k] = (m[i][k] + m[k][i]) * f;
    return *this = q;
}

float EQuat::ExtractAxisRotation(const EVec3& axis) const
{
    const float n = x * x + y * y + z * z;
    if (n < kNoRotation) return 0.0f;
    // A unit quaternion's w can round just past 1.
    const float angle = 2.0f * MathAcosClamped(w);
    const EVec3 rotationAxis = EVec3(x, y, z) / fastsqrtf(n);
    // A quarter turn about X gives π/2 for the axis X, -π/2 for -X and 0 for Y.
    return (rotationAxis * axis) * angle;
}

EQuat& EQuat::Slerp(float t, const EQuat& a, EQuat b)
{
    float cosOmega = Dot4(a, b);
    if (cosOmega < 0.0f) {
        // b and -b are the same rotation. b is a copy, so the caller's quaternion keeps its sign.
        b = EQuat(-b.x, -b.y, -b.z, -b.w);
        cosOmega = -cosOmega;
    }
    if (t == 0.0f) return *this = a;
    if (t == 1.0f) return *this = b;

    if (cosOmega >= kLinearSlerp) {
        EQuat r(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w));
        const float len = r.Mag();
        if (len == 0.0f) return Id();
        const float inv = 1.0f / len;
        return *this = EQuat(r.x * inv, r.y * inv, r.z * inv, r.w * inv);
    }

    // With a · b = 0.5, Ω is 60° and t = 0.5 gives ka = kb = 0.577.
    const float omega = MathAcos(cosOmega);
    const float k = 1.0f / MathSin(omega);
    const float ka = MathSin((1.0f - t) * omega) * k;
    const float kb = MathSin(t * omega) * k;
    return *this = EQuat(ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z, ka * a.w + kb * b.w);
}

EQuat& EQuat::Scale(float t, const EQuat& q)
{
    if (t == 0.0f) return Id();
    // q keeps its own sign here, while a fraction between 0 and 1 goes through Slerp, which
    // negates q when its w is below 0.
    if (t == 1.0f) return *this = q;
    const EQuat identity(0.0f, 0.0f, 0.0f, 1.0f);
    return Slerp(t, identity, q);
}
