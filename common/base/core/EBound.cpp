/*
 * Grows, tests and converts axis-aligned boxes and spheres. A transformed box is rebuilt by
 * expanding its eight corners, moving each through the matrix and growing from the first result,
 * so it stays axis-aligned but may be looser than the original. Growing only widens what the box
 * already holds, so it must be seeded first: a default box keeps the origin inside.
 */
#include "common/base/core/EBound.h"

#include <algorithm>

EBoundSphere& EBoundSphere::Combine(const EBoundSphere& a, const EBoundSphere& b)
{
    const EBoundSphere sa = a;  // this sphere may be a or b
    const EBoundSphere sb = b;
    const EVec3 d = sb.vCenter - sa.vCenter;
    const float len = d.Mag();
    // Concentric spheres have no direction to normalise; dividing by len would give NaNs.
    if (len == 0.0f) {
        *this = EBoundSphere(sa.vCenter, std::max(sa.radius, sb.radius));
        return *this;
    }
    const EVec3 u = d / len;
    const EVec3 farA = sa.vCenter - u * sa.radius;
    const EVec3 farB = sb.vCenter + u * sb.radius;
    const EVec3 centre = 0.5f * (farA + farB);
    const float r = (centre - farA).Mag();
    // A span shorter than one sphere's radius means that sphere holds the other: radius 5 at x=0
    // and radius 1 at x=2 span -5 to 3, so r is 4 and sa is kept.
    if (r < sa.radius) {
        *this = sa;
    } else if (r < sb.radius) {
        *this = sb;
    } else {
        *this = EBoundSphere(centre, r);
    }
    return *this;
}

EBound3& EBound3::Compute(const EVec3& centre, float radius)
{
    const EVec3 r(radius);
    vMin = centre - r;
    vMax = centre + r;
    return *this;
}

EBound3& EBound3::Compute(const EBound3& box, const EMat4& m)
{
    EVec3 corners[8];
    box.GetCorners(corners);  // box may be this one: read it first
    *this = corners[0] * m;
    for (int k = 1; k < 8; ++k) {
        *this += corners[k] * m;
    }
    return *this;
}

EBound3& EBound3::operator+=(const EBound3& b)
{
    vMin.Set(std::min(vMin.x, b.vMin.x), std::min(vMin.y, b.vMin.y), std::min(vMin.z, b.vMin.z));
    vMax.Set(std::max(vMax.x, b.vMax.x), std::max(vMax.y, b.vMax.y), std::max(vMax.z, b.vMax.z));
    return *this;
}

EBound3& EBound3::operator+=(const EVec3& p)
{
    for (int i = 0; i < 3; ++i) {
        if (p[i] < vMin[i]) {
            vMin[i] = p[i];
        } else if (p[i] > vMax[i]) {
            vMax[i] = p[i];
        }
    }
    return *this;
}

EBound3& EBound3::Add(const EVec3* points, int count)
{
    if (points == nullptr) return *this;
    for (int k = 0; k < count; ++k) {
        *this += points[k];
    }
    return *this;
}

bool EBound3::Overlap(const EBound3& other) const
{
    for (int i = 0; i < 3; ++i) {
        // Negated so that a NaN bound reports no overlap.
        if (!(other.vMax[i] >= vMin[i] && other.vMin[i] <= vMax[i])) return false;
    }
    return true;
}

bool EBound3::IsWithin(const EBound3& other) const
{
    for (int i = 0; i < 3; ++i) {
        if (!(vMin[i] >= other.vMin[i] && vMax[i] <= other.vMax[i])) return false;
    }
    return true;
}

bool EBound3::Overlap2D(const EVec3& p) const
{
    return p.x >= vMin.x && p.x <= vMax.x && p.y >= vMin.y && p.y <= vMax.y;
}

void EBound3::GetCorners(EVec3* out) const
{
    // out needs room for eight; k = 5 gives max x, min y, max z.
    for (int k = 0; k < 8; ++k) {
        out[k].Set((k & 1) ? vMax.x : vMin.x, (k & 2) ? vMax.y : vMin.y, (k & 4) ? vMax.z : vMin.z);
    }
}

void EBound3::CalcBoundSphere(EBoundSphere& out) const
{
    const EVec3 c = Center();
    // Half the diagonal: a 2 by 4 by 4 box gives radius 3.
    out = EBoundSphere(c, (vMax - c).Mag());
}
