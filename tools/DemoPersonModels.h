// The demo people as the game loads them: the adult skeleton of 58 nodes
// under the character id every adult's controller asks for, the body-part
// models the appearance tables name (boxes, each drawn by its bone's matrix
// in a shader the person's skin quadrant replaces; weldable, the parts
// meeting at shared corners; head, torso, arms and legs with a lattice; the
// head's twelve morph targets), the ground shadow that follows the root bone, the selection marker and the
// changing curtain, the last three under the fixed ids the drawable asks
// for. Bodies and shadow are in the controller's model units (4096 to a
// world unit); marker and curtain in world units.
#pragma once

#include "tools/CharacterWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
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
// The body-part models.
constexpr const char* kHeadModelName = "vok_head";
constexpr const char* kHairModelName = "vok_hair";
constexpr const char* kTorsoModelName = "vok_torso";
constexpr const char* kLowerBodyModelName = "vok_lowerbody";
constexpr const char* kShoesModelName = "vok_shoes";
constexpr const char* kSleevesModelName = "vok_sleeves";
constexpr const char* kHatModelName = "vok_hat";
// The head's morph targets in the order its clothing set lists them: three
// each for chin, eyes, mouth and nose.
std::vector<std::string> HeadMorphTargetNames();
// Every body-part model, the morph targets with them.
std::vector<std::string> PartModelNames();
// The models set 1 or 2 of a clothing list (the tables' body-part index)
// names: the head with its morph targets, the torso with the sleeves, the
// hair, lower body and shoes; a hat in set 2 only; none for the rest.
std::vector<uint32_t> ClothingSetModels(uint32_t list, int32_t setNumber);
// The adult skeleton the demo people and the animator tests use.
CharacterFields AdultCharacter();
}  // namespace demo_people

WriteStatus AddDemoPersonEntries(std::vector<ResourceEntry>& entries);
