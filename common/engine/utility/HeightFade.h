// Fades the ceiling with the camera's height and, when the camera is low,
// pulls the point of interest towards it so the wall trapezoid stays short.
// The game sets it up once a frame. A plain value: the engine keeps one,
// g_heightFade.
#pragma once

#include "common/base/core/EVec.h"

class HeightFade {
public:
    constexpr HeightFade() = default;

    // Ceiling alpha 1 below height 2.5, 0 from 3.0, linear between.
    void Setup(const EVec3& eye);
    float GetCeilingAlpha() const { return m_ceilingAlpha; }

    // Blends, by the ceiling alpha, from the real point of interest towards
    // the point 3.5 units from the eye in its direction.
    EVec3 GenerateAdjustedInterestPt(const EVec3& baseEyePoint, EVec3 baseInterestPoint) const;

    void SetCeilingForceInvisible(bool force) { m_forceCeilingTransparent = force; }
    bool GetCeilingForceInvisible() const { return m_forceCeilingTransparent; }
    float GetWallAlpha(float alpha) const { return alpha; }

private:
    float m_ceilingAlpha = 0.0f;
    // Kept for the ceiling drawing; nothing here reads it.
    bool m_forceCeilingTransparent = false;
};
