/*
 * Integrates the swing and twist of one rod under gravity and wind, then turns the two angles into
 * a tip rotation. Update slows the frame time and hands it to Step, which moves the angles, has
 * UpdateAngularAcceleration refresh the torques and accelerations, and only then moves the
 * velocities. Init must have set the axis, inertia and spring constants before the first step,
 * which the constructor sees to.
 */
#include "target/game/animation/simulation/AngularSpring.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/effects/EffectsRandom.h"
#include "target/game/animation/simulation/LinearSpring2D.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGravity = -10.0f;
constexpr float kGravityRamp = 0.1f;

float ClampRate(float v) { return std::clamp(v, -AngularSpring::kMaxRate, AngularSpring::kMaxRate); }

float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

// The length comes from dir itself because m_orient is made a unit vector. Init divides by mass
// times length squared, so both must be non-zero, and dir needs a sideways part because the axis
// is built from its x and y.
AngularSpring::AngularSpring(const EVec3& dir, float mass, float xArea, bool bEnableGravityUpdate)
    : m_orient(dir), m_xArea(xArea), m_length(dir.Mag()), m_mass(mass), m_bEnableGravityUpdate(bEnableGravityUpdate)
{
    m_orient.Normalize();
    Init();
}

void AngularSpring::Init()
{
    m_rotAngle = 0.0f;
    m_angularVel = 0.0f;
    m_angularAcc = 0.0f;
    m_currentNormal.Set(0.0f);
    m_externForce.Set(0.0f);
    m_currentOrient = m_orient;
    // The inertia of a thin rod about one end: mass 3 and length 2 give 4.
    m_mMOI = m_mass * m_length * m_length / 3.0f;
    m_invmMOI = 1.0f / m_mMOI;
    // Horizontal and at right angles to the rod: a rod along (1, 0, 0) turns about (0, 1, 0).
    m_rotAxis = EVec3(-m_orient.y, m_orient.x, 0.0f);
    m_rotAxis.Normalize();
    m_normal = m_orient / m_rotAxis;
    m_normal.Normalize();
    CalculateConstants(1250.0f, 5.0f, 0.5f);
}

void AngularSpring::CalculateConstants(float elasticModulus, float stiffnessFactor, float fDragMulFactor)
{
    m_elasticMod = elasticModulus;
    m_stiffness = stiffnessFactor * elasticModulus * SwaySectionMOI(m_xArea) / (m_length * m_length);
    m_viscousDrag = SwayViscousDrag(m_stiffness, m_mass, fDragMulFactor);
}

void AngularSpring::Update(float dt, const SwayWind& wind)
{
    if (m_bEnableGravityUpdate) {
        if (m_gravityForce.z > kGravity) m_gravityForce.z -= kGravityRamp;
        if (m_gravityForce.z <= kGravity) m_bEnableGravityUpdate = false;
    }
    m_externForce = wind.Force();
    // A frame of 0.02 becomes 0.0045, one short step. A frame of 0.05 becomes 0.01125, one step of
    // 0.0075.
    const float scaled = std::min(dt, kMaxFrameTime) / kTimeDivisor;
    if (scaled <= kStep) {
        Step(scaled, wind.level);
        return;
    }
    const int32_t cap = std::max(wind.CapBase(), kMinStepCap);
    const int32_t steps = std::min(int32_t(133.333f * scaled), cap);
    for (int32_t i = 0; i < steps; ++i) Step(kStep, wind.level);
}

void AngularSpring::Step(float h, int32_t windLevel)
{
    // The old accelerations are saved because the call below overwrites them. Angles advance with
    // the old values, velocities with the mean of old and new, so this order has to stay.
    const float oldAcc = m_angularAcc;
    const float oldTwistAcc = m_twistAcc;
    m_rotAngle += h * m_angularVel + 0.5f * h * h * m_angularAcc;
    m_twistAngle += h * m_twistVel + 0.5f * h * h * m_twistAcc;
    UpdateAngularAcceleration(h, windLevel);
    m_angularVel = ClampRate(m_angularVel + 0.5f * h * (oldAcc + m_angularAcc));
    m_twistVel = ClampRate(m_twistVel + 0.5f * h * (oldTwistAcc + m_twistAcc));
}

