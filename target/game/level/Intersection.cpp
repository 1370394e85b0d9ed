/*
 * Swept tests that find when a moving circle first touches a circle, a point, a segment or a
 * rectangle, with times as fractions of the step. The circle test solves a quadratic in time, and
 * the point test is the same with a still circle of radius zero. The segment test works from the
 * circle's leading point. The circle, point and segment tests overwrite the record on a hit, while
 * the rectangle test goes through a scratch record so that an earlier contact already held
 * survives.
 */
#include "target/game/level/Intersection.h"

#include "common/base/core/MathUtil.h"

namespace {
// Times and segment parameters this close outside [0, 1] still count, so
// a contact rounded just past the step's end or a segment's end is kept.
constexpr float kLow = -0.001f;
constexpr float kHigh = 1.001f;

bool InTolerance(float t) { return t >= kLow && t <= kHigh; }
float Clamp01(float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; }

// Only the sides that improved the record count, so one side hit after an
// earlier one does not make the test report the later contact.
bool MergeSide(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B, Intersection& scratch,
               Intersection& ix)
{
    return GetCircleSegmentIX(C0, r0, V0, A, B, scratch, false) && ix.AssignIfCloser(scratch);
}

bool MergePoint(const EVec2& C0, float r0, const EVec2& V0, const EVec2& P, Intersection& scratch, Intersection& ix)
{
    return GetCirclePointIX(C0, r0, V0, P, scratch) && ix.AssignIfCloser(scratch);
}
}  // namespace

bool Intersection::AssignIfCloser(const Intersection& other)
{
    // Written as a negated less-than, so a time that is not a number is turned down too.
    if (!(other.m_fT < m_fT)) return false;
    *this = other;
    return true;
}

int SolveQuadratic(float a, float b, float c, float roots[2])
{
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f) return 0;
    float s = fastsqrtf(d);
    if (b < 0.0f) s = -s;
    // Giving s the sign of b keeps the sum from cancelling. For x² - 3x + 2, s is -1 and q is 2,
    // so the roots come out as 2 / 1 and 2 / 2 and are swapped to 1, 2.
    const float q = -0.5f * (b + s);
    int n = 0;
    if (a != 0.0f) {
        roots[0] = q / a;
        n = 1;
    }
    if (q != 0.0f) {
        roots[1] = c / q;
        if (n == 1 && roots[0] > roots[1]) {
            const float t = roots[0];
            roots[0] = roots[1];
            roots[1] = t;
        }
        // A single root from c / q belongs first.
        if (n == 0) roots[0] = roots[1];
        ++n;
    }
    return n;
}

bool GetCircleCircleIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& C1, float r1, const EVec2& V1,
                       Intersection& ix)
{
    const EVec2 D = C1 - C0;
    const EVec2 W = V1 - V0;
    const float r = r0 + r1;
    float roots[2];
    // Solves |D + W·t| = r. With no relative movement all but c is zero and no root comes back, so
    // circles at rest to each other never report a contact.
    if (SolveQuadratic(W * W, 2.0f * (D * W), D * D - r * r, roots) == 0) return false;
    // Only the earlier root counts: circles that already overlap well before the step have it
    // negative and are not stopped.
    float t = roots[0];
    if (!InTolerance(t)) return false;
    t = Clamp01(t);
    ix.m_fT = t;
    EVec2 n = (C0 + V0 * t) - (C1 + V1 * t);
    ix.m_vNormal = n.Normalize();
    ix.m_vPosition = C0 + ix.m_vNormal * r0;
    return true;
}

bool GetCirclePointIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& P, Intersection& ix)
{
    return GetCircleCircleIX(C0, r0, V0, P, 0.0f, EVec2(0.0f, 0.0f), ix);
}

bool GetCircleSegmentIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                        Intersection& ix, bool twoSided)
{
    const EVec2 AB = B - A;
    const float lenSq = AB * AB;
    // A segment of no length has no side to face; its end points still can.
    if (lenSq == 0.0f) return false;
    EVec2 N = EVec2(AB.y, -AB.x) / fastsqrtf(lenSq);
    float w = V0 * N;
    if (twoSided && w > 0.0f) {
        N = -N;
        w = -w;
    }
    // Moving along the side or away from it is no contact; this also keeps the division by -w from
    // zero.
    if (w >= 0.0f) return false;
    EVec2 Q = C0 - N * r0;
    // Distance to the line over closing speed: 2 units away at 4 per step gives 0.5.
    float t = ((Q - A) * N) / -w;
    if (!InTolerance(t)) return false;
    t = Clamp01(t);
    Q += V0 * t;
    const float s = (AB * (Q - A)) / lenSq;
    if (!InTolerance(s)) return false;
    ix.m_fT = t;
    ix.m_vNormal = N;
    ix.m_vPosition = Q;
    return true;
}

bool GetCircleSegmentClosedIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                              Intersection& ix, bool twoSided)
{
    if (GetCircleSegmentIX(C0, r0, V0, A, B, ix, twoSided)) return true;
    Intersection end;
    const bool hitA = MergePoint(C0, r0, V0, A, end, ix);
    end.Reset();
    const bool hitB = MergePoint(C0, r0, V0, B, end, ix);
    return hitA || hitB;
}

bool GetCircleRectangleIX(const EVec2& C0, float r0, const EVec2& V0, const EVec2& A, const EVec2& B,
                          Intersection& ix)
{
    const EVec2 UL(A.x, B.y);
    const EVec2 LR(B.x, A.y);
    Intersection scratch;
    // The corners run A, LR, B, UL, which turns each side's right-hand normal outwards.
    bool hit = MergeSide(C0, r0, V0, A, LR, scratch, ix);
    // The call stands before hit so that short-circuiting cannot skip a side that may be closer.
    hit = MergeSide(C0, r0, V0, LR, B, scratch, ix) || hit;
    hit = MergeSide(C0, r0, V0, B, UL, scratch, ix) || hit;
    hit = MergeSide(C0, r0, V0, UL, A, scratch, ix) || hit;
    if (hit) return true;
    hit = MergePoint(C0, r0, V0, A, scratch, ix);
    hit = MergePoint(C0, r0, V0, LR, scratch, ix) || hit;
    hit = MergePoint(C0, r0, V0, B, scratch, ix) || hit;
    hit = MergePoint(C0, r0, V0, UL, scratch, ix) || hit;
    return hit;
}
