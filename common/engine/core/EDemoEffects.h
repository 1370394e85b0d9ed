// EDemoEffects: the demo's particle effects. It places the emitters an
// effects attachment names at one point of the world, steps the effects
// manager once a frame, draws every visible effect into a render context,
// and releases them all (waiting out the manager's three updates) at the
// end, so that their resources are free before the demo counts them.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;

class EDemoEffects {
public:
    // The effects made from the attachment's points: one per point naming
    // an emitter, at `at`.
    uint32_t CreateAttachment(const char* name, const EVec3& at);
    // The manager's frame update.
    void Update(float dt);
    void Draw(ERC* rc);
    void Release();
};
