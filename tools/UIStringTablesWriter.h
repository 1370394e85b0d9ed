// The user-interface text tables "NewUIStrings" and "GenderStrings", one
// named row per entry, their texts in language 0.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <string>
#include <vector>

struct UIStringEntry {
    std::string name;
    std::u16string text;
};
struct GenderStringEntry {
    std::string name;
    std::u16string male, female;
};

void AddNewUIStringsTable(QuickdataImageBuilder& b, const std::vector<UIStringEntry>& rows);
void AddGenderStringsTable(QuickdataImageBuilder& b, const std::vector<GenderStringEntry>& rows);
