// GameEffectsManager: sorts the running particle emitters among the level's
// transparent drawing. Once a frame, before the order table is drawn, every
// placed emitter goes into the current level's order table (or its
// depth-of-field foreground list) as an entry whose callback renders it.
#pragma once

#include "common/engine/effects/EffectsVisitor.h"

#include <cstdint>

class ELevelDrawData;
class EInstance;
struct EOrderTableData;

class EffectsPreRenderVisitor : public Effects::EffectsVisitor {
public:
    // Effect flag the game's particle-effect wrapper sets when it first
    // places the effect.
    static constexpr int32_t kPlaced = 0x800;
    static constexpr int32_t kForegroundSortMode = 0x8000;

    ~EffectsPreRenderVisitor() override = default;
    bool Visit(Effects::Effect& effect) override;
    bool Visit(Effects::FastParticleEmitter& emitter) override;
    bool Visit(Effects::EffectsSequencer& sequencer) override;

    // The instance every inserted entry names; it is never drawn.
    static EInstance& PlaceholderInstance();
};

class GameEffectsManager {
public:
    static GameEffectsManager* GetSingleton();
    void PreRender() const;
    static void RenderCB(ELevelDrawData& dd, EOrderTableData* e);
};
