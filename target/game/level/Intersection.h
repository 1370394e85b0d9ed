// Swept-circle contact tests: a circle moving from C0 by V0 over one step,
// against another moving circle, a point, a segment or an axis-aligned
// rectangle. Each answers the first time of contact in [0, 1] with the
// contact normal and position in an Intersection record, which it only
// improves. The movement collision map stops and slides people with these.
#pragma once

#include "common/base/core/EVec.h"

struct Intersection {
    Intersection() { Reset(); }
    void Reset() { m_fT = 1.0f; }
    // Takes the other record only when it is strictly earlier, so a tie
    // keeps the contact found first.
    bool AssignIfCloser(const Intersection& other);

    EVec2 m_vPosition{0.0f, 0.0f};
    EVec2 m_vNormal{0.0f, 0.0f};
    float m_fT;
};

// The real roots of a·x² + b·x + c in ascending order; returns their count.
int SolveQuadratic(float a, float b, float c, float roots[2]);

bool GetCircleCircleIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& C1, float r1, const EVec2& V1,
                       Intersection& ix);
bool GetCirclePointIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& P, Intersection& ix);
// One-sided unless twoSided: only a circle coming from the side that the
// right-hand normal of A→B faces is stopped.
bool GetCircleSegmentIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                        Intersection& ix, bool twoSided);
// The segment and its two end points.
bool GetCircleSegmentClosedIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                              Intersection& ix, bool twoSided);
// The rectangle with corners A (smaller) and B (larger); its sides face
// outwards, so a circle starting inside is not stopped.
bool GetCircleRectangleIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                          Intersection& ix);
