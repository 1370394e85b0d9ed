// WallFadeParms: one tuning of the wall fade, the trapezoid's widths and the
// distances and alphas over which a wall piece in the way fades. The wall
// manager keeps two (direct control and classic) and the one in use.
#pragma once

class WallFadeParms {
public:
    // The name is the tuning's label only; it is not kept.
    constexpr WallFadeParms(const char*, float nearDist, float farDist, bool is3d)
        : m_fadeDistFarSideOfFadeLine(farDist), m_fadeDistNearSideOfFadeLine(nearDist), m_3d(is3d)
    {
        CalcRanges();
    }
    virtual constexpr ~WallFadeParms() = default;

    // A far side nearer than the near side is raised to it; the ranges follow.
    void Validate();

    bool m_fade = true;
    float m_fadeDistFarSideOfFadeLine = 0.0f;
    float m_fadeDistNearSideOfFadeLine = 0.0f;
    float m_fadeMinAlpha = 0.05f;
    float m_fadeMaxAlpha = 1.0f;
    float m_fadeLowAlpha = 0.0f;
    float m_trapWidthAtCursor = 2.55f;
    float m_trapWidthAtEye = 15.0f;
    float m_fadeRange = 0.0f;
    float m_fadeRecipricalRange = 0.0f;
    bool m_3d = false;

private:
    constexpr void CalcRanges()
    {
        m_fadeRange = m_fadeDistFarSideOfFadeLine - m_fadeDistNearSideOfFadeLine;
        // A zero range would divide by zero: the fade is then a step.
        m_fadeRecipricalRange = m_fadeRange != 0.0f ? 1.0f / m_fadeRange : 0.0f;
    }
};
