// The demo people's locomotion and idle clips: the walk and run loops, whose
// roots move at 28.8 and 60.8 sixteenths of a tile a second, the standing
// idle (standard idles 3 and 70), the three two-second fidgets (67 to 69),
// the turns on the spot and into a walk, the run stops and the walk and run
// curves, and the standard animation table (global table 150) that names
// them; and the idle every adult's drawable starts on, under its fixed id.
// Used by the demo world's object data and the demo disc.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_locomotion {
constexpr uint32_t kFirstIdleAnimId = 0xC00A15D1;
}  // namespace demo_locomotion

// Global table 150: entry i is the clip of standard animation i, 0 where
// the demo has none.
ObjectDataAnimTable DemoStandardAnimTable();
// Global table 156, the adults' miscellaneous animations: the reactions to
// a remembered person (307 to 314) and to a nearby influence (320 to 322)
// play the demo's fidgets, so a person noticing the world always has a clip.
ObjectDataAnimTable DemoMiscAnimTable();
// Appends the clips to the "animations" archive's entries.
WriteStatus AddDemoLocomotionClips(std::vector<ResourceEntry>& entries);
