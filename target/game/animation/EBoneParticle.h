// EBoneParticle: an effect attached to a skeleton node. Until bone particles
// land this is its least stand-in: it is made with its data (and, from a
// note, its person and whether it runs on), updated, restarted and stopped,
// keeps whether it goes on past a skill's start, and draws nothing.
#pragma once

#include <cstdint>

class cXPerson;

struct EBoneParticleData {
    uint32_t boneId = 0;
    uint32_t effectId = 0;
    uint8_t typeAndFlags = 0;
    int32_t sortOffset = 0;
};

class EBoneParticle {
public:
    explicit EBoneParticle(const EBoneParticleData& data) : m_Data(data) {}
    EBoneParticle(cXPerson* person, const EBoneParticleData& data, bool continual)
        : m_Data(data), m_pPerson(person), m_bContinual(continual)
    {
    }
    void Update() {}
    void Stop(bool immediately)
    {
        m_bStopped = true;
        m_bStoppedImmediately = immediately;
    }
    void SetStopImmediate(bool immediately) { Stop(immediately); }
    void RestartEffect()
    {
        ++m_Restarts;
        m_bStopped = false;
    }
    bool GetShouldContinueOnSkillStart() const { return m_bContinueOnSkillStart; }
    void SetShouldContinueOnSkillStart(bool on) { m_bContinueOnSkillStart = on; }
    void SetForeground(bool on) { m_bForeground = on; }

    EBoneParticleData m_Data;
    cXPerson* m_pPerson = nullptr;
    bool m_bContinual = false;
    bool m_bStopped = false;
    bool m_bStoppedImmediately = false;
    bool m_bContinueOnSkillStart = false;
    bool m_bForeground = false;
    int32_t m_Restarts = 0;
};
