// The demo lot's decor the simulator never sees: a palm and a boat standing
// on the ground of lot 1's level (DemoLevel.h). The palm's record names the
// palm's type; the level swaps in the trees' shared character and the palm's
// model and animation, written here under those fixed ids. The boat's record
// names its model directly.
#pragma once

#include "target/game/level/MidLotInstance.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_decor {
constexpr uint32_t kTreeCharacterId = 0xD4511347;
constexpr uint32_t kPalmModelId = 0x0AA65934;
constexpr uint32_t kPalmAnimId = 0x6E6F0999;
constexpr uint32_t kBoatModelId = 0x9718034A;
// The model id by which a record asks the level for a palm.
constexpr uint32_t kPalmRecordModelId = 0x1D65D74F;
// Where the records stand: on the ground beyond the hut as live play first
// looks at the lot, clear of its roof from the picture tests' eye.
constexpr float kPalmPos[3] = {17.0f, 12.0f, 0.0f};
constexpr float kBoatPos[3] = {20.0f, 10.0f, 0.0f};
// The one colour (R, G, B, A) of the trunk's, the crown's and the hull's
// textures.
constexpr uint8_t kBarkColour[4] = {120, 80, 40, 255};
constexpr uint8_t kLeafColour[4] = {20, 90, 30, 255};
constexpr uint8_t kHullColour[4] = {200, 60, 40, 255};
}  // namespace demo_decor

// The palm's record, then the boat's.
std::vector<MidLotObject> DemoDecorRecords();
// The character, animation, models and their shaders and textures.
WriteStatus AddDemoDecorEntries(std::vector<ResourceEntry>& entries);
