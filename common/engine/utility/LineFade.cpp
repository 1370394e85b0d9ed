/*
 * Setup turns the eye-to-interest segment into a delta and per-axis reciprocals, so the box
 * queries need no division; it must run again when either point moves. Disabling overwrites the
 * reciprocals and the test point but keeps both real points, from which SetEnabled rebuilds.
 */
#include "common/engine/utility/LineFade.h"

#include <cmath>

namespace {

// Stands in for the reciprocal of a delta too small to divide by, and makes
// every test fail while the fade is off.
constexpr float kFarAway = 10000.0f;
constexpr float kMinDelta = 5e-6f;

}  // namespace

void LineFade::Setup(const EVec3& eye, const EVec3& interest)
{
    // SetEnabled passes this object's own members by reference, so both are copied before any
    // member changes.
    const EVec3 e = eye;
    const EVec3 i = interest;
    m_eyePoint = e;
    m_interestPoint = i;
    m_interestTestPoint = i;
    m_eye2Interest = i - e;
    for (int axis = 0; axis < 3; ++axis) {
        const float delta = m_eye2Interest[axis];
        m_eye2InterestRecip[axis] = std::fabs(delta) > kMinDelta ? 1.0f / delta : kFarAway;
    }
    if (!m_isEnabled) {
        m_eye2InterestRecip.Set(kFarAway);
        m_interestTestPoint.x = -kFarAway;
        m_interestTestPoint.y = -kFarAway;
    }
}

void LineFade::SetEnabled(bool enabled)
{
    if (enabled == m_isEnabled) return;
    m_isEnabled = enabled;
    Setup(m_eyePoint, m_interestPoint);
}

bool LineFade::IsLineIntersected(const EBound3& bounds) const
{
    // Only the face each slab is entered by is tried.
    for (int i = 0; i < 3; ++i) {
        // With eye x 0, interest x 10 and a box from 4 to 6, recip is 0.1, face 4 and t 0.4.
        const float recip = m_eye2InterestRecip[i];
        const float face = recip > 0.0f ? bounds.vMin[i] : bounds.vMax[i];
        const float t = recip * (face - m_eyePoint[i]);
        // An eye strictly inside the box gives a negative t on each axis, so the result is false.
        if (!(0.0f <= t && t <= 1.0f)) continue;
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const float pj = m_eyePoint[j] + t * m_eye2Interest[j];
        const float pk = m_eyePoint[k] + t * m_eye2Interest[k];
        if (bounds.vMin[j] <= pj && pj <= bounds.vMax[j] && bounds.vMin[k] <= pk && pk <= bounds.vMax[k]) return true;
    }
    return false;
}

bool LineFade::IsInterestPointInside2D(const EBound3& bounds) const
{
    const EVec3& p = m_interestTestPoint;
    return bounds.vMin.x < p.x && p.x < bounds.vMax.x && bounds.vMin.y < p.y && p.y < bounds.vMax.y;
}
