// The demo people's sparks: an effects attachment of one emitter, the demo
// disc's "sparks" (the campfire's), on the head bone. The demo objects' use
// clip starts it with a particle note and stops it with a second one before
// it ends, so a person using an object throws sparks from their head while
// the clip plays. Used by the demo objects' clips and the demo disc.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_particles {
// The attachment a particle note names.
inline constexpr const char* kUseSparks = "demo-use-sparks";
inline constexpr const char* kEmitterName = "sparks";
// The adult skeleton's head.
inline constexpr int8_t kHeadBone = 16;
}  // namespace demo_particles

// Appends the attachment.
WriteStatus AddDemoParticleEntries(std::vector<ResourceEntry>& entries);
