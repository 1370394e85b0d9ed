// The engine's bounding volumes for culling and picking: EBound3, an
// axis-aligned box (vMin <= vMax on every axis once it holds anything), and
// EBoundSphere. Plain values in world units, used by drawables, models,
// lights and the level.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

struct EBoundSphere {
    EVec3 vCenter;
    float radius;

    EBoundSphere() = default;  // left uninitialised
    constexpr EBoundSphere(const EVec3& centre, float r) : vCenter(centre), radius(r) {}

    EBoundSphere& operator=(const EVec3& c)
    {
        vCenter = c;
        radius = 0.0f;
        return *this;
    }
    EBoundSphere& operator=(float r)
    {
        vCenter.Set(0.0f);
        radius = r;
        return *this;
    }

    // This sphere becomes the smallest one holding both a and b.
    EBoundSphere& Combine(const EBoundSphere& a, const EBoundSphere& b);
};

struct EBound3 {
    EVec3 vMin{0.0f};
    EVec3 vMax{0.0f};

    constexpr EBound3() = default;
    constexpr explicit EBound3(const EVec3& p) : vMin(p), vMax(p) {}
    constexpr EBound3(const EVec3& min, const EVec3& max) : vMin(min), vMax(max) {}
    explicit EBound3(const EBoundSphere& s) { Compute(s); }

    EBound3& operator=(const EVec3& p)
    {
        vMin = vMax = p;
        return *this;
    }

    EBound3& Compute(const EBoundSphere& s) { return Compute(s.vCenter, s.radius); }
    EBound3& Compute(const EVec3& centre, float radius);
    // The box around box's eight corners transformed by m.
    EBound3& Compute(const EBound3& box, const EMat4& m);

    float Width() const { return vMax.x - vMin.x; }
    float Height() const { return vMax.y - vMin.y; }
    float Depth() const { return vMax.z - vMin.z; }
    EVec3 Center() const { return 0.5f * (vMin + vMax); }

    EBound3& operator*=(float s)
    {
        vMin *= s;
        vMax *= s;
        return *this;
    }
    EBound3& operator+=(const EBound3& b);  // the union
    EBound3& operator+=(const EVec3& p);    // grown to hold p
    EBound3& Add(const EVec3* points, int count);

    // Touching faces count as overlapping and as inside.
    bool Overlap(const EBound3& other) const;
    bool IsWithin(const EBound3& other) const;
    // p's x and y inside the box's x and y ranges; z is not looked at.
    bool Overlap2D(const EVec3& p) const;

    // Corner k takes vMax on x when bit 0 of k is set, on y for bit 1, on z
    // for bit 2, else vMin.
    void GetCorners(EVec3* out) const;
    void CalcBoundSphere(EBoundSphere& out) const;
};

constexpr bool operator==(const EBound3& a, const EBound3& b) { return a.vMin == b.vMin && a.vMax == b.vMax; }
