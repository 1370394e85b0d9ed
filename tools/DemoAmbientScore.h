// The demo disc's ambient score for lot 1, "score1", over the demo samples:
// surf looping along the lot's south edge all day, a bird chirping near
// the listener now and then between 6 and 20 h, and rain noise over the lot
// while it rains at the demo weather's rainy level; and the character-
// creation stage's score, "scoreDOV": surf by the stage's water, heard
// from the dock.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_ambient {
constexpr const char* kScore1 = "score1";
constexpr const char* kScoreDOV = "scoreDOV";
constexpr const char* kSurfSample = "surf";
constexpr const char* kBirdSample = "chirp";
// The lot's side in tiles, world units alike.
constexpr float kLotSide = 48.0f;
}  // namespace demo_ambient

WriteStatus BuildDemoScore1(std::vector<uint8_t>& entry);
WriteStatus AddDemoAmbientScores(std::vector<ResourceEntry>& entries);
