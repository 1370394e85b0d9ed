// AngularSpring: one frond, a damped rod turning about its base under the
// wind and under gravity that gusts with the wind level. The branch manager
// owns one per branch orientation and steps it once a frame; every frond of
// that orientation on every tree takes its bend from it. Branches move at
// 0.225 of real time, which is what makes them read as heavy in the wind.
#pragma once

#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"
#include "target/game/animation/simulation/SwayWind.h"

#include <cstdint>

class AngularSpring {
public:
    static constexpr float kStep = 0.0075f;
    static constexpr int32_t kMinStepCap = 4;
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr float kTimeDivisor = 4.44445f;
    // 4000π: beyond it a velocity or acceleration is taken as runaway.
    static constexpr float kMaxRate = 12566.4f;

    // dir's length becomes the rod's length.
    AngularSpring(const EVec3& dir, float mass, float xArea, bool bEnableGravityUpdate);
    virtual ~AngularSpring() = default;

    void Init();
    void CalculateConstants(float elasticModulus, float stiffnessFactor, float fDragMulFactor);
    // Fixed sub-steps of the slowed frame time; what is left is dropped.
    void Update(float dt, const SwayWind& wind);
    // The gusts, the torque and the new accelerations for a sub-step of h.
    void UpdateAngularAcceleration(float h, int32_t windLevel);
    void UpdateExternalTorque();
    void ComputeTipRotationTranslation(EQuat& rot, EVec3& unused, float mulfac) const;
    void Reset();

    // The angle the rod's tip turns through when its joint turns by a.
    static float TipAngle(float a);

    EVec3 m_orient{0.0f};
    EVec3 m_rotAxis{0.0f};
    EVec3 m_normal{0.0f};
    EVec3 m_currentNormal{0.0f};
    EVec3 m_currentOrient{0.0f};
    float m_xArea;
    float m_elasticMod = 0.0f;
    float m_viscousDrag = 0.0f;
    float m_length = 0.0f;
    float m_mass;
    float m_mMOI = 0.0f;
    float m_invmMOI = 0.0f;
    float m_stiffness = 0.0f;
    float m_rotAngle = 0.0f;
    float m_twistAngle = 0.0f;
    float m_angularVel = 0.0f;
    float m_twistVel = 0.0f;
    float m_angularAcc = 0.0f;
    float m_twistAcc = 0.0f;
    bool m_bEnableGravityUpdate;
    EVec3 m_gravityForce{0.0f};
    EVec3 m_externForce{0.0f};
    float m_extTorque = 0.0f;
    float m_twistTorque = 0.0f;

private:
    void Step(float h, int32_t windLevel);
};
