// The demo objects' clips: what a person plays once it stands at an object's
// slot, one clip per kind of object (in the order of the demo world's
// kinds), two seconds long, holding its last frame, with one event note "1"
// at its middle for the action's tree to count and the particle notes that
// start and stop the demo sparks around it. The types' animation table
// (table 129, the adults' table of the file the object types live in) lists
// kind k's clip at entry k + 1: entry 0 names none, as an animate request
// for index 0 stops the running skill instead of playing one.
// Used by the demo world's object data and the demo disc.
#pragma once

#include "tools/DemoObjectModels.h"
#include "tools/ObjectDataImageWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_object_clips {
using demo_objects::kKindCount;
constexpr int32_t kClipMs = 2000;
constexpr int32_t kEventMs = 1000;
constexpr int16_t kEventNumber = 1;
// The entry of kind k's clip in the types' table.
constexpr int16_t UseEntry(int32_t kind) { return int16_t(kind + 1); }
// 0 for a kind the demo does not have.
uint32_t UseClipId(int32_t kind);
}  // namespace demo_object_clips

ObjectDataAnimTable DemoObjectAnimTable();
// Appends the clips to the "animations" archive's entries.
WriteStatus AddDemoObjectClips(std::vector<ResourceEntry>& entries);
