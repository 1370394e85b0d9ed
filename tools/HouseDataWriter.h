// The user-interface table "HouseData": AddHouseDataTable writes one
// unnamed row per location with its localised dialog name (an empty name
// leaves the field null); AddNamedHouseDataTable writes rows keyed by name
// with the house's name, level id and grass shader id.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

struct HouseDataEntry {
    std::string key{};
    std::u16string houseName{};
    uint32_t lotType = 0;
    uint32_t grassShader = 0;
};

void AddHouseDataTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names);
void AddNamedHouseDataTable(QuickdataImageBuilder& b, const std::vector<HouseDataEntry>& rows);
