/*
 * Fills the ingredient and inventory tables from the one list kFoods. AddIngredientTables writes
 * the types, the ingredients and the dishes, and AddFoodTokens writes a token under each
 * ingredient's id, so the two tables agree. Both functions only append, so a second call on the
 * same tables would repeat the rows.
 */
#include "tools/DemoKitchen.h"

#include "target/game/simulator/qdata/InventoryRecords.h"

#include <bit>
#include <string>

namespace demo_kitchen {

namespace {

// Catalogue tokens of the ingredients, clear of the other demo tokens.
constexpr int16_t kFirstCatalogToken = 1300;
constexpr int16_t kFirstDish = 100;

struct Food {
    int16_t id;
    int16_t type;  // 1..9
    int16_t cost;
    const char16_t* name;
    int32_t hunger, energy, bladder;
};
constexpr Food kFoods[] = {
    {kApple, 1, 0, u"apple", 10, 2, -1},
    {kPear, 1, 0, u"pear", 12, 1, -2},
    {kFish, 2, 0, u"fish", 25, 4, 0},
    {kRice, 3, 0, u"rice", 20, 3, -3},
    {kPepper, 4, kPepperCost, u"pepper", 2, 5, -4},
};
constexpr const char16_t* kTypeNames[kNumTypes] = {u"fruit", u"fish", u"grain", u"spice", u"vegetable",
                                                   u"nut",   u"meat", u"root",  u"herb"};

ProgressIngredient IngredientRow(const Food& f, int16_t catalogToken)
{
    ProgressIngredient i;
    i.id = f.id;
    // Stored counting from 0, as in the dishes' types, while the rows of ingredientTypes have ids
    // from 1.
    i.type = f.type - 1;
    i.cost = f.cost;
    i.hunger = f.hunger;
    i.energy = f.energy;
    i.bladder = f.bladder;
    i.catalog = CatalogTokenData{catalogToken, f.name, std::u16string(f.name) + u", fresh", 0, 0, 0};
    return i;
}

}  // namespace

void AddIngredientTables(ProgressTables& progress)
{
    for (int16_t t = 1; t <= kNumTypes; ++t) progress.ingredientTypes.push_back({t, kTypeNames[t - 1], 0, 0});
    int16_t catalogToken = kFirstCatalogToken;
    // Tokens run from 1300 in the order of kFoods, so inserting a food in the middle renumbers
    // those after it.
    for (const Food& f : kFoods) progress.ingredients.push_back(IngredientRow(f, catalogToken++));
    // Every set of one to three of the first four types, by bit mask; each
    // dish's graphic states are its id and a preparation digit.
    int16_t id = kFirstDish;
    // Bit t stands for type t counted from 0. Mask 5 (binary 0101) gives types 0 and 2, fruit and
    // grain. Only mask 15 has four bits and is skipped, which leaves 14 dishes.
    for (uint32_t mask = 1; mask < 16; ++mask) {
        if (std::popcount(mask) > 3) continue;
        ProgressFoodResult dish;
        // Taken after the skip, so the ids run without gaps from 100 to 113.
        dish.id = id++;
        size_t slot = 0;
        for (int32_t t = 0; t < 4; ++t)
            if (mask & (1u << t)) dish.types[slot++] = t;
        // Dish 104 gets states 1040 to 1046. An id above 3276 would no longer fit in 16 bits once
        // multiplied by ten.
        for (int16_t g = 0; g < 7; ++g) dish.graphicStates[size_t(g)] = int16_t(dish.id * 10 + g);
        dish.unpreppedName = u"dish";
        progress.foodResults.push_back(dish);
    }
}

void AddFoodTokens(InventoryTablesData& inventory)
{
    for (const Food& f : kFoods) {
        InventoryTokenData token;
        token.id = f.id;
        token.flags = kTokenFood;
        token.fcsID = f.id;
        inventory.tokens.push_back(token);
    }
}

}  // namespace demo_kitchen
