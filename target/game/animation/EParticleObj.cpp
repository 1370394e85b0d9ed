/*
 * Turns an effects attachment into a list of emitters and keeps them placed. CreateEffects empties
 * the set, takes a reference on the attachment and makes one effect for each node with an effect
 * id; the per-frame update then polls each effect's load, and places and fades those whose emitter
 * exists. Effects copy what they need from their node. On release, running emitters are left to
 * finish by themselves while the set lets go of its resources.
 */
#include "target/game/animation/EParticleObj.h"

#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/ParticleEmitterLoad.h"
#include "target/game/simulator/qdata/ResData.h"

#include <new>

namespace Effects {

namespace {

constexpr uint32_t kShownFlags = Effect::kVisible | Effect::kUpdated;
constexpr uint32_t kLiveOutFlags = Effect::kDeleteWhenFinished | Effect::kUpdated;

}  // namespace

EParticleEffect::EParticleEffect(const AttachmentNode& node, const EMat4& parentTransform)
    : m_effectId(node.effectId), m_effectType(node.GetAttachmentType()), m_boneId(node.GetBoneId())
{
    m_effectClientParams.m_sortOffset = node.sortOffset;
    m_effectClientParams.m_bUseEmitterPosForAlphaSort = node.GetFlag(AttachmentNode::kUseEmitterPosForAlphaSort) ? 1 : 0;
    m_effectClientParams.m_parentTransform = parentTransform;
    // The request has to precede the poll, which may already make the emitter, so the client
    // parameters are filled in before both.
    RequestParticleEmitter(m_effectType, m_effectId);
    UpdateParticleEffectLoad();
}

EParticleEffect::~EParticleEffect()
{
    if (m_pFastParticleEmitter) {
        m_pFastParticleEmitter->SetEffectFlags(kLiveOutFlags, true);
        m_pFastParticleEmitter->Stop();
        // The particles outlive the object whose sort position they were
        // given: from now on they sort by their own.
        m_pFastParticleEmitter->GetClientParams().SetSortPos(nullptr);
        m_pFastParticleEmitter = nullptr;
        // With an emitter the reference is dropped through the held resource; without one it is
        // released by type and id. The return keeps both from running.
        g_effectsEmitterMan.DelRef(m_pREffectsEmitter, ENABLE_CACHING);
        return;
    }
    ReleaseParticleEmitter(m_effectType, m_effectId);
}

bool EParticleEffect::UpdateParticleEffectLoad()
{
    // Remembered so that hiding happens just on the poll that makes the emitter. Hiding on each
    // poll would blank a bone effect that was placed earlier but is skipped while the controller
    // has no nodes.
    const bool had = m_pFastParticleEmitter != nullptr;
    const bool loaded = PollParticleEmitter(m_effectType, m_effectId, m_pREffectsEmitter, m_pFastParticleEmitter,
                                            m_effectClientParams);
    if (!had && m_pFastParticleEmitter) m_pFastParticleEmitter->SetEffectFlags(kShownFlags, false);
    return loaded;
}

void EParticleEffect::SetPos(const EMat4& m, const EVec3* sortPos)
{
    if (!m_pFastParticleEmitter) return;
    // Placing is also what shows the emitter, so it does not appear at its creation transform
    // first.
    m_pFastParticleEmitter->SetEffectFlags(kShownFlags, true);
    m_pFastParticleEmitter->SetParentTransform(m);
    m_pFastParticleEmitter->GetClientParams().SetSortPos(sortPos);
}

void EParticleEffect::SetAlphaFade(float alpha)
{
    if (m_pFastParticleEmitter) m_pFastParticleEmitter->SetAlphaScale(alpha);
}

EParticleObj::~EParticleObj() { ReleaseAll(); }

void EParticleObj::ReleaseAll()
{
    // The list is constructed as owner of its effects, so this deletes them as well as the
    // entries.
    m_effectList.DeleteAll();
    if (m_pEffectAttachment) g_effectsAttachmentMan.DelRef(m_pEffectAttachment, ENABLE_CACHING);
    m_pEffectAttachment = nullptr;
}

bool EParticleObj::CreateEffects(const EMat4& mObj, float unused, const ObjAnimDef& def)
{
    // This returns before anything is released, so effects already in the set go on.
    if (!def || def.GetEffectAttachmentId() == 0) return false;
    return CreateEffects(mObj, unused, def.GetEffectAttachmentId());
}

bool EParticleObj::CreateEffects(const EMat4& mObj, float, uint32_t effectAttachmentId)
{
    // Released before the lookup, so a missing attachment leaves the set empty rather than with
    // its former effects.
    ReleaseAll();
    m_pEffectAttachment = g_effectsAttachmentMan.AddRef(effectAttachmentId);
    if (!m_pEffectAttachment) return false;
    const TArray<AttachmentNode>& nodes = m_pEffectAttachment->GetNodes();
    for (int32_t i = 0; i < nodes.GetSize(); ++i) {
        // Skipped nodes make list positions differ from node positions; each effect therefore
        // carries its own bone number.
        if (nodes[i].effectId == 0) continue;
        if (auto* const effect = new (std::nothrow) EParticleEffect(nodes[i], mObj)) m_effectList.AddTail(effect);
    }
    // An attachment whose nodes all lack an effect id still gives true, with an empty list.
    if (nodes.GetSize() != 0) return true;
    ReleaseAll();
    return false;
}

void EParticleObj::UpdateEffectPosAndAlphaFade(const EAnimController& ac, float, const EMat4& mObj,
                                               const EVec3* sortPos, float alphaScale)
{
    const int32_t nodeCount = ac.GetNodeCount();
    for (auto it = m_effectList.Head(); it; it = m_effectList.Next(it)) {
        EParticleEffect* const effect = m_effectList.GetData(it);
        // Polling here is what turns a finished load into an emitter, so the update must keep
        // being called while effects are loading.
        if (!effect || !effect->UpdateParticleEffectLoad()) continue;
        const int32_t bone = effect->GetBoneId();
        if (bone < 0) {
            effect->SetPos(mObj, sortPos);
            effect->SetAlphaFade(alphaScale);
            continue;
        }
        // With 20 nodes, bone 19 takes the controller's matrix and bone 20 the identity. With no
        // nodes the effect keeps its last place and fade.
        if (nodeCount <= 0) continue;
        EMat4 transform;
        if (bone < nodeCount) ac.CalcNodeOrient(bone, transform);
        else transform.Id();
        effect->SetPos(transform, sortPos);
        effect->SetAlphaFade(alphaScale);
    }
}

}  // namespace Effects
