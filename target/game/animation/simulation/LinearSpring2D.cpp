/*
 * Steps a mass on a damped spring under the wind force and converts its displacement into a bend
 * for a tree of given proportions. Update splits the frame into steps, and
 * ComputeTipRotationTranslation reads the resulting position without changing it. The two free
 * functions supply the section and drag formulas.
 */
#include "target/game/animation/simulation/LinearSpring2D.h"

#include "common/base/core/MathUtil.h"

#include <algorithm>
#include <cmath>

float SwaySectionMOI(float area)
{
    // The squared radius: an area of 4π gives 4, and so a result of 4π.
    const float r2 = area / kSwayPi;
    return kSwayPi * r2 * r2 * 0.25f;
}

float SwayViscousDrag(float stiffness, float mass, float fDragMulFactor)
{
    // Twice the factor times the natural frequency in cycles per second. A stiffness to mass ratio
    // of 4π² gives 1 when the factor is 0.5.
    return (1.0f / (2.0f * kSwayPi)) * 2.0f * fDragMulFactor * fastsqrtf(stiffness / mass);
}

LinearSpring2D::LinearSpring2D(float length, float area, float mass) : m_length(length), m_area(area), m_mass(mass)
{
    Init();
}

void LinearSpring2D::Init()
{
    m_invmass = 1.0f / m_mass;
    // Must come before CalculateConstants, which reads it for the stiffness.
    m_MOI = SwaySectionMOI(m_area);
    m_curForce.Set(0.0f);
    CalculateConstants(100000.0f, 100.0f, 90.0f);
}

void LinearSpring2D::CalculateConstants(float elasticModulus, float stiffnessFactor, float fDragMulFactor)
{
    m_elasticModulus = elasticModulus;
    m_stiffness = stiffnessFactor * elasticModulus * m_MOI / (m_length * m_length * m_length);
    m_viscousDrag = SwayViscousDrag(m_stiffness, m_mass, fDragMulFactor);
}

void LinearSpring2D::Update(float dt, const SwayWind& wind)
{
    m_curForce = wind.Force();
    if (dt <= kStep) {
        Step(dt);
        return;
    }
    const int32_t cap = std::max(wind.CapBase(), kMinStepCap);
    // A frame of 1/60 gives 3 steps, covering 0.015. The cap is 20 steps up to level 4 and 25 at
    // level 5.
    const int32_t steps = std::min(int32_t(200.0f * dt), cap);
    for (int32_t i = 0; i < steps; ++i) Step(kStep);
}

void LinearSpring2D::Step(float h)
{
    const EVec3 oldAcc = m_acc;
    m_pos += h * m_vel + (0.5f * h * h) * m_acc;
    // Uses the new position and a velocity carried half a step ahead by the old acceleration.
    m_acc = m_invmass * (m_curForce - m_stiffness * m_pos - m_viscousDrag * (m_vel + (0.5f * h) * m_acc));
    m_vel += (0.5f * h) * (oldAcc + m_acc);
}

void LinearSpring2D::ComputeTipRotationTranslation(float lengthRatio, float areaRatio, EQuat& rot, EVec3& trans,
                                                   float mulfac) const
{
    const float a2 = areaRatio * areaRatio;
    float ratio = lengthRatio * lengthRatio * lengthRatio / (a2 * a2);
    // Length ratio 2 at area ratio 1 gives 8, held to 4.
    ratio = ratio > 4.0f ? 4.0f : (ratio > 0.0f ? ratio : 0.0f);
    const EVec3 d = -ratio * m_pos;
    const float angle = mulfac * MathAtan(3.0f * d.Mag() / (m_length * lengthRatio));
    EVec3 axis(m_pos.y, -m_pos.x, 0.0f);
    // Tiny displacements are scaled up before normalising. A zero one stays zero and fails the
    // unit length test below, so rot is not set.
    if (axis.MagSq() < 1e-20f) axis *= 1e20f;
    axis.Normalize();
    if (std::fabs(axis.Mag() - 1.0f) < 0.001f) rot.Set(axis, angle);
    trans.Set(0.0f);
}

void LinearSpring2D::Reset()
{
    m_pos.Set(0.0f);
    m_vel.Set(0.0f);
    m_acc.Set(0.0f);
}
