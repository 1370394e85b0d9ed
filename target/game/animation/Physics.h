// Physics: a plain motion state that moving markers and tools embed and
// integrate themselves; how they integrate it is theirs.
#pragma once

#include "common/base/core/EVec.h"

class Physics {
public:
    const EVec3& PhysicsGetPos() const { return m_physicsPos; }
    void PhysicsSetPos(const EVec3& pos) { m_physicsPos = pos; }
    void PhysicsSetVelocity(const EVec3& velocity) { m_physicsVelocity = velocity; }
    void PhysicsSetAcceleration(const EVec3& acceleration) { m_physicsAcceleration = acceleration; }
    void PhysicsSetDrag(float drag) { m_physicsVelocityDrag = drag; }
    void PhysicsSetMaxVelocity(float max) { m_physicsVelocityMax = max; }

    EVec3 m_physicsPos{0.0f};
    EVec3 m_physicsVelocity{0.0f};
    EVec3 m_physicsAcceleration{0.0f};
    float m_physicsVelocityDrag = 0.0f;
    float m_physicsVelocityMax = 0.0f;
    float m_physicsAccelerationScale = 0.0f;
};
