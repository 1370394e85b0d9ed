#include "common/engine/utility/TrapezoidFade.h"

#include <algorithm>

namespace {

// The normal in the ground plane perpendicular to edge, turned clockwise and
// made unit length (a zero edge leaves it zero).
EVec3 GroundNormal(const EVec3& edge)
{
    EVec2 n{edge.y, -edge.x};
    n.Normalize();
    return EVec3(n);
}

EVec4 Wall(const EVec3& normal, float w) { return EVec4(normal.x, normal.y, normal.z, w); }

// The trapezoid's corners: 0 on the -across side, 2 on the +across side, at
// the eye and at the interest end, half of each full width out.
struct TrapCorners {
    EVec3 vNear0, vNear2, vFar0, vFar2;
};

TrapCorners Corners(const EVec3& eye, const EVec3& vInterest, const EVec3& across, float widthAtEye,
                    float widthAtInterest)
{
    return {eye - (widthAtEye / 2.0f) * across, eye + (widthAtEye / 2.0f) * across,
            vInterest - (widthAtInterest / 2.0f) * across, vInterest + (widthAtInterest / 2.0f) * across};
}

}  // namespace

void TrapezoidFade::SetEye(const EVec3& eye)
{
    m_eye = eye;
    m_parmsChanged = true;
}

void TrapezoidFade::SetUp(const EVec3& up)
{
    m_up = up;
    m_parmsChanged = true;
}

void TrapezoidFade::SetInterest(const EVec3& interest)
{
    m_interest = interest;
    m_parmsChanged = true;
}

void TrapezoidFade::SetParms(float trapWidthAtEye, float trapWidthAtInterest, float fadeRange,
                             float fadeDistNearSideOfFadeLine, float fadeRecipricalRange, float fadeMaxAlpha,
                             float fadeMinAlpha, float fadeLowAlpha, bool bIn3D, int planeCount)
{
    m_trapWidthAtEye = trapWidthAtEye;
    m_trapWidthAtInterest = trapWidthAtInterest;
    m_fadeRange = fadeRange;
    m_fadeDistNearSideOfFadeLine = fadeDistNearSideOfFadeLine;
    m_fadeRecipricalRange = fadeRecipricalRange;
    m_fadeMaxAlpha = fadeMaxAlpha;
    m_fadeMinAlpha = fadeMinAlpha;
    m_fadeLowAlpha = fadeLowAlpha;
    m_bIn3D = bIn3D;
    m_planeCount = planeCount;
    m_parmsChanged = true;
}

void TrapezoidFade::Setup()
{
    if (!m_parmsChanged) return;
    m_trapNearCenterPos = m_eye;
    if (!m_bIn3D) m_trapNearCenterPos.z = 0.0f;

    // The far end lies half a unit past the point of interest.
    EVec3 toInterest = m_interest - m_eye;
    toInterest.Normalize();
    const EVec3 vInterest = m_interest + 0.5f * toInterest;
    if (m_bIn3D) {
        BuildWalls3D(vInterest);
    } else {
        BuildWalls2D(vInterest);
    }
    m_parmsChanged = false;
}

void TrapezoidFade::BuildWalls2D(const EVec3& vInterest)
{
    const EVec3& eye = m_eye;
    EVec3 v = vInterest - eye;
    v.z = 0.0f;

    // The far wall's offset is the length of (v.x, v.y, 0, 1), not of v: it
    // sits slightly beyond the interest end.
    EVec2 farNormal{v.x, v.y};
    farNormal.Normalize();
    m_trapWall[1] = Wall(EVec3(farNormal), -EVec4(v.x, v.y, 0.0f, 1.0f).Mag());

    const EVec3 q{farNormal.y, -farNormal.x, 0.0f};
    const TrapCorners c = Corners(eye, vInterest, q, m_trapWidthAtEye, m_trapWidthAtInterest);

    const EVec3 n0 = GroundNormal(c.vNear0 - c.vFar0);
    m_trapWall[0] = Wall(n0, -((c.vNear0 - eye) * n0));
    const EVec3 n2 = GroundNormal(c.vFar2 - c.vNear2);
    m_trapWall[2] = Wall(n2, -((c.vNear2 - eye) * n2));
}

void TrapezoidFade::BuildWalls3D(const EVec3& vInterest)
{
    EVec3 farNormal = vInterest - m_eye;
    farNormal.Normalize();
    m_trapWall[1] = Wall(farNormal, -(vInterest * farNormal));

    // Not unit length when the view tilts: the side walls narrow with it.
    const EVec3 q{farNormal.y, -farNormal.x, 0.0f};
    const TrapCorners c = Corners(m_eye, vInterest, q, m_trapWidthAtEye, m_trapWidthAtInterest);
    const EVec3 vRaised0 = c.vNear0 + 5.0f * m_up;
    const EVec3 vRaised2 = c.vNear2 + 5.0f * m_up;

    EVec3 n0 = (c.vFar0 - c.vNear0) / (c.vFar0 - vRaised0);
    n0.Normalize();
    m_trapWall[0] = Wall(n0, -(c.vNear0 * n0));
    EVec3 n2 = (c.vNear2 - c.vFar2) / (c.vNear2 - vRaised2);
    n2.Normalize();
    m_trapWall[2] = Wall(n2, -(c.vFar2 * n2));
    // Walls 3 and 4 stay zero: no caller asks for more than three.
}

float TrapezoidFade::CalcAlpha(const EBound3& bounds)
{
    if (!m_bEnabled) return 1.0f;
    if (m_parmsChanged) Setup();

    EVec3 pt = bounds.Center();
    if (!m_bIn3D) {
        pt.z = 0.0f;
        pt -= m_trapNearCenterPos;
    }
    // The count comes from the caller; the walls beyond the array are none.
    const int32_t planeCount = std::min<int32_t>(m_planeCount, kNumWalls);
    float fdMax = -100.0f;
    for (int32_t i = 0; i < planeCount; ++i) {
        const float d = pt * m_trapWall[i] + m_trapWall[i].w - m_fadeDistNearSideOfFadeLine;
        if (d > fdMax) fdMax = d;
    }

    const float alpha = fdMax * m_fadeRecipricalRange;
    if (alpha >= m_fadeMaxAlpha) return 1.0f;
    if (alpha >= m_fadeMinAlpha) return alpha;
    return m_fadeLowAlpha;
}
