/*
 * Turns an attachment's points into live effects and then drives them through the one effects
 * manager, which holds all the state between calls. CreateAttachment borrows the attachment and
 * its emitters from their resource managers just long enough to create from them. Draw hands the
 * manager a visitor that renders what is visible. Each method fetches the manager anew and gives
 * up when there is none.
 */
#include "common/engine/core/EDemoEffects.h"

#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/EffectsVisitor.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"

namespace {

// Draws the visible effects, as the game's pre-render pass chooses them.
class DemoDrawVisitor : public Effects::EffectsVisitor {
public:
    explicit DemoDrawVisitor(ERC* rc) : m_rc(rc) {}
    bool Visit(Effects::Effect& effect) override
    {
        if (effect.GetEffectFlag(Effects::Effect::kVisible)) effect.Render(m_rc);
        return true;
    }
    // The cast picks the overload for a plain effect; without it the call would choose this
    // overload again and never end.
    bool Visit(Effects::FastParticleEmitter& emitter) override { return Visit(static_cast<Effects::Effect&>(emitter)); }
    bool Visit(Effects::EffectsSequencer&) override { return true; }

private:
    ERC* m_rc;
};

}  // namespace

uint32_t EDemoEffects::CreateAttachment(const char* name, const EVec3& at)
{
    Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton();
    REffectsAttachment* const attachment = g_effectsAttachmentMan.AddRef(name);
    if (!manager || !attachment) return 0;
    uint32_t created = 0;
    const TArray<AttachmentNode>& nodes = attachment->GetNodes();
    for (int32_t i = 0; i < nodes.GetSize(); ++i) {
        if (nodes[i].effectId == 0) continue;
        REffectsEmitter* const emitter = g_effectsEmitterMan.AddRef(nodes[i].effectId);
        if (!emitter) continue;
        Effects::Effect::ClientParams params;
        // Row 3 of the matrix holds the translation. Of the node itself only the emitter id and
        // the sort offset are used.
        params.m_parentTransform[3][0] = at.x;
        params.m_parentTransform[3][1] = at.y;
        params.m_parentTransform[3][2] = at.z;
        params.m_sortOffset = nodes[i].sortOffset;
        if (manager->CreateEffect(*emitter, &params)) ++created;
        // Given back in the same pass, whether or not an effect was created.
        g_effectsEmitterMan.DelRef(emitter, ENABLE_CACHING);
    }
    g_effectsAttachmentMan.DelRef(attachment, ENABLE_CACHING);
    return created;
}

void EDemoEffects::Update(float dt)
{
    if (Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton()) manager->Update(dt);
}

void EDemoEffects::Draw(ERC* rc)
{
    Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton();
    if (!manager || !rc) return;
    DemoDrawVisitor visitor(rc);
    manager->ForEachActiveEffect(visitor);
}

void EDemoEffects::Release()
{
    Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton();
    if (!manager) return;
    manager->DeleteAll();
    // Deleted effects are destroyed only some updates later; steps of zero time get through those
    // without advancing the effects.
    for (uint32_t i = 0; i < Effects::EffectsManager::kFramesBeforeDestruction; ++i) manager->Update(0.0f);
}
