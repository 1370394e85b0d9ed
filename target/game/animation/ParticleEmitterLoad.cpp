/*
 * Starts, polls and releases the background load of an emitter resource; node types other than
 * kEffectEmitter pass through untouched. The request takes the reference, polling borrows it, and
 * release gives it back.
 */
#include "target/game/animation/ParticleEmitterLoad.h"

#include "common/engine/effects/EffectsManager.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"

void RequestParticleEmitter(int32_t type, uint32_t effectId)
{
    if (type == kEffectEmitter) g_effectsEmitterMan.AddRefAsync(effectId);
}

void ReleaseParticleEmitter(int32_t type, uint32_t effectId)
{
    if (type == kEffectEmitter && effectId != 0) g_effectsEmitterMan.DelRefAsync(effectId, ENABLE_CACHING);
}

bool PollParticleEmitter(int32_t type, uint32_t effectId, REffectsEmitter*& resource,
                         Effects::FastParticleEmitter*& emitter, Effects::Effect::ClientParams& params)
{
    if (type != kEffectEmitter) return false;
    if (resource) return true;
    // The reference is the one the request asked for: this only looks.
    auto* const found = static_cast<REffectsEmitter*>(g_effectsEmitterMan.GetRef(effectId));
    if (!found) return false;
    // Kept before the emitter is made: if creation fails this poll answers false, while later ones
    // answer true with the emitter still null.
    resource = found;
    Effects::EffectsManager* const manager = Effects::EffectsManager::GetSingleton();
    emitter = manager ? manager->CreateEffect(*found, &params) : nullptr;
    return emitter != nullptr;
}
