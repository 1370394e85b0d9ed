// AddHouseDataTable: the user-interface table "HouseData", one row per
// location with its localised name (an empty name leaves the field null).
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <string>
#include <vector>

void AddHouseDataTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names);
