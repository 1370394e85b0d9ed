#include "tools/DemoObjectClips.h"

#include "common/base/core/ResourceId.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "tools/AnimWriter.h"
#include "tools/DemoParticles.h"
#include "tools/DemoPersonModels.h"

#include <string>

namespace demo_object_clips {
namespace {

constexpr const char* kClipNames[kKindCount] = {"demo-use-hunger", "demo-use-comfort", "demo-use-fun"};
constexpr int32_t kFps = 30;
// The note kind the animator hands to the tree as an event number.
constexpr int32_t kXEvtNoteKind = 6;
// A first particle note starts the attachment's effects, a second one for
// the same effect stops them, letting the sparks already out live out.
constexpr int32_t kParticleNoteKind = 10;
constexpr int32_t kSparksOnMs = 200;
constexpr int32_t kSparksOffMs = 1700;
// Held at the last frame: the request ends when the clip does, once.
constexpr uint8_t kHoldAtEnd = 1;

WriteStatus BuildUseClip(const char* name, std::vector<uint8_t>& entry)
{
    AnimFields f;
    f.frames = kClipMs * kFps / 1000;
    f.fps = float(kFps);
    f.flags = 0;
    f.radius = demo_people::kClipRadius;
    f.endAction = kHoldAtEnd;
    // Every node of the adult skeleton, so the clip poses the whole person.
    f.nodes.assign(size_t(demo_people::kAdultNodes), {0, 0, 0, 0, 0, 0, 0, 0});
    f.notes = {{kSparksOnMs, kParticleNoteKind, demo_particles::kUseSparks},
               {kEventMs, kXEvtNoteKind, std::to_string(kEventNumber)},
               {kSparksOffMs, kParticleNoteKind, demo_particles::kUseSparks}};
    return BuildAnimEntry(name, 22, f, entry);
}

}  // namespace

uint32_t UseClipId(int32_t kind)
{
    return kind >= 0 && kind < kKindCount ? CalcResourceId(kClipNames[kind]) : 0;
}

}  // namespace demo_object_clips

ObjectDataAnimTable DemoObjectAnimTable()
{
    using namespace demo_object_clips;
    ObjectDataAnimTable table;
    table.resID = ObjSelector::kFirstAnimTableID;
    table.animIDs.assign(size_t(UseEntry(kKindCount - 1)) + 1, 0);
    for (int32_t k = 0; k < kKindCount; ++k) table.animIDs[size_t(UseEntry(k))] = UseClipId(k);
    return table;
}

WriteStatus AddDemoObjectClips(std::vector<ResourceEntry>& entries)
{
    using namespace demo_object_clips;
    for (const char* name : kClipNames) {
        std::vector<uint8_t> bytes;
        if (WriteStatus s = BuildUseClip(name, bytes); !s.Ok()) return s;
        entries.push_back({"animations", name, bytes, 0});
    }
    return WriteStatus::Success();
}
