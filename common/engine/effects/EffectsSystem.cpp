/*
 * Starts and stops the effects system behind one file-wide flag: the start runs the maths and
 * emitter module set-up before the manager's Initialize, and the stop clears the flag and tells
 * the manager.
 */
#include "common/engine/effects/EffectsSystem.h"

#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/EffectsMath.h"
#include "common/engine/effects/FastParticleEmitter.h"

namespace Effects {

namespace {
bool l_bIsInitialized = false;
}  // namespace

bool InitializeEffectsSystem()
{
    if (l_bIsInitialized) return false;
    // Set before the steps below, so a start that fails still counts as started.
    l_bIsInitialized = true;
    InitEffectsMath();
    FastParticleEmitter::InitModule();
    EffectsManager* const manager = EffectsManager::GetSingleton();
    return manager && manager->Initialize();
}

bool ShutdownEffectsSystem()
{
    if (!l_bIsInitialized) return false;
    l_bIsInitialized = false;
    if (EffectsManager* const manager = EffectsManager::GetSingleton()) manager->Shutdown();
    return true;
}

}  // namespace Effects
