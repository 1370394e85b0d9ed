/*
 * Builds, combines, inverts and takes apart 4x4 transforms for row vectors: d[4 * r + c] is row r,
 * column c, and row 3 holds the translation. Pre methods act before what the matrix already does
 * and so work on rows; Post methods act after it and work on columns. The basic builders replace
 * the whole matrix, while the Pre and Post methods edit it in place. The view and blend methods
 * are made from these pieces together with vector and quaternion helpers.
 */
#include "common/base/core/EMat4.h"

#include "common/base/core/EQuat.h"
#include "common/base/core/MathUtil.h"

#include <cmath>

namespace {

// Below this, cos(y) is taken as 0 and the X and Z rotations can no longer
// be told apart (2^-19).
constexpr float kGimbalLimit = 1.9073486e-6f;

// Writes a turn by a in the plane of axes i and j (i towards j) into the
// four elements where rows and columns i and j meet; the rest is the caller's.
void SetPlaneRotation(float* d, int i, int j, float a)
{
    float s, c;
    SinCos(a, s, c);
    // 5 * i is the diagonal element 4 * i + i. A quarter turn with i = 0 and j = 1 gives the rows
    // (0, 1) and (-1, 0), so x turns to y.
    d[5 * i] = c;
    d[4 * i + j] = s;
    d[4 * j + i] = -s;
    d[5 * j] = c;
}

// M = M x (a turn in the plane of axes i and j): in every row, the two
// columns the turn mixes.
void PostRotatePlane(float* d, int i, int j, float angle)
{
    float s, c;
    SinCos(angle, s, c);
    // Row 3 takes part, so the translation is turned about the origin as well.
    for (int r = 0; r < 4; ++r) {
        float* row = d + 4 * r;
        // Both old values are read first, because each new one depends on both.
        const float a = row[i];
        const float b = row[j];
        row[i] = a * c - b * s;
        row[j] = a * s + b * c;
    }
}

} // namespace

