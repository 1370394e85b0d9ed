/*
 * Builds one effects attachment, named kUseSparks, whose single node ties the emitter kEmitterName
 * to the bone kHeadBone, and appends it to the entries.
 */
#include "tools/DemoParticles.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/resource/EffectsRecords.h"
#include "tools/EffectsWriter.h"

WriteStatus AddDemoParticleEntries(std::vector<ResourceEntry>& entries)
{
    using namespace demo_particles;
    std::vector<uint8_t> bytes;
    const AttachmentNodeRecord node =
        MakeAttachmentNode(uint8_t(kEffectEmitter), kHeadBone, 0, CalcResourceId(kEmitterName));
    // A failed build returns before anything is appended.
    if (WriteStatus s = BuildEffectsAttachmentEntry(kUseSparks, {node}, bytes); !s.Ok()) return s;
    entries.push_back({"effectsAttachments", kUseSparks, bytes, 0});
    return WriteStatus::Success();
}
