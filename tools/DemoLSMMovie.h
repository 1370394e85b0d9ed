// "LSM", the demo disc's lot-select map movie: a map container the game
// scrolls from island to island holding the 27 lots, each a plate over the
// lot's rectangle with its picture slot ("LSM_0" ... "LSM_26") and its tiki
// slot ("LSM_tiki0" ...), and the halo mark; the island gadget, the
// information box with its two texts ("getloc:LSM_island_name",
// "getloc:LSM_travel_time"), the legend and the other named elements the
// map moves, each registered with the root so the game's reflows and tweens
// (and their callbacks) reach it. The player's select writes "LSM_select",
// cancel "LSM_cancel", left and right "LSM_left" and "LSM_right". Once
// loaded it reads "LSM_exists". The lots' slots (all but lot 1's), the
// tikis' and the halo mark's are drawn by the host with the pictures the
// map installs under their names, each lot's kept a little inside its
// rectangle.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// A lot's plate and the sea around the islands, as 0xAARRGGBB.
constexpr uint32_t kDemoLSMLotColour = 0xFFD8C080u;
constexpr uint32_t kDemoLSMWaterColour = 0xFF2060A0u;

WriteStatus BuildDemoLSMFiles(const char* base, std::vector<BigMemberFile>& files);
// The pictures the map installs in its slots, each of one colour: every
// lot's five states, the unlit and lit tikis and the halo mark.
WriteStatus AddDemoLSMPictures(std::vector<ResourceEntry>& entries);
