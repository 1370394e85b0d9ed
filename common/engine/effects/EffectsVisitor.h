// Effects::EffectsVisitor: how the game walks the running effects (to draw
// them). Each visit answers whether the walk goes on. No sequencer effect
// exists; its visit stays part of the interface.
#pragma once

namespace Effects {

class Effect;
class FastParticleEmitter;
class EffectsSequencer;

class EffectsVisitor {
public:
    virtual ~EffectsVisitor() = default;
    virtual bool Visit(Effect& effect) = 0;
    virtual bool Visit(FastParticleEmitter& emitter) = 0;
    virtual bool Visit(EffectsSequencer& sequencer) = 0;
};

}  // namespace Effects
