// The demo people's sparks: an effects attachment of one emitter on the head
// bone, which the demo objects' use clip starts with a particle note and
// stops with a second one before it ends, so a person using an object
// throws sparks over their head while the clip plays. The emitter draws a
// small white texture of its own, tinted by its particles.
// Used by the demo objects' clips and the demo disc.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_particles {
// The attachment a particle note names.
inline constexpr const char* kUseSparks = "demo-use-sparks";
// The adult skeleton's head.
inline constexpr int8_t kHeadBone = 16;
}  // namespace demo_particles

// Appends the texture, the emitter and the attachment.
WriteStatus AddDemoParticleEntries(std::vector<ResourceEntry>& entries);
