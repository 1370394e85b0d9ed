// Effects::EParticleObj: a particle effect an object starts from an
// attachment and moves with itself. Until the object drawables land this is
// its least stand-in: starting its effects fails unless a test says they
// start (each start is counted, and a started set keeps the attachment id
// it was started from), so an object only holds the effects a test lets it
// have; it remembers the attachment it came from and counts the moves it is
// asked for.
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

    bool CreateEffects(const EMat4&, float, uint32_t attachmentId)
    {
        ++s_CreateCalls;
        if (s_bCreateSucceeds) m_attachmentId = attachmentId;
        return s_bCreateSucceeds;
    }
    void UpdateEffectPosAndAlphaFade(EAnimController*, float, const EMat4&, const EVec3&, float) { ++m_Moves; }
    const REffectsAttachment* GetAttachment() const { return m_pAttachment; }

    int32_t m_Moves = 0;
    bool m_bEffectIsContinual = false;
    uint32_t m_attachmentId = 0;
    static inline int32_t s_CreateCalls = 0;
    static inline bool s_bCreateSucceeds = false;

private:
    const REffectsAttachment* m_pAttachment = nullptr;
};

}  // namespace Effects
