// EBoneParticle: an effect attached to a skeleton node. Until bone particles
// land this is its least stand-in: it is made with its data, updated and
// stopped, and draws nothing.
#pragma once

#include <cstdint>

struct EBoneParticleData {
    uint32_t boneId = 0;
    uint32_t effectId = 0;
    uint8_t typeAndFlags = 0;
    int32_t sortOffset = 0;
};

class EBoneParticle {
public:
    explicit EBoneParticle(const EBoneParticleData& data) : m_Data(data) {}
    void Update() {}
    void Stop(bool immediately)
    {
        m_bStopped = true;
        m_bStoppedImmediately = immediately;
    }
    EBoneParticleData m_Data;
    bool m_bStopped = false;
    bool m_bStoppedImmediately = false;
};
