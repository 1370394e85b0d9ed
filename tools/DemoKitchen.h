// The demo world's food: nine ingredient types, ingredients the family
// must own (cost 0) and one bought while cooking, the dishes their types
// mix into, the food tokens that stand for the ingredients in an inventory,
// and the stock a kitchen lot's family starts with. BuildDemoObjectData
// adds the tables and tokens to the demo database; the kitchen lot
// (DemoWorldSize::kitchen) stocks the family's inventory.
#pragma once

#include "tools/InventoryTablesWriter.h"
#include "tools/ProgressDataWriter.h"

#include <cstdint>

namespace demo_kitchen {

constexpr int16_t kNumTypes = 9;
// Ingredient ids, each also the id of its food token. Types 1 to 3 hold
// the owned ones, type 4 the bought pepper; types 5 to 9 stay empty.
constexpr int16_t kApple = 301, kPear = 302, kFish = 311, kRice = 321, kPepper = 341;
constexpr int16_t kPepperCost = 5;

struct Stock {
    int16_t ingredient;
    int16_t units;
};
// Three units of apple, fish and rice, so a group meal finds them too, and
// one pear that only a single meal takes; the pepper is in the inventory to
// be seen, never counted.
constexpr Stock kFamilyStock[] = {{kApple, 3}, {kPear, 1}, {kFish, 3}, {kRice, 3}, {kPepper, 1}};

// The types, the ingredients and a dish for every one to three of types 1
// to 4.
void AddIngredientTables(ProgressTables& progress);
// A food token per ingredient, naming it.
void AddFoodTokens(InventoryTablesData& inventory);

}  // namespace demo_kitchen
