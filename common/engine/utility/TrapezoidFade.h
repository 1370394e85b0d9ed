// The trapezoid of walls between the camera and the point of interest: a
// wall piece's distance from it becomes the piece's alpha, so walls in the
// way fade. The game sets eye, up, interest and parameters each frame; the
// walls are rebuilt lazily, on the first CalcAlpha after a change. A plain
// value: the engine keeps one, _interestFade.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class TrapezoidFade {
public:
    static constexpr int kNumWalls = 5;

    constexpr TrapezoidFade() = default;

    void SetEye(const EVec3& eye);
    void SetUp(const EVec3& up);
    void SetInterest(const EVec3& interest);
    // Widths are full widths; distances at or past the fade line scale by
    // fadeRecipricalRange into an alpha.
    void SetParms(float trapWidthAtEye, float trapWidthAtInterest, float fadeRange, float fadeDistNearSideOfFadeLine,
                  float fadeRecipricalRange, float fadeMaxAlpha, float fadeMinAlpha, float fadeLowAlpha, bool bIn3D,
                  int planeCount);
    void Enable(bool enabled) { m_bEnabled = enabled; }

    // Rebuilds the walls when anything changed since the last rebuild.
    void Setup();
    float CalcAlpha(const EBound3& bounds);

    // A wall as a plane, its normal pointing out of the trapezoid: 0 and 2
    // the sides, 1 the far end. In the ground-plane form the walls are
    // relative to the eye at height 0.
    const EVec4& GetWall(int i) const { return m_trapWall[i]; }

private:
    void BuildWalls2D(const EVec3& vInterest);
    void BuildWalls3D(const EVec3& vInterest);

    EVec3 m_eye{0.0f};
    EVec3 m_up{0.0f};
    EVec3 m_interest{0.0f};
    EVec3 m_trapNearCenterPos{0.0f};
    float m_trapWidthAtEye = 0.0f;
    float m_trapWidthAtInterest = 0.0f;
    float m_fadeRange = 0.0f;
    float m_fadeDistNearSideOfFadeLine = 0.0f;
    float m_fadeRecipricalRange = 0.0f;
    float m_fadeMaxAlpha = 0.0f;
    float m_fadeMinAlpha = 0.0f;
    float m_fadeLowAlpha = 0.0f;
    bool m_bIn3D = false;
    int32_t m_planeCount = 0;
    bool m_bEnabled = false;
    bool m_parmsChanged = false;
    EVec4 m_trapWall[kNumWalls]{EVec4(0.0f), EVec4(0.0f), EVec4(0.0f), EVec4(0.0f), EVec4(0.0f)};
};