EMat4& EMat4::Id()
{
    SetRow(0, 1.0f, 0.0f, 0.0f, 0.0f);
    SetRow(1, 0.0f, 1.0f, 0.0f, 0.0f);
    SetRow(2, 0.0f, 0.0f, 1.0f, 0.0f);
    SetRow(3, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

EMat4& EMat4::Translate(float x, float y, float z)
{
    Id();
    SetRow(3, x, y, z, 1.0f);
    return *this;
}

EMat4& EMat4::Scale(float x, float y, float z)
{
    Id();
    d[0] = x;
    d[5] = y;
    d[10] = z;
    return *this;
}

EMat4& EMat4::RotateX(float a)
{
    SetPlaneRotation(Id().d, 1, 2, a);
    return *this;
}

EMat4& EMat4::RotateY(float a)
{
    // The pair is 2, 0 and not 0, 2: going from z to x keeps the cyclic order of the other two
    // axes, and so the same sense of turn.
    SetPlaneRotation(Id().d, 2, 0, a);
    return *this;
}

EMat4& EMat4::RotateZ(float a)
{
    SetPlaneRotation(Id().d, 0, 1, a);
    return *this;
}

// The axis must have unit length, as it is not normalised here; another length would distort the
// result. With axis (0, 0, 1) row 0 becomes (c, s, 0), the same as in RotateZ.
EMat4& EMat4::Rotate(const EVec3& axis, float a)
{
    float s, c;
    SinCos(a, s, c);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    SetRow(0, c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0.0f);
    SetRow(1, t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0.0f);
    SetRow(2, t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0.0f);
    SetRow(3, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

EMat4& EMat4::Projection(float fovY, float aspect, float nearZ, float farZ)
{
    // fovY is in degrees and halved: 90 gives 45 degrees, whose cotangent c is 1.
    const float h = 0.5f * fovY * 0.017453292f;
    const float c = MathCos(h) / MathSin(h);
    Id();
    d[0] = c / aspect;
    d[5] = c;
    // After the division by w, which is -z, depth runs from -1 at z = -nearZ to 0 at z = -farZ.
    // The two distances must differ.
    d[10] = nearZ / (nearZ - farZ);
    d[11] = -1.0f;
    d[14] = nearZ * farZ / (nearZ - farZ);
    d[15] = 0.0f;
    return *this;
}

EMat4& EMat4::Ortho(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Id();
    d[0] = 2.0f / (right - left);
    d[5] = 2.0f / (top - bottom);
    // Gives the same depth range as Projection, -1 at the near plane and 0 at the far one, but
    // without a division by w. Opposite bounds must differ.
    d[10] = -1.0f / (farZ - nearZ);
    d[12] = -(right + left) / (right - left);
    d[13] = -(top + bottom) / (top - bottom);
    d[14] = -farZ / (farZ - nearZ);
    d[15] = 1.0f;
    return *this;
}

// Scales rows 0 to 2 only, so the translation stays as it is.
EMat4& EMat4::PreScale(float x, float y, float z)
{
    const float s[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            d[4 * r + c] *= s[r];
        }
    }
    return *this;
}

EMat4& EMat4::PreScale(float f) { return PreScale(f, f, f); }

EMat4& EMat4::PostScale(float x, float y, float z)
{
    // All four rows are scaled, the translation included: an x translation of 10 scaled by 2
    // becomes 20.
    for (int r = 0; r < 4; ++r) {
        d[4 * r] *= x;
        d[4 * r + 1] *= y;
        d[4 * r + 2] *= z;
    }
    return *this;
}

EMat4& EMat4::PreTranslate(const EVec3& t)
{
    for (int c = 0; c < 3; ++c) {
        // The offset passes through the existing rotation and scale: in a matrix that scales by 2,
        // moving by x = 1 adds 2 to d[12], where PostTranslate would add 1.
        d[12 + c] += t.x * d[c] + t.y * d[4 + c] + t.z * d[8 + c];
    }
    return *this;
}

EMat4& EMat4::PostTranslate(float x, float y, float z)
{
    d[12] += x;
    d[13] += y;
    d[14] += z;
    return *this;
}

EMat4& EMat4::PostRotateX(float a)
{
    PostRotatePlane(d, 1, 2, a);
    return *this;
}

EMat4& EMat4::PostRotateY(float a)
{
    PostRotatePlane(d, 2, 0, a);
    return *this;
}

EMat4& EMat4::PostRotateZ(float a)
{
    PostRotatePlane(d, 0, 1, a);
    return *this;
}

EMat4& EMat4::PreRotateZ(float a)
{
    float s, c;
    SinCos(a, s, c);
    // Mixes rows 0 and 1 and leaves row 3, so the object turns about its own origin. Column 3 is
    // skipped, which suits rows that hold 0 there.
    for (int col = 0; col < 3; ++col) {
        const float r0 = d[col];
        const float r1 = d[4 + col];
        d[col] = c * r0 + s * r1;
        d[4 + col] = -s * r0 + c * r1;
    }
    return *this;
}

EMat4& EMat4::SwapXY()
{
    // Swapping columns 0 and 1 in every row exchanges x and y of each transformed point,
    // translation included.
    for (int r = 0; r < 4; ++r) {
        const float t = d[4 * r];
        d[4 * r] = d[4 * r + 1];
        d[4 * r + 1] = t;
    }
    return *this;
}

EMat4& EMat4::Transpose() { return Transpose(EMat4(*this)); }

EMat4& EMat4::Transpose(const EMat4& m)
{
    // m may be this matrix, and without the copy elements already overwritten would be read back.
    const EMat4 src = m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            d[4 * r + c] = src.d[4 * c + r];
        }
    }
    return *this;
}

EMat4& EMat4::Normalize()
{
    for (int c = 0; c < 3; ++c) {
        PSVec col{d[c], d[4 + c], d[8 + c]};
        // A zero column has no direction to keep, so it stays zero.
        if (col.x == 0.0f && col.y == 0.0f && col.z == 0.0f) continue;
        PSVECNormalize(&col, &col);
        d[c] = col.x;
        d[4 + c] = col.y;
        d[8 + c] = col.z;
    }
    return *this;
}

// Divides the cofactors of the upper 3x3 by its determinant. Column 3 is taken as 0, 0, 0, 1, so a
// matrix from Projection does not qualify. On false nothing has been written and this matrix keeps
// its contents.
bool EMat4::Invert(const EMat4& src)
{
    const EMat4 m = src;  // src may be this matrix
    const float a00 = m.d[0], a01 = m.d[1], a02 = m.d[2];
    const float a10 = m.d[4], a11 = m.d[5], a12 = m.d[6];
    const float a20 = m.d[8], a21 = m.d[9], a22 = m.d[10];

    // These three cofactors serve twice, for the determinant and as the first column of the
    // inverse.
    const float c00 = a11 * a22 - a12 * a21;
    const float c01 = a12 * a20 - a10 * a22;
    const float c02 = a10 * a21 - a11 * a20;
    const float det = a00 * c00 + a01 * c01 + a02 * c02;
    if (det == 0.0f) return false;
    const float k = 1.0f / det;

    SetRow(0, c00 * k, (a02 * a21 - a01 * a22) * k, (a01 * a12 - a02 * a11) * k, 0.0f);
    SetRow(1, c01 * k, (a00 * a22 - a02 * a20) * k, (a02 * a10 - a00 * a12) * k, 0.0f);
    SetRow(2, c02 * k, (a01 * a20 - a00 * a21) * k, (a00 * a11 - a01 * a10) * k, 0.0f);
    const EVec3 t = m.RowVec(3);
    // Needs the inverted rows 0 to 2 in place. For a scale of 2 with x translation 4, the inverse
    // scales by 0.5 and its x translation is -2.
    const EVec3 moved = VectorRotate(t);
    SetRow(3, -moved.x, -moved.y, -moved.z, 1.0f);
    return true;
}

// Measures a column, so on a rotation it gives back what PostScale put in; after PreScale a column
// can mix several factors.
float EMat4::GetScaleX() const
{
    const PSVec col{d[0], d[4], d[8]};
    return PSVECMag(&col);
}

float EMat4::GetScaleY() const
{
    const PSVec col{d[1], d[5], d[9]};
    return PSVECMag(&col);
}

float EMat4::GetMaxScale() const
{
    float best = 0.0f;
    for (int c = 0; c < 3; ++c) {
        // A sum of absolute values is never below the column's length and needs no square root:
        // (0.6, 0.8, 0) gives 1.4 for a length of 1.
        const float sum = std::fabs(d[c]) + std::fabs(d[4 + c]) + std::fabs(d[8 + c]);
        if (sum > best) best = sum;
    }
    return best;
}

void EMat4::GetHPR(float& h, float& p, float& r) const
{
    h = MathAtan2(_20(), _22());
    // The second argument is a length and so not negative, which keeps p within a quarter turn
    // either way.
    p = -MathAtan2(_21(), fastsqrtf(_20() * _20() + _22() * _22()));
    r = -MathAtan2(-_01(), _11());
}

EVec3 EMat4::ToEulerXYZ() const
{
    EVec4 r0(d[0], d[1], d[2], d[3]);
    EVec4 r1(d[4], d[5], d[6], d[7]);
    EVec4 r2(d[8], d[9], d[10], d[11]);
    // Takes the scale out of the rows, so that the elements can be read as sines and cosines.
    r0.Normalize();
    r1.Normalize();
    r2.Normalize();

    const float cy = fastsqrtf(r0.x * r0.x + r0.y * r0.y);
    const float y = MathAtan2(-r0.z, cy);
    if (cy > kGimbalLimit) {
        return {MathAtan2(r1.z, r2.z), y, MathAtan2(r0.y, r0.x)};
    }
    // Only the sum or difference of the X and Z turns is left here, so Z is set to 0 and X takes
    // all of it.
    return {MathAtan2(-r2.y, r1.y), y, 0.0f};
}

float EMat4::ExtractAxisRotation(const EVec3& axis) const
{
    EQuat q;
    q.FromMat4(*this);
    return q.ExtractAxisRotation(axis);
}

void EMat4::GetLookAtPos(EVec3& eye, EVec3& target, EVec3& up) const
{
    const EVec3 x = RowVec(0);
    const EVec3 z = RowVec(2);
    eye = RowVec(3);
    // Only the direction can be recovered: the target is put at the length of row 2 from the eye,
    // not at its former distance.
    target = eye - z;
    up = z / x;
}

EMat4& EMat4::LookAtPos(const EVec3& eye, const EVec3& target, const EVec3& up)
{
    // z points from the target back to the eye, so the view looks along -z, as Projection expects.
    // The eye and target must differ.
    EVec3 z = eye - target;
    z.Normalize();
    // Between two vectors / is the cross product. The given up only has to lean the right way,
    // since y is rebuilt from z and x, but it must not be parallel to z.
    EVec3 x = up / z;
    x.Normalize();
    EVec3 y = z / x;
    y.Normalize();
    SetRow(0, x.x, x.y, x.z, 0.0f);
    SetRow(1, y.x, y.y, y.z, 0.0f);
    SetRow(2, z.x, z.y, z.z, 0.0f);
    SetRow(3, eye.x, eye.y, eye.z, 1.0f);
    return *this;
}

EMat4& EMat4::LookAt(const EVec3& eye, const EVec3& target, const EVec3& up)
{
    LookAtPos(eye, target, up);
    // LookAtPos places the camera in the world; its inverse takes the world into the camera's
    // space. With the eye at (0, 0, 5) looking at the origin, the origin lands at z = -5.
    Invert();
    return *this;
}

EMat4& EMat4::LookAtDirect(const EVec3& from, const EVec3& to, float fraction)
{
    // Two unit vectors can have a rounded dot product just past 1.
    const float angle = MathAcosClamped(from * to);
    EVec3 axis = from / to;
    const float len = axis.Mag();
    // Parallel vectors give no axis. When they are equal the angle is 0, so the choice of axis
    // does not matter.
    if (len == 0.0f) {
        axis = _Y_AXIS;
    } else {
        axis /= len;
    }
    // For vectors at a right angle, a fraction of 0.5 turns by 45 degrees.
    return Rotate(axis, fraction * angle);
}

EMat4& EMat4::BlendQuat(float t, const EMat4& a, const EMat4& b)
{
    EQuat qa, qb, q;
    qa.FromMat4(a);
    qb.FromMat4(b);
    q.Slerp(t, qa, qb);
    // Both translations are read before ToMat4 writes, since a or b may be this matrix.
    const EVec3 ta = a.RowVec(3);
    const EVec3 tb = b.RowVec(3);
    q.ToMat4(*this);
    // The position moves in a straight line while the rotation follows the slerp: t = 0.25 between
    // x = 0 and x = 8 gives 2.
    const EVec3 pos = ta + t * (tb - ta);
    SetRow(3, pos.x, pos.y, pos.z, 1.0f);
    return *this;
}
