/*
 * Edits a route in place in two trimming passes, then lets the tester walk the result to find
 * corners that must not be rounded. Close nodes are merged first, so the straightening pass works
 * on the merged points, and the tester runs last because the segment numbers it records index the
 * trimmed list. Both passes only note indices while they scan and erase at the end. Without a
 * tester the trimming still happens, but no corner is pushed outwards and none is recorded.
 */
#include "target/game/animation/SmoothRouteInterpolator.h"

#include "common/base/core/MathUtil.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/SmoothRouteTester.h"

#include <algorithm>
#include <new>

namespace route_interpolator {

// Three sixteenths, with node coordinates themselves being multiples of a sixteenth.
constexpr float kNearNodeDistance = 0.1875f;
// About 6 degrees; kSharpCornerAngle below is 45 degrees.
constexpr float kStraightPathAngle = 0.10472f;
constexpr float kSharpCornerAngle = 0.785398f;
constexpr float kApproximateTestStep = 0.25f;
constexpr float kWindowHalfWidth = 0.1f;
constexpr int32_t kWindowSamples = 11;
// Eleven samples 0.02 apart span 0.2, exactly twice kWindowHalfWidth, so these three constants
// have to change together.
constexpr float kWindowSpacing = 0.02f;
constexpr float kCornerPush = 0.1f;
constexpr float kPushCheck = 0.5f;
constexpr float kCornerPushTimeStep = 0.2f;

// Erasing from the highest index down keeps the lower recorded indices
// valid.
void EraseRecorded(TileList* list, std::vector<int32_t>& erase)
{
    std::sort(erase.begin(), erase.end());
    for (auto it = erase.rbegin(); it != erase.rend(); ++it) list->erase(list->begin() + *it);
}

}  // namespace route_interpolator

using namespace route_interpolator;

SmoothRouteInterpolator::SmoothRouteInterpolator(SAnimator2* animator)
    : m_pAnimator(animator), m_pRouteTester(new (std::nothrow) SmoothRouteTester(animator))
{
}

SmoothRouteInterpolator::~SmoothRouteInterpolator() { delete m_pRouteTester; }

void SmoothRouteInterpolator::SmoothRouteList(TileList* list)
{
    SmoothRouteList(list, m_NoSmoothIdxArr, m_pAnimator ? m_pAnimator->GetMinMovementIndex() : 0);
}

bool SmoothRouteInterpolator::SmoothRouteList(TileList* list, std::vector<int32_t>& noSmooth, int32_t first)
{
    // Cleared before the early returns, so a rejected list leaves no segment numbers from an
    // earlier route.
    noSmooth.clear();
    if (!list || first < 0) return false;
    TrimTileList(first, list);
    return m_pRouteTester && m_pRouteTester->MomentumSmooth(list, noSmooth, first);
}

bool SmoothRouteInterpolator::SmoothThisSegment(int32_t segment) const
{
    return std::find(m_NoSmoothIdxArr.begin(), m_NoSmoothIdxArr.end(), segment) == m_NoSmoothIdxArr.end();
}

void SmoothRouteInterpolator::TrimTileList(int32_t first, TileList* list)
{
    TrimNearPoints(first, list);
    TrimNearLinearSegments(first, list);
}

EVec2 SmoothRouteInterpolator::ConvertFTilePtToEVec2(const FTilePt& p)
{
    return SmoothRouteTester::ConvertFTilePtToEVec2(p);
}

bool SmoothRouteInterpolator::CanPlace(const EVec2& p) { return SmoothRouteTester::CanPlace(p); }

void SmoothRouteInterpolator::TrimNearPoints(int32_t first, TileList* list)
{
    const int32_t n = int32_t(list->size());
    int32_t count = n;
    std::vector<int32_t> erase;
    const auto node = [list](int32_t i) { return ConvertFTilePtToEVec2((*list)[size_t(i)]); };
    // Each merge lowers count while the list keeps its size, so merging stops once three nodes
    // would remain.
    for (int32_t j = first; j < n - 1 && count > 3; ++j) {
        const EVec2 a = node(j), b = node(j + 1);
        if ((b - a).Mag() >= kNearNodeDistance) continue;
        EVec2 mid = (a + b) / 2.0f;
        // The merged point is pushed outwards only when it has a neighbour on both sides and the
        // later one is not the last node.
        if (j > first && j + 2 < n - 1) mid = MoveMiddlePoint(node(j - 1), mid, node(j + 2));
        (*list)[size_t(j + 1)] = SmoothRouteTester::GetFTilePt(mid);
        // The midpoint sits in slot j + 1 and j is dropped, so the next step measures from the
        // merged point and a run of close nodes collapses into one.
        erase.push_back(j);
        --count;
    }
    EraseRecorded(list, erase);
}

