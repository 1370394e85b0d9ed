/*
 * PreRender hands a visitor to the effects manager, and the visitor's overload for particle
 * emitters builds an order table entry holding the emitter's address. When the level's drawing
 * reaches that entry, RenderCB turns the address back into the emitter and renders it. The entry
 * holds a bare pointer, so an emitter must outlive the drawing of the table it was put into.
 */
#include "target/game/level/GameEffectsManager.h"

#include "common/engine/core/EEngine.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ELevelDrawData.h"
#include "target/game/level/ERLevel.h"

bool EffectsPreRenderVisitor::Visit(Effects::Effect&) { return true; }

bool EffectsPreRenderVisitor::Visit(Effects::EffectsSequencer&) { return true; }

bool EffectsPreRenderVisitor::Visit(Effects::FastParticleEmitter& emitter)
{
    if (!emitter.GetEffectFlag(kPlaced)) return true;
    const Effects::Effect::ClientParams& params = emitter.GetClientParams();
    // The level reads the position while inserting, so the emitter's own
    // may live on this stack.
    const EVec3 worldPos = emitter.GetWorldPos();
    EOrderTableData entry;
    entry.SetDefaults();
    entry.callbackParam1 = reinterpret_cast<uintptr_t>(&emitter);
    // The client's sort position is taken when it is set and the emitter-position flag is 0; a
    // null pointer or a set flag falls back to the emitter's world position.
    entry.pvPos = params.m_pSortPos && params.m_bUseEmitterPosForAlphaSort == 0 ? params.m_pSortPos
                                                                                 : &worldPos;
    entry.sortOffset = params.m_sortOffset;
    entry.pInstance = &PlaceholderInstance();
    entry.pfnCallback = &GameEffectsManager::RenderCB;
    ERLevel* const level = _pEngine ? _pEngine->GetCurrentLevel() : nullptr;
    if (!level) return false;
    if (params.m_bForegroundEffect) {
        entry.sortMode = kForegroundSortMode;
        level->InsertInDOFForegroundObjectList(entry);
    } else {
        level->InsertInOrderTable(entry);
    }
    return true;
}

EInstance& EffectsPreRenderVisitor::PlaceholderInstance()
{
    // Built on first use and shared by the entries of every emitter, so it must not carry state
    // belonging to one of them.
    static EInstance placeholder;
    return placeholder;
}

GameEffectsManager* GameEffectsManager::GetSingleton()
{
    static GameEffectsManager manager;
    return &manager;
}

void GameEffectsManager::PreRender() const
{
    Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton();
    if (!effects) return;
    EffectsPreRenderVisitor visitor;
    effects->ForEachActiveEffect(visitor);
}

void GameEffectsManager::RenderCB(ELevelDrawData& dd, EOrderTableData* e)
{
    auto* const emitter = reinterpret_cast<Effects::FastParticleEmitter*>(e->callbackParam1);
    if (!emitter) return;
    emitter->Render(dd.prc);
    // The emitter drew straight through the context, so dd must not go on assuming that the shader
    // it last set is still current.
    dd.DirtyShader();
}
