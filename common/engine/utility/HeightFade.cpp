/*
 * Turns the eye's height into a ceiling alpha, which then weights how far the interest point
 * moves, so Setup must run first.
 */
#include "common/engine/utility/HeightFade.h"

namespace {

constexpr float kFadeStartHeight = 2.5f;
constexpr float kFadeEndHeight = 3.0f;
constexpr float kLowInterestDistance = 3.5f;

}  // namespace

void HeightFade::Setup(const EVec3& eye)
{
    const float z = eye.z;
    if (z < kFadeStartHeight) {
        m_ceilingAlpha = 1.0f;
    } else if (z < kFadeEndHeight) {
        // At height 2.75 this is 1 - 0.25 / 0.5 = 0.5.
        m_ceilingAlpha = 1.0f - (z - kFadeStartHeight) / (kFadeEndHeight - kFadeStartHeight);
    } else {
        m_ceilingAlpha = 0.0f;
    }
}

EVec3 HeightFade::GenerateAdjustedInterestPt(const EVec3& baseEyePoint, EVec3 baseInterestPoint) const
{
    EVec3 direction = baseInterestPoint - baseEyePoint;
    direction.Normalize();
    const EVec3 fullAdjustedPoint = baseEyePoint + kLowInterestDistance * direction;
    // With alpha 0.5 and a point 10 units away, the result lies 3.5 * 0.5 + 10 * 0.5 = 6.75 units
    // from the eye.
    return fullAdjustedPoint * m_ceilingAlpha + baseInterestPoint * (1.0f - m_ceilingAlpha);
}
