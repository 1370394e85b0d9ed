// Writes the object database's possession tables, "InventoryTokens" and
// "ClothingItems", with the catalogue entries their rows point to, into an
// image under construction. Rows keep the order given: the readers search
// them in table order, so that order is part of what a test states.
#pragma once

#include "tools/QuickdataImageBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CatalogTokenData {
    int16_t id = 0;
    std::u16string name;  // in the image's first language; empty for none
    std::u16string desc;
    uint32_t smallIconID = 0;
    uint32_t largeIconID = 0;
    int16_t sort = 0;
};

// A catalogue entry beside the rows that point to it, with its texts in the
// image's first language.
QuickdataRef AddCatalogToken(QuickdataImageBuilder& b, const CatalogTokenData& data);

struct InventoryTokenData {
    int16_t id = 0;
    int32_t guid = 0;
    uint32_t flags = 0;
    int16_t fcsID = 0;
    int16_t harvestHeight = 0;
    int16_t propIndex = 0;
    int32_t replenishRate = 0;
    int32_t seedSourceGUID = 0;
    int16_t toolClass = 0;
    int16_t toolClassHarvest = 0;
    int16_t toolLevel = 0;
    int16_t toolLevelHarvest = 0;
    std::optional<CatalogTokenData> catalog;
};

struct ClothingItemData {
    int16_t tokenID = 0;
    std::string bodyPart;
    std::string clothingSetName;
    std::optional<CatalogTokenData> catalog;
};

struct InventoryTablesData {
    std::vector<InventoryTokenData> tokens;
    std::vector<ClothingItemData> clothing;
};

// The image needs at least one language for catalogue texts.
void AddInventoryTables(QuickdataImageBuilder& b, const InventoryTablesData& tables);