void SmoothRouteInterpolator::TrimNearLinearSegments(int32_t first, TileList* list)
{
    const int32_t n = int32_t(list->size());
    std::vector<int32_t> erase;
    const auto node = [list](int32_t i) { return ConvertFTilePtToEVec2((*list)[size_t(i)]); };
    int32_t a = first, m = first + 1, e = first + 2;
    // The bound keeps the last node out of every test, and the one before it serves only as an end
    // point, so neither is removed here.
    while (e < n - 1) {
        EVec2 middle = node(m);
        if (ShouldRemoveMiddle(node(a), middle, node(e))) {
            // a stays put after a removal: if node 1 goes from 0-1-2, the next test is 0-2-3,
            // measured from the last node kept.
            erase.push_back(m);
        } else {
            (*list)[size_t(m)] = SmoothRouteTester::GetFTilePt(middle);
            a = m;
        }
        m = e;
        ++e;
    }
    EraseRecorded(list, erase);
}

bool SmoothRouteInterpolator::ShouldRemoveMiddle(const EVec2& a, EVec2& m, const EVec2& e)
{
    EVec2 u = m - a, v = e - m;
    const float lu = u.Mag(), lv = v.Mag();
    const float share = lu / (lu + lv);
    const float theta = MathAcosClamped(u.Normalize() * v.Normalize());
    // A nearly straight corner needs only the stretch of a-e around the bypassed node to be clear;
    // a sharper one needs the whole cut sampled.
    if (theta < kStraightPathAngle && ClearPathBetweenEndPoints(a, e, share)) return true;
    if (ClearPathBetweenEndPointsApproximateTest(a, e, kApproximateTestStep)) return true;
    if (theta > kSharpCornerAngle) m = MoveMiddlePoint(a, m, e);
    return false;
}

bool SmoothRouteInterpolator::ClearPathBetweenEndPoints(const EVec2& a, const EVec2& e, float share)
{
    const EVec2 d = e - a;
    // The clamp keeps the first sample from falling before a. A share of 0.5 tests from 0.4 to 0.6
    // of the way.
    const float c = std::max(share, kWindowHalfWidth);
    for (int32_t i = 0; i < kWindowSamples; ++i)
        if (!CanPlace(a + (c - kWindowHalfWidth + kWindowSpacing * float(i)) * d)) return false;
    return true;
}

bool SmoothRouteInterpolator::ClearPathBetweenEndPointsApproximateTest(const EVec2& a, const EVec2& e, float step)
{
    const float length = (e - a).Mag();
    const int32_t k = int32_t(length / step);
    const EVec2 dir = (e - a) / length;
    // The end points are not tested: a length of 1 with step 0.25 samples 0.25, 0.5 and 0.75.
    // Below two steps there is no sample, and the path counts as clear.
    for (int32_t i = 1; i < k; ++i)
        if (!CanPlace(a + (float(i) * step) * dir)) return false;
    return true;
}

EVec2 SmoothRouteInterpolator::FindIntermediateUnitVector(const EVec2& u, const EVec2& v)
{
    EVec2 w = u - v;
    if (u.MagSq() != 0.0f) w.Normalize();
    return w;
}

EVec2 SmoothRouteInterpolator::MoveMiddlePoint(const EVec2& a, const EVec2& m, const EVec2& e)
{
    // For a (0,0), m (1,0), e (1,1) this is about (0.71,-0.71), away from the inside of the turn.
    const EVec2 w = FindIntermediateUnitVector(m - a, e - m);
    if (w.MagSq() == 0.0f) return m;
    EVec2 incoming = m - a;
    incoming.Normalize();
    // There must be room well beyond the push, half a unit outwards and one unit straight on, or
    // the corner stays where it is.
    if (!CanPlace(m + kPushCheck * w) || !CanPlace(m + incoming)) return m;
    const EVec2 c = m + kCornerPush * w;
    float heading = SmoothRouteTester::Heading(c - a);
    SmoothRouteTester::FixAngle(heading);
    bool ok = true;
    // The moved corner is kept only if a walker arriving from a can still turn there and reach e.
    if (m_pRouteTester) m_pRouteTester->SimulateWalk(c, e, heading, ok, kCornerPushTimeStep);
    return ok && m_pRouteTester ? c : m;
}
