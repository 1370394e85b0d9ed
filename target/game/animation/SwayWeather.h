// What the two tree sway managers ask of the weather and the simulator each
// frame: the wind their springs step under, and whether the springs step at
// all. Forced rain keeps the trees moving through a paused simulator, so
// the storm still shows on a paused lot.
#pragma once

#include "target/game/animation/simulation/SwayWind.h"

// The weather's wind with the manager's force multiplier; calm without a
// weather manager.
SwayWind ReadSwayWind(float forceMultiplier);
enum class SwayKind { kTrunks, kBranches };
// A lot without a weather manager or a simulator sways freely.
bool SwayStepsThisFrame(SwayKind kind);
