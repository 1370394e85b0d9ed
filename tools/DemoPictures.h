// DemoPictures: the demo disc's flat pictures for the screens' picture
// slots. Each picture id is a shader showing one colour, and each colour a
// texture of its own, written once however many pictures show it.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <vector>

// A colour, as its texture's name and its texels' red, green, blue, alpha.
struct DemoColour {
    const char* name;
    std::array<uint8_t, 4> rgba;
};

struct DemoPicture {
    uint32_t id;
    DemoColour colour;
};

// The colours' textures, then one shader per picture id (a repeated id is
// written once), onto entries.
WriteStatus AddDemoPictures(const std::vector<DemoPicture>& pictures, std::vector<ResourceEntry>& entries);
