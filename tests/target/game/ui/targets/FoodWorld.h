// What the food tests share: the inventory world with nine ingredient types
// (ids 1..9), ingredients of those types with a food token each (the
// token's id is the ingredient's), one bought ingredient, the dishes they
// make, a food object of the dish's 28 attributes, and the selected person
// of family 1, whose inventory is the refrigerator's. The simulator's
// generator starts from a fixed seed, which a failing test prints.
#pragma once

#include "tests/target/game/simulator/object/InventoryWorld.h"

#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/targets/INGTarget.h"

#include <string>
#include <vector>

class FoodWorld : public InventoryWorld {
protected:
    static constexpr uint32_t kSeed = 0x5EED;
    static constexpr int32_t kFoodGUID = 0x600;
    static constexpr int32_t kSmallFoodGUID = 0x601;  // 8 attributes: no room for a dish
    // Type 1: apple and pear; type 2: fish; type 3: spice, bought at 5;
    // type 4: nut; type 5: seven berries; type 6: six roots; type 7: 49
    // grains.
    static constexpr int16_t kApple = 601, kPear = 602, kFish = 611, kSpice = 621, kNut = 631;
    static constexpr int16_t kBerry = 641, kRoot = 651, kGrain = 700;
    static constexpr int16_t kSpiceCost = 5;
    // Dishes: 50 of type 1, 51 of types 1 and 2, 53 of 2, 55 of 5, 56 of 6,
    // 57 of 7 and 58 of 4; no dish of types 1 to 4 together.
    static constexpr int16_t kFruitDish = 50, kFruitAndFishDish = 51, kFishDish = 53, kNutDish = 58;
    static constexpr int16_t kBerryDish = 55, kRootDish = 56;

    void SetUp() override
    {
        InventoryWorld::SetUp();
        ResetIngredientManagerForTest();
        cXPerson* const person = Make<cXPerson>(kNeighborGUID);
        person->SetNeighbor(TheNeighbor());
        EGlobal::SetSelectedPerson(person);
        SetSRandSeed(kSeed);
    }
    void TearDown() override
    {
        INGTarget::m_sNumberOfItemsToTransfer = 1;
        EGlobal::SetSelectedPerson(nullptr);
        ResetSRandSeedForTest();
        ResetIngredientManagerForTest();
        InventoryWorld::TearDown();
    }

    static ProgressIngredient Ingredient(int16_t id, int32_t typePosition, int16_t cost = 0)
    {
        ProgressIngredient i;
        i.id = id;
        i.type = typePosition;
        i.cost = cost;
        i.catalog = CatalogTokenData{int16_t(id + 1000), u"ingredient", u"tasty", 0x1000u + uint32_t(id),
                                     0x2000u + uint32_t(id), 0};
        return i;
    }
    static ProgressFoodResult Dish(int16_t id, std::array<int32_t, 4> typePositions)
    {
        ProgressFoodResult d;
        d.id = id;
        d.types = typePositions;
        d.graphicStates = {int16_t(id + 100), int16_t(id + 200), int16_t(id + 300), int16_t(id + 400),
                           int16_t(id + 500), int16_t(id + 600), int16_t(id + 700)};
        return d;
    }

    void MoreRows() override
    {
        for (int16_t t = 1; t <= 9; ++t)
            m_progress.ingredientTypes.push_back({t, u"type", 0x3000u + uint32_t(t), 0x4000u + uint32_t(t)});
        ProgressIngredient apple = Ingredient(kApple, 0);
        apple.hunger = 10;
        apple.energy = 1;
        apple.fun = 2;
        apple.bladder = -3;
        apple.nausea = 4;
        apple.aphrodesiac = 5;
        apple.foodComa = 6;
        apple.diuretic = 7;
        apple.healthy = 8;
        ProgressIngredient pear = Ingredient(kPear, 0);
        pear.hunger = 40000;
        pear.energy = 2;
        ProgressIngredient fish = Ingredient(kFish, 1);
        fish.hunger = 30000;
        fish.energy = 3;
        fish.bladder = 9;
        std::vector<ProgressIngredient>& rows = m_progress.ingredients;
        rows.insert(rows.end(), {apple, pear, fish, Ingredient(kSpice, 2, kSpiceCost), Ingredient(kNut, 3)});
        for (int16_t i = 0; i < 7; ++i) rows.push_back(Ingredient(int16_t(kBerry + i), 4));
        for (int16_t i = 0; i < 6; ++i) rows.push_back(Ingredient(int16_t(kRoot + i), 5));
        for (int16_t i = 0; i < 49; ++i) rows.push_back(Ingredient(int16_t(kGrain + i), 6));
        for (const ProgressIngredient& i : rows) {
            // The inventory world's own ingredient 12 has its token already.
            if (i.id == 12) continue;
            InventoryTokenData token = Token(i.id, kTokenFood);
            token.fcsID = i.id;
            m_inventory.tokens.push_back(token);
        }
        m_progress.foodResults = {Dish(kFruitDish, {0, -1, -1, -1}), Dish(kFruitAndFishDish, {1, -1, 0, -1}),
                                  Dish(kFishDish, {1, -1, -1, -1}),  Dish(kBerryDish, {4, -1, -1, -1}),
                                  Dish(kRootDish, {5, -1, -1, -1}),  Dish(57, {6, -1, -1, -1}),
                                  Dish(kNutDish, {3, -1, -1, -1})};
    }

    void MoreTypes(std::vector<ObjDefinitionRecord>& types, std::vector<ObjectDataFunctionTable>&) override
    {
        ObjDefinitionRecord food = TypeRow(300, kFoodGUID);
        food.Set<DL::numAttributes>(28);
        ObjDefinitionRecord small = TypeRow(301, kSmallFoodGUID);
        small.Set<DL::numAttributes>(8);
        types.insert(types.end(), {food, small});
    }

    // A food object whose 28 attributes all read 99, so a test sees which
    // ones the dish wrote.
    cXObject* FoodObject()
    {
        cXObject* const food = Make(kFoodGUID);
        for (int32_t a = 0; a < 28; ++a) food->SetAttr(a, 99);
        return food;
    }
    static std::vector<int16_t> Attributes(const cXObject* object)
    {
        std::vector<int16_t> attrs;
        for (int32_t a = 0; a < object->GetNumAttr(); ++a) attrs.push_back(object->GetAttr(a));
        return attrs;
    }
    int16_t Units(int16_t token) const { return m_items->GetTokenItemCount(token); }
    // The movie's side of a screen, through the command tables it fills.
    static std::string Get(const char* name)
    {
        char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::string text = answer ? answer : "<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
    static std::string Text(const char* name)
    {
        char16_t* const answer = GetLocalizableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::u16string text = answer ? answer : u"<null>";
        VoksKelFreeFunc(answer);
        return std::string(text.begin(), text.end());
    }
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }
    static std::string Seed() { return "seed " + std::to_string(kSeed); }
};
