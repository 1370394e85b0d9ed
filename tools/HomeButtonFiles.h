// The home-button menu's files for a disc, under "DATA/HomeButton2": a
// layout archive per console language, the speaker sounds, the message and
// configuration texts and the menu's sound archive (small stand-in bytes the
// host's menu library only takes), and the ban icon twice: as a texture
// palette of an intensity-alpha picture and as a 24-bit bitmap.
#pragma once

#include "tools/DiscFiles.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

inline constexpr const char* kHomeButtonDiscFolder = "DATA/HomeButton2";

// The ban icon's bitmap file: a 54-byte header, then 56 x 56 pixels in
// blue, green, red order, bottom row first. A red ring crossed by a bar on
// black.
std::vector<uint8_t> BuildBanIconBitmap();

// Adds every file to files, replacing files of the same path.
WriteStatus AddHomeButtonFiles(DiscFiles& files);
