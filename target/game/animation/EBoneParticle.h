// EBoneParticle: one particle emitter riding a bone of a person. The
// person's animator makes one for each particle note and for the water wake,
// updates it every frame and deletes it when the effect ends. The emitter
// resource loads in the background; the emitter is made on the first update
// after the load and placed at the bone from then on. Deleting the particle
// lets the emitter's particles live out unless it was told to stop at once.
#pragma once

#include "common/engine/effects/Effect.h"
#include "common/engine/resource/EffectsRecords.h"
#include "target/game/animation/MainHeapObject.h"

#include <cstdint>

class cXPerson;
class REffectsEmitter;

namespace Effects {
class FastParticleEmitter;
}

// The request for one bone particle, built by the animator from an
// attachment node.
struct AnimParticleData {
    // The type without the two flag bits.
    int32_t GetType() const;
    bool GetFlag(int32_t mask) const { return (m_effectTypeAndFlags & mask) != 0; }

    uint32_t m_boneId = 0;
    uint32_t m_effectId = 0;
    int16_t m_effectTypeAndFlags = 0;
    int16_t m_sortOffset = 0;
};

class EBoneParticle : public MainHeapObject {
public:
    EBoneParticle(cXPerson* pPerson, const AnimParticleData* pParticleData, bool bShouldContinueOnSkillStart);
    ~EBoneParticle();
    EBoneParticle(const EBoneParticle&) = delete;
    EBoneParticle& operator=(const EBoneParticle&) = delete;

    void Update();
    void RestartEffect();
    // A new emitter from the held resource, then the old one goes.
    void Refresh();
    // True once the emitter exists.
    bool UpdateParticleLoad();

    void SetStopImmediate(bool on) { m_bStopImmediate = on; }
    void SetShouldContinueOnSkillStart(bool on) { m_bShouldContinueOnSkillStart = on; }
    bool GetShouldContinueOnSkillStart() const { return m_bShouldContinueOnSkillStart; }

    // The parameters the next emitter is made with.
    Effects::Effect::ClientParams& GetClientParams() { return m_effectClientParams; }
    Effects::FastParticleEmitter* GetEmitter() const { return m_pFastParticleEmitter; }
    uint32_t GetBoneId() const { return m_boneId; }
    uint32_t GetEffectId() const { return m_effectId; }

private:
    // The bone's orientation; identity without a person or its animator.
    EMat4 BoneTransform() const;

    Effects::Effect::ClientParams m_effectClientParams;
    cXPerson* m_pPerson = nullptr;
    uint32_t m_boneId = 0;
    uint32_t m_effectId = 0;
    int32_t m_effectType = 0;
    Effects::FastParticleEmitter* m_pFastParticleEmitter = nullptr;
    REffectsEmitter* m_pREffectsEmitter = nullptr;
    bool m_bStopImmediate = false;
    bool m_bShouldContinueOnSkillStart = false;
};
