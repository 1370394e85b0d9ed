// Skeletons for character entries written from each node's offset from its
// parent, and the two animal skeletons the animators expect: the chimp's 57
// nodes and the boar's 49, each with its legs' chains bent at the middle
// joint in the bind pose, facing +y with the left side at -x. Used by the
// demo people and by the animator and limb IK tests.
#pragma once

#include "tools/CharacterWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SkeletonNode {
    int32_t parent = -1;
    std::array<float, 3> offset{};  // from the parent, world units
    std::string name;
};

// The nodes placed at their bind positions (a node turns about its place,
// so the file holds places, not offsets), children listed in node order.
CharacterFields SkeletonFromOffsets(const std::vector<SkeletonNode>& nodes);
// Node n's bind position: the sum of the offsets up to the root.
std::array<float, 3> SkeletonBindPosition(const std::vector<SkeletonNode>& nodes, int32_t node);

namespace animal_skeletons {
constexpr int32_t kChimpNodes = 57;
constexpr int32_t kBoarNodes = 49;
}  // namespace animal_skeletons

std::vector<SkeletonNode> ChimpSkeleton();
std::vector<SkeletonNode> BoarSkeleton();
CharacterFields ChimpCharacter();
CharacterFields BoarCharacter();
