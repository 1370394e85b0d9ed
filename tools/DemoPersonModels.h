// The demo people as the game loads them: the adult skeleton of 58 nodes
// under the character id every adult's controller asks for, the two bodies
// "vok_demo_male" and "vok_demo_female" (boxes for pelvis, torso, head and
// limbs, each box's strips drawn by its bone's matrix, one colour per sex),
// the ground shadow that follows the root bone, the selection marker and the
// changing curtain, the last three under the fixed ids the drawable asks
// for. Bodies and shadow are in the controller's model units (4096 to a
// world unit); marker and curtain in world units.
#pragma once

#include "tools/CharacterWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_people {
constexpr uint32_t kAdultCharacterId = 0x1FB80AF4;
constexpr int32_t kAdultNodes = 58;
constexpr uint32_t kShadowModelId = 0x6EF2F2DA;
constexpr uint32_t kMarkerModelId = 0x6D1F0956;
constexpr uint32_t kCurtainModelId = 0x3887FCCD;
constexpr float kModelUnits = 4096.0f;
// The sphere every person's clip keeps the body in, about the root on the
// ground, in world units: up to the head and out to the hands. The
// controller's visibility sphere takes it from the clip playing.
constexpr float kClipRadius = 1.8f;
// The bodies' models, a man's and a woman's.
constexpr const char* kBodyNames[] = {"vok_demo_male", "vok_demo_female"};
// The adult skeleton the demo people and the animator tests use.
CharacterFields AdultCharacter();
}  // namespace demo_people

WriteStatus AddDemoPersonEntries(std::vector<ResourceEntry>& entries);