void AngularSpring::UpdateAngularAcceleration(float h, int32_t windLevel)
{
    const float l = float(windLevel);
    m_gravityForce.z += l * (2.0f * Effects::Rand2f() - 1.0f);
    // At level 2 the force stays between -12 and -8; at level 0 it is held at exactly -10.
    m_gravityForce.z = std::clamp(m_gravityForce.z, kGravity - l, kGravity + l);
    UpdateExternalTorque();

    const float k = m_stiffness;
    const float c = m_viscousDrag;
    const float a0 = m_angularAcc;
    const float w = m_angularVel;
    const float wt = m_twistVel;
    float acc = 0.0f;
    float twist = 0.0f;
    // The swing's last acceleration picks the drag law for both motions: root, square or linear.
    // At a velocity of 4 the velocity parts are 8c, 16c and 4c. Multiplying by the sign or by the
    // magnitude keeps the drag opposed to the motion.
    if (a0 > 200.0f * kSwayPi) {
        acc = m_extTorque - k * m_rotAngle - 4.0f * c * (0.5f * h * a0 + SignOf(w) * fastsqrtf(std::fabs(w)));
        twist = m_twistTorque - 4.0f * k * m_twistAngle -
                4.0f * c * (0.5f * h * m_twistAcc + SignOf(wt) * fastsqrtf(std::fabs(wt)));
    } else if (a0 > kSwayPi) {
        acc = m_extTorque - k * m_rotAngle - c * (w * std::fabs(w) + 0.5f * h * a0);
        twist = m_twistTorque - 4.0f * k * m_twistAngle - c * (wt * std::fabs(wt) + 0.5f * h * m_twistAcc);
    } else {
        acc = m_extTorque - k * m_rotAngle - c * (w + 0.5f * h * a0);
        twist = m_twistTorque - 4.0f * k * m_twistAngle - c * (wt + 0.5f * h * m_twistAcc);
    }
    m_angularAcc = ClampRate(acc * m_invmMOI);
    m_twistAcc = ClampRate(twist * m_invmMOI);
}

void AngularSpring::UpdateExternalTorque()
{
    const EVec3 f = m_gravityForce + m_externForce;
    EMat4 turn;
    EQuat(m_rotAxis, -m_rotAngle).ToMat4(turn);
    // Turned afresh from the rest direction each time, so rounding errors do not build up over the
    // steps.
    m_currentOrient = m_orient * turn;
    m_currentOrient.Normalize();
    const EVec3 t = m_currentOrient / f;
    m_extTorque = (t * m_rotAxis) * m_length;
    m_twistTorque = t.z;
}

float AngularSpring::TipAngle(float a)
{
    const float c = MathCos(a);
    // A joint angle of 0 gives 0, and 60 degrees gives 90: the cosine is 0.5, the quotient 0 and
    // its arc cosine 90. The cosine loses the sign of a, so the last line puts it back.
    const float t = kSwayPi - MathAcosClamped((1.0f - 2.0f * c) / fastsqrtf(5.0f - 4.0f * c));
    return std::copysign(std::fabs(t), a);
}

void AngularSpring::ComputeTipRotationTranslation(EQuat& rot, EVec3&, float mulfac) const
{
    const float a = mulfac * TipAngle(m_rotAngle);
    const float b = mulfac * TipAngle(m_twistAngle);
    rot.Set(-b, -a, b);
}

void AngularSpring::Reset()
{
    m_rotAngle = m_twistAngle = 0.0f;
    m_angularVel = m_twistVel = 0.0f;
    m_angularAcc = m_twistAcc = 0.0f;
    m_bEnableGravityUpdate = true;
}
