// Effects::EParticleObj: a particle effect an object starts from an
// attachment and moves with itself. Until the object drawables land this is
// its least stand-in: starting its effects always fails (and is counted),
// so an object only ever holds the effects a test gives it; it remembers
// the attachment it came from and counts the moves it is asked for.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class EAnimController;
class REffectsAttachment;

namespace Effects {

class EParticleObj {
public:
    EParticleObj() = default;
    explicit EParticleObj(const REffectsAttachment* attachment) : m_pAttachment(attachment) {}

    bool CreateEffects(const EMat4&, float, uint32_t)
    {
        ++s_CreateCalls;
        return false;
    }
    void UpdateEffectPosAndAlphaFade(EAnimController*, float, const EMat4&, const EVec3&, float) { ++m_Moves; }
    const REffectsAttachment* GetAttachment() const { return m_pAttachment; }

    int32_t m_Moves = 0;
    static inline int32_t s_CreateCalls = 0;

private:
    const REffectsAttachment* m_pAttachment = nullptr;
};

}  // namespace Effects
