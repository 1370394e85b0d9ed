// The demo's fronds: the two branch skeletons the branch manager hangs on
// every tree (palm-like and banana), their still clip, and the frond models:
// the palm's and banana's own, and the date and papaya fronds drawn on the
// palm skeleton. Each skeleton is a straight chain along +x whose joints the
// frond springs bend; each frond is a flat leaf, one section per joint.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_branches {
constexpr uint32_t kPalmBranchId = 0x052CF601;
constexpr uint32_t kBananaBranchId = 0xE3623E2B;
constexpr uint32_t kBranchAnimId = 0xEE10D636;
constexpr uint32_t kDateFrondId = 0xF87F0989;
constexpr uint32_t kPapayaFrondId = 0x406A1029;
// Joints along the chain, each this far from the last; the tip is the
// last.
constexpr int32_t kNodes = 5;
constexpr float kSection = 0.8f;
// The palm frond's one colour (R, G, B, A): a yellow green that nothing else
// on the demo lot shows.
constexpr uint8_t kPalmFrondColour[4] = {190, 220, 30, 255};
}  // namespace demo_branches

WriteStatus AddDemoTreeBranchEntries(std::vector<ResourceEntry>& entries);
