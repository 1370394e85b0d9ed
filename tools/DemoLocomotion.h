// The demo people's locomotion clips: the walk and run loops, whose roots
// move at 28.8 and 60.8 sixteenths of a tile a second, the standing idle,
// the turns on the spot and into a walk, the run stops and the walk and run
// curves, and the standard animation table (global table 150) that names
// them. Used by the demo world's object data and the demo disc.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// Global table 150: entry i is the clip of standard animation i, 0 where
// the demo has none.
ObjectDataAnimTable DemoStandardAnimTable();
// Appends the clips to the "animations" archive's entries.
WriteStatus AddDemoLocomotionClips(std::vector<ResourceEntry>& entries);
