// FundsProbe: money for the build and buy run, when the game runs with
// "-fundsprobe". A new game moves the family in with no money (the move-in
// empties the family's funds), so nothing in the catalogue could be
// bought. A few frames into live play the probe gives the lot's household
// kFundsProbeAmount, as a tree's payment would, and traces it with the
// frame. Application thread only, once a frame after the game's update;
// nothing without the argument.
#pragma once

#include <cstdint>

inline constexpr int32_t kFundsProbeAmount = 1000;

void UpdateFundsProbe();
