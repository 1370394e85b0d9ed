/*
 * Simulates a walker that carries its heading through a route and reports the corners it cannot
 * take. MomentumSmooth feeds the final heading of each walk into the next, SimulateWalk moves in
 * fixed steps, and GetAngularVelocity sets the turn rate for the whole walk from its starting
 * deviation. Positions are in units of sixteen tile fractions, and headings have y negated, so
 * every conversion must keep that sign.
 */
#include "target/game/animation/SmoothRouteTester.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace route_tester {

constexpr float kStraightEnough = 0.01f;
constexpr float kFastTurnMargin = 0.1f;
// A walker turning no faster than its limit can circle its end point for
// ever; past this many steps beyond a generous path length it has failed.
constexpr float kStepsPerStraightStep = 4.0f;
constexpr int64_t kSpareSteps = 64;

}  // namespace route_tester

using namespace route_tester;

void SmoothRouteTester::FixAngle(float& a)
{
    while (a > kPi) a -= kTwoPi;
    while (a <= -kPi) a += kTwoPi;
}

float SmoothRouteTester::Heading(const EVec2& v) { return MathAtan2(-v.y, v.x); }

EVec2 SmoothRouteTester::ConvertFTilePtToEVec2(const FTilePt& p)
{
    return EVec2(float(p.x.whole) / 16.0f, float(p.y.whole) / 16.0f);
}

FTilePt SmoothRouteTester::GetFTilePt(const EVec2& p)
{
    FTilePt t;
    t.x.whole = ConsoleFloatToS32(p.x * 16.0f);
    t.y.whole = ConsoleFloatToS32(p.y * 16.0f);
    return t;
}

bool SmoothRouteTester::CanPlace(const EVec2& p)
{
    const CCollisionGrid* const grid = cXPerson::GetStaticCollisionGrid();
    const FTilePt t = GetFTilePt(p);
    return !grid || !grid->PointIsWithinImpassableRect(&t);
}

float SmoothRouteTester::GetAngularVelocity(float speed, float distance, float delta, bool& ok)
{
    // An arc that starts delta off its chord spans 2 delta, so its radius is distance / sqrt(2c)
    // and the rate is speed over that radius. At speed 1 and delta pi/2, distance 0.4 gives radius
    // 0.2 and rate 5, returned as 5.1; distance 0.25 gives 8, above 2 pi, and fails.
    const float c = 1.0f - MathCos(2.0f * delta);
    // Also reached when the target is almost directly behind, since the cosine of 2 delta is near
    // 1 there too; it avoids dividing by a root near zero.
    if (c <= kStraightEnough) return kTwoPi;
    const float w = speed / (distance / fastsqrtf(2.0f * c));
    if (w > kTwoPi) {
        ok = false;
        return w;
    }
    if (w >= kPi) return w + kFastTurnMargin;
    return kPi;
}

float SmoothRouteTester::SimulateWalk(const EVec2& start, const EVec2& end, float heading, bool& ok, float timeStep)
{
    const float speed = m_pAnimator->GetMovementVelocityFromStyle(m_pAnimator->GetWalkRunStyle()) *
                        m_pAnimator->GetTrackScaleVelocityFactor() / 16.0f;
    float h = heading;
    FixAngle(h);
    // Written as a negation so that a NaN speed fails as well; a zero speed would make the step
    // zero and the limit below divide by it.
    if (!(speed > 0.0f)) {
        ok = false;
        return h;
    }
    const float step = timeStep * speed;
    EVec2 p = start;
    const float length = (end - start).Mag();
    float b = Heading(end - p);
    FixAngle(b);
    float delta = b - h;
    FixAngle(delta);

    bool rateOk = true;
    const float w = GetAngularVelocity(speed, length, delta, rateOk);
    if (!rateOk) {
        ok = false;
        return h;
    }
    const float turn = timeStep * w;
    float sign = delta < 0.0f ? -1.0f : 1.0f;
    float rest = delta;
    const float tau = delta == 0.0f ? 0.0f : turn;

    // A length of 1 with step 0.1 allows 40 + 64 = 104 steps.
    const int64_t limit = int64_t(std::ceil(kStepsPerStraightStep * length / step)) + kSpareSteps;
    for (int64_t i = 0; i < limit; ++i) {
        if (step > (end - p).Mag() && step > 0.0f) return h;
        // The sine takes -h because Heading negates y; with plain h the walker would veer to the
        // mirrored side.
        p += step * EVec2(MathCos(h), MathSin(-h));
        if (!CanPlace(p)) {
            ok = false;
            return h;
        }
        // Once the remaining angle fits in one turn step it becomes zero, so from then on the
        // walker takes the new bearing at each step and steers straight at the end.
        if (tau >= (rest < 0.0f ? -rest : rest)) h = b;
        else h += sign * tau;
        FixAngle(h);
        rest = b - h;
        FixAngle(rest);
        sign = rest < 0.0f ? -1.0f : 1.0f;
        b = Heading(end - p);
        FixAngle(b);
    }
    ok = false;
    return h;
}

bool SmoothRouteTester::MomentumSmooth(TileList* list, std::vector<int32_t>& noSmooth, int32_t first)
{
    const int32_t last = int32_t(list->size()) - 1;
    if (last - first < 2) return false;
    const auto node = [list](int32_t i) { return ConvertFTilePtToEVec2((*list)[size_t(i)]); };
    float h = Heading(node(first + 1) - node(first));
    // The last segment is walked into the end turn, never rounded.
    for (int32_t k = first + 1; k < last - 1; ++k) {
        const EVec2 p = node(k), q = node(k + 1);
        bool ok = true;
        h = SimulateWalk(p, q, h, ok, 0.1f);
        if (!ok) {
            // Corner k ends segment k - 1. After a failure the walker restarts along the next
            // segment, so one bad corner does not spoil the heading for those after it.
            noSmooth.push_back(k - 1);
            h = Heading(q - p);
        }
    }
    return true;
}
