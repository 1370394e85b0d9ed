// Writes the progress tables of the object database: ingredient types
// ("IngredientType"), ingredients ("Ingredient"), dishes ("FoodResult") and
// crafting plans ("Plans"), each with unnamed rows in the order given, so
// the readers' first-match rules see that order. Dishes name their ingredient types by position in
// their list (-1 for none); a row's catalogue token is written beside it.
// Used by the tests of ingredients, plans and goals through
// ObjectDataImage's tableWriters.
#pragma once

#include "tools/InventoryTablesWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProgressIngredientType {
    int16_t id = 0;
    std::u16string name;
    uint32_t icon = 0;
    uint32_t unselectedIcon = 0;
};

struct ProgressIngredient {
    int16_t id = 0;
    int16_t cost = 0;
    int32_t type = -1;  // position in the ingredient types, -1 for none
    std::optional<CatalogTokenData> catalog;
    int32_t hunger = 0;
    int32_t energy = 0;
    int32_t fun = 0;
    int32_t bladder = 0;
    int32_t foodComa = 0;
    int32_t healthy = 0;
    int32_t diuretic = 0;
    int32_t nausea = 0;
    int32_t aphrodesiac = 0;
    int32_t unlockLevel = 0;
    int32_t storeAvailability = 0;
    int32_t foodColor = 0;
};

struct ProgressFoodResult {
    int16_t id = 0;
    std::array<int32_t, 4> types{-1, -1, -1, -1};  // positions in the ingredient types
    // The seven graphic states in stored order, unprepped to blended.
    std::array<int16_t, 7> graphicStates{};
    std::u16string unpreppedName;
};

struct ProgressPlanRequirement {
    uint8_t category = 0;
    uint8_t type = 0;
    uint8_t level = 0;
};

struct ProgressPlanBuildMotive {
    uint8_t motive = 0;
    int8_t delta = 0;
    int8_t max = 0;
};

struct ProgressPlanUnlock {
    int16_t rule = 0;
    int16_t percent = 0;
    int32_t value = 0;
    int16_t level = 0;
};

// A resource: the id of the token row written beside the plan, its units,
// and the catalogue entry (name and icons) of that row, if any.
struct ProgressPlanResource {
    int16_t tokenID = 0;
    int16_t count = 0;
    std::optional<CatalogTokenData> catalog;
};

struct ProgressPlan {
    int16_t id = 0;
    int16_t type = 0;
    int32_t guid = 0;
    int16_t tokenID = 0;
    int16_t resourcePile = 0;
    std::optional<CatalogTokenData> catalog;
    int16_t groupID = 0;
    int16_t flags = 0;
    std::vector<ProgressPlanResource> resources;  // at most 5
    std::vector<ProgressPlanRequirement> requirements;
    std::vector<std::pair<uint8_t, int8_t>> catalogMotives;  // {motive, value}
    std::vector<ProgressPlanBuildMotive> buildMotives;
    std::vector<ProgressPlanUnlock> unlocks;
    int16_t skillToImprove = 0;
    int16_t skillBump = 0;
};

struct ProgressTables {
    std::vector<ProgressIngredientType> ingredientTypes;
    std::vector<ProgressIngredient> ingredients;
    std::vector<ProgressFoodResult> foodResults;
    std::vector<ProgressPlan> plans;  // the "Plans" table
};

// Adds the tables (a table only when it has rows) to the image's one
// language; a reference to no row leaves its slot null.
void AddProgressTables(QuickdataImageBuilder& b, const ProgressTables& tables);
