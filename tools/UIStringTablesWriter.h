// The user-interface text tables, their texts in language 0: the one-text
// tables ("NewUIStrings", "PDAStrings", "MemCardStrings"), "GenderStrings",
// "WantCategory" (rows in the order given), "RelationshipTable" and
// "LocalizationShaders".
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

struct UIStringEntry {
    std::string name{};
    std::u16string text{};
};
struct GenderStringEntry {
    std::string name{};
    std::u16string male{}, female{};
};
struct WantItemEntry {
    uint16_t id = 0;
    std::u16string text{};
    uint32_t icon = 0;
};
struct WantCategoryEntry {
    int32_t categoryId = 0;
    std::vector<WantItemEntry> items{};
};
struct RelationshipEntry {
    uint32_t vokGUID = 0;
    uint32_t smallHead = 0;
    uint32_t largeHead = 0;
    std::u16string description{}, firstName{}, lastName{};
};

// A one-text table of the given name.
void AddUIStringTable(QuickdataImageBuilder& b, const std::string& table, const std::vector<UIStringEntry>& rows);
void AddNewUIStringsTable(QuickdataImageBuilder& b, const std::vector<UIStringEntry>& rows);
void AddGenderStringsTable(QuickdataImageBuilder& b, const std::vector<GenderStringEntry>& rows);
void AddWantCategoryTable(QuickdataImageBuilder& b, const std::vector<WantCategoryEntry>& rows);
// "LanguageNames": one row listing the names in the order given.
void AddLanguageNamesTable(QuickdataImageBuilder& b, const std::vector<std::u16string>& names);
// "LocalizationShaders": one row per shader id, in the order given.
void AddLocalizationShadersTable(QuickdataImageBuilder& b, const std::vector<uint32_t>& shaderIds);
void AddRelationshipTable(QuickdataImageBuilder& b, const std::vector<RelationshipEntry>& rows);
