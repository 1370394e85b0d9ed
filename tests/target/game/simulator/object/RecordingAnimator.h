// An adult animator that keeps what the primitives hand it and the real one
// lets go (a snap's offsets, a particle effect's request), and answers a
// particle effect with what a test set, so the primitives' tests can read
// what they passed.
#pragma once

#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cstdint>

class RecordingAnimator : public AdultMaleVokAnimator {
public:
    void SetAnimDisplacements(float x, float y, float facing) override
    {
        m_DisplaceX = x;
        m_DisplaceY = y;
        m_DisplaceFacing = facing;
        ++m_DisplacementSets;
    }
    int32_t StartParticleEffectFromOrvelPrimitive(uint32_t guid, uint32_t duration) override
    {
        m_LastParticleGuid = guid;
        m_LastParticleDuration = duration;
        return m_ParticleEffectAnswer;
    }
    // Puts a recorder in place of the person's animator.
    static RecordingAnimator* Install(cXPerson* person)
    {
        auto* const recorder = new RecordingAnimator;
        person->ReplaceSAnimator(recorder);
        return recorder;
    }

    float m_DisplaceX = 0.0f;
    float m_DisplaceY = 0.0f;
    float m_DisplaceFacing = 0.0f;
    int32_t m_DisplacementSets = 0;
    uint32_t m_LastParticleGuid = 0;
    uint32_t m_LastParticleDuration = 0;
    int32_t m_ParticleEffectAnswer = 1;
};
