// Writes the host's one-texture palette files (platform/tpl/TPL.h): the
// header, then the texels at the first aligned offset.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// texels are in the processor's tiled layout and must be exactly the
// level's size; refuses an empty or oversized texture and a format the
// palette files cannot carry.
WriteStatus BuildTpl(uint16_t width, uint16_t height, uint32_t format, const std::vector<uint8_t>& texels,
                     std::vector<uint8_t>& file);
