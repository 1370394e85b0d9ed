// LinearSpring2D: the trunk of one tree type, a damped cantilever whose tip
// the wind pushes sideways. The trunk manager owns one per type and steps it
// once a frame; every tree of the type reads its bend from it, scaled by the
// tree's own height and thickness.
#pragma once

#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"
#include "target/game/animation/simulation/SwayWind.h"

#include <cstdint>

class LinearSpring2D {
public:
    static constexpr float kStep = 0.005f;
    static constexpr int32_t kMinStepCap = 20;

    LinearSpring2D(float length, float area, float mass);
    virtual ~LinearSpring2D() = default;

    void Init();
    void CalculateConstants(float elasticModulus, float stiffnessFactor, float fDragMulFactor);
    // Fixed sub-steps; time beyond the capped count is dropped, not carried.
    void Update(float dt, const SwayWind& wind);
    // rot is left as given while the spring has no sideways displacement.
    void ComputeTipRotationTranslation(float lengthRatio, float areaRatio, EQuat& rot, EVec3& trans,
                                       float mulfac) const;
    void Reset();

    float m_length;
    float m_area;
    float m_mass;
    float m_invmass = 0.0f;
    float m_elasticModulus = 0.0f;
    float m_MOI = 0.0f;
    float m_stiffness = 0.0f;
    float m_viscousDrag = 0.0f;
    EVec3 m_pos{0.0f};
    EVec3 m_vel{0.0f};
    EVec3 m_acc{0.0f};
    EVec3 m_curForce{0.0f};

private:
    void Step(float h);
};

// The second moment of area of a round section of the given area.
float SwaySectionMOI(float area);
// The drag of a spring of that stiffness and mass.
float SwayViscousDrag(float stiffness, float mass, float fDragMulFactor);
