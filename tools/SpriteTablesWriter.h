// The sprite quick data's tables: "SpriteIdToResIdNode", unnamed rows in
// the order given (a test may give them unsorted), each with its
// properties when it has them, and "ECntrMdlLkupTable", one row listing
// the counter models.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct SpriteIdEntry {
    uint32_t resID = 0;
    uint32_t shaderID = 0;
    // width, height, xpos, ypos, zpos
    std::optional<std::array<float, 5>> props;
};
struct CounterModelEntry {
    uint32_t defaultID = 0;
    uint32_t counterTopID = 0;
    uint32_t counterBaseID = 0;
    uint32_t counterCornerID = 0;
};

void AddSpriteIdToResIdTable(QuickdataImageBuilder& b, const std::vector<SpriteIdEntry>& rows);
void AddCounterModelTable(QuickdataImageBuilder& b, const std::vector<CounterModelEntry>& counters);
