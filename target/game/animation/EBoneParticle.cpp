/*
 * Ties an emitter to a person's bone: the constructor requests the emitter resource, each Update
 * polls for it and then moves the emitter to the bone's current transform, and the destructor
 * gives the resource back. Request, poll and release use the same type and id, which stay fixed
 * after construction. New emitters are made from the stored client parameters, so a change to
 * those must come before the poll or Refresh that creates one.
 */
#include "target/game/animation/EBoneParticle.h"

#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "target/game/animation/ParticleEmitterLoad.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

constexpr int32_t kHiddenField = 34;
// Placed and drawn; a hidden person's emitters drop both and keep running.
constexpr uint32_t kShownFlags = Effects::Effect::kVisible | Effects::Effect::kUpdated;
// For an emitter left to finish without an owner: it has to go on updating to reach its end, and
// is then deleted.
constexpr uint32_t kLiveOutFlags = Effects::Effect::kDeleteWhenFinished | Effects::Effect::kUpdated;

}  // namespace

int32_t AnimParticleData::GetType() const
{
    // The two flags share the field with the type, so they must be masked off before the type is
    // compared or passed to the loader.
    return m_effectTypeAndFlags &
           ~int32_t(AttachmentNode::kUseEmitterPosForAlphaSort | AttachmentNode::kSendEmitterPosToForeground);
}

EBoneParticle::EBoneParticle(cXPerson* pPerson, const AnimParticleData* pParticleData,
                             bool bShouldContinueOnSkillStart)
    : m_pPerson(pPerson), m_bShouldContinueOnSkillStart(bShouldContinueOnSkillStart)
{
    if (pParticleData) {
        m_boneId = pParticleData->m_boneId;
        m_effectId = pParticleData->m_effectId;
        m_effectType = pParticleData->GetType();
        m_effectClientParams.m_sortOffset = pParticleData->m_sortOffset;
        m_effectClientParams.m_bUseEmitterPosForAlphaSort =
            pParticleData->GetFlag(AttachmentNode::kUseEmitterPosForAlphaSort) ? 1 : 0;
        m_effectClientParams.m_bForegroundEffect =
            pParticleData->GetFlag(AttachmentNode::kSendEmitterPosToForeground) ? 1 : 0;
    }
    // Has to come before the poll below, which may create the emitter at once if the resource is
    // already there.
    if (m_effectType == kEffectEmitter && m_pPerson) m_effectClientParams.m_parentTransform = BoneTransform();
    RequestParticleEmitter(m_effectType, m_effectId);
    UpdateParticleLoad();
}

EBoneParticle::~EBoneParticle()
{
    m_pPerson = nullptr;
    if (m_pFastParticleEmitter) {
        // An immediate stop removes the emitter with its particles; otherwise it stops emitting
        // and finishes alone.
        if (m_bStopImmediate) {
            if (Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton())
                manager->DeleteEffect(*m_pFastParticleEmitter);
        } else {
            m_pFastParticleEmitter->SetEffectFlags(kLiveOutFlags, true);
            m_pFastParticleEmitter->Stop();
        }
        m_pFastParticleEmitter = nullptr;
    }
    // Runs with or without an emitter, to balance the constructor's request.
    ReleaseParticleEmitter(m_effectType, m_effectId);
}

bool EBoneParticle::UpdateParticleLoad()
{
    return PollParticleEmitter(m_effectType, m_effectId, m_pREffectsEmitter, m_pFastParticleEmitter,
                               m_effectClientParams);
}

void EBoneParticle::Update()
{
    if (!UpdateParticleLoad()) return;
    const EMat4 transform = BoneTransform();
    if (!m_pFastParticleEmitter) return;
    const bool hidden = m_pPerson && m_pPerson->GetData(kHiddenField) != 0;
    // A hidden person's emitter still gets its transform below, so it is already at the bone when
    // shown again.
    m_pFastParticleEmitter->SetEffectFlags(kShownFlags, !hidden);
    m_pFastParticleEmitter->SetParentTransform(transform);
}

void EBoneParticle::RestartEffect()
{
    if (!m_pFastParticleEmitter) return;
    // The new emitter starts from these parameters; without this line it would start where the
    // bone was at an earlier creation.
    m_effectClientParams.m_parentTransform = BoneTransform();
    Refresh();
}

void EBoneParticle::Refresh()
{
    Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton();
    if (!manager || !m_pREffectsEmitter) return;
    Effects::FastParticleEmitter* const old = m_pFastParticleEmitter;
    m_pFastParticleEmitter = manager->CreateEffect(*m_pREffectsEmitter, &m_effectClientParams);
    if (old) manager->DeleteEffect(*old);
}

EMat4 EBoneParticle::BoneTransform() const
{
    EMat4 transform;
    transform.Id();
    if (SAnimator2* const animator = m_pPerson ? m_pPerson->GetSAnimator() : nullptr)
        animator->GetBonePosAndDirForParticle(m_boneId, transform);
    return transform;
}
