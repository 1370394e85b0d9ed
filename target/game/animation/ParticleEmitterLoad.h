// The background load both particle wrappers share: the emitter resource is
// asked for by id when the wrapper is made, looked for without waiting each
// frame until it is there, then kept and made into an emitter by the effects
// manager. Only an emitter node's type loads anything.
#pragma once

#include "common/engine/effects/Effect.h"

#include <cstdint>

class REffectsEmitter;

namespace Effects {
class FastParticleEmitter;
}

// Starts the load for an emitter type.
void RequestParticleEmitter(int32_t type, uint32_t effectId);
// Gives back what the request took, loaded or still queued; only an emitter
// type asked for anything, so no other releases another holder's reference.
void ReleaseParticleEmitter(int32_t type, uint32_t effectId);
// True when the resource was held already, or arrived now and its emitter
// was made (with params); false while it loads and for other types.
bool PollParticleEmitter(int32_t type, uint32_t effectId, REffectsEmitter*& resource,
                         Effects::FastParticleEmitter*& emitter, Effects::Effect::ClientParams& params);
