// The tile data's tables "WallSet", "FloorSet" and "FenceSet", one row each
// whose list points at the catalogue's entries in pattern order; an absent
// entry is a null pointer, and an empty list a null VECTOR.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WallTileEntry {
    uint32_t cost = 0;
    std::u16string name{};
    uint32_t shaderID = 0;
    int32_t category = 0;
    bool displayInCatalog = true;
    int16_t cultureFlags = 0;
};
struct FloorTileEntry {
    uint32_t cost = 0;
    std::u16string name{};
    uint32_t sound = 0;
    uint32_t shaderID = 0;
    int32_t category = 0;
    bool displayInCatalog = true;
    int16_t cultureFlags = 0;
};
struct FenceDataEntry {
    uint32_t shaderID = 0;
    uint32_t cost = 0;
    std::u16string name{};
    int32_t type = 0;
    int16_t cultureFlags = 0;
};
struct TileSetsData {
    std::vector<std::optional<WallTileEntry>> walls{};
    std::vector<std::optional<FloorTileEntry>> floors{};
    std::vector<std::optional<FenceDataEntry>> fences{};
};

void AddTileSetTables(QuickdataImageBuilder& b, const TileSetsData& sets);
