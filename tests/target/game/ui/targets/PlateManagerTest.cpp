// The plate of the food screen over a refrigerator filled from the family
// inventory, and the dish it writes into a food object: which cells a slot
// takes, what a group meal moves, what cooking consumes and costs, what
// the screen reads of a cell, and the dish's attributes.
#include "tests/target/game/ui/targets/FoodWorld.h"

#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/PlateManager.h"
#include "target/game/ui/targets/RefrigeratorManager.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Moves ingredients between a refrigerator's cells and a plate and checks both sides after each
// step. The inventory is stocked first, the refrigerator is then filled from it, and the plate
// hands back pointers to the refrigerator's own cells, so a unit on the plate is missing from its
// cell's count until it is taken off again. Cooking is the step that takes owned units out of the
// inventory. The last two tests pass tokens straight to the static call that writes a dish into an
// object's attributes, without using the plate.
class PlateManagerTest : public FoodWorld {
protected:
    // Apple 4 and pear 2 on tab 0, fish 3 on tab 1, the bought spice on
    // tab 2.
    void Stock()
    {
        m_items->AddTokenItem(kApple, 4);
        m_items->AddTokenItem(kPear, 2);
        m_items->AddTokenItem(kFish, 3);
        m_items->AddTokenItem(kSpice, 1);
        // The tokens go in first because this is where the cells are filled from the inventory.
        m_fridge.Initialize();
    }
    // The lookups go by tab and place, so they hold only after Stock; the pear has place 1 because
    // it shares tab 0 with the apple.
    RefrigeratorIngredient* Apple() { return m_fridge.GetItem(0, 0); }
    RefrigeratorIngredient* Pear() { return m_fridge.GetItem(0, 1); }
    RefrigeratorIngredient* Fish() { return m_fridge.GetItem(1, 0); }
    RefrigeratorIngredient* Spice() { return m_fridge.GetItem(2, 0); }
    IngredientToken Token(int16_t id) { return GetIngredientManager()->FindIngredientToken(id); }

    RefrigeratorManager m_fridge;
    PlateManager m_plate;
};

TEST_F(PlateManagerTest, ACellTakesOneSlotAndAnEmptySlotGivesNothingBack)
{
    Stock();
    ASSERT_TRUE(m_plate.AddIngredient(Apple(), 1));
    // A refused add must leave the counts alone: the apple stays at 4 - 1 = 3 with one on the
    // plate, and slot 2 stays empty.
    EXPECT_FALSE(m_plate.AddIngredient(Apple(), 2)) << "already on the plate";
    EXPECT_EQ(m_plate.GetItem(1), Apple());
    EXPECT_EQ(m_plate.GetItem(2), nullptr);
    EXPECT_EQ(Apple()->GetCount(), 3);
    EXPECT_EQ(Apple()->m_CountOnPlate, 1);

    // GetItem(0) is null here, so this also covers a null ingredient passed with a valid slot.
    EXPECT_FALSE(m_plate.RemoveIngredient(m_plate.GetItem(0), 0)) << "an empty slot";
    EXPECT_FALSE(m_plate.AddIngredient(Fish(), 4));
    EXPECT_FALSE(m_plate.AddIngredient(Fish(), -1));
    EXPECT_FALSE(m_plate.RemoveIngredient(Apple(), 4));
    for (const int32_t slot : {-1, 4, 25}) EXPECT_EQ(m_plate.GetItem(slot), nullptr) << slot;
    EXPECT_FALSE(m_plate.GetIngredient(0));
    EXPECT_EQ(m_plate.GetIngredient(1).m_ID(), kApple);

    // Adding to a taken slot swaps: the apple's unit returns (3 to 4) before the pear's count is
    // checked, which drops from 2 to 1.
    ASSERT_TRUE(m_plate.AddIngredient(Pear(), 1)) << "the apple goes back for the pear";
    EXPECT_EQ(Apple()->GetCount(), 4);
    EXPECT_EQ(Apple()->m_CountOnPlate, 0);
    EXPECT_EQ(Pear()->GetCount(), 1);
    ASSERT_TRUE(m_plate.RemoveIngredient(Pear(), 1));
    EXPECT_EQ(Pear()->GetCount(), 2);
    EXPECT_FALSE(m_plate.ReadyForMeal());
}

TEST_F(PlateManagerTest, CookingTakesThePlatesUnitsAndLeavesNoCost)
{
    Stock();
    ASSERT_TRUE(m_plate.AddIngredient(Apple(), 0));
    // Slot 1 is left empty on purpose: a gap between ingredients does not stop the meal, and the
    // owned apple adds nothing to the cost.
    ASSERT_TRUE(m_plate.AddIngredient(Spice(), 2));
    EXPECT_EQ(m_plate.GetMealCost(), kSpiceCost);
    EXPECT_TRUE(m_plate.ReadyForMeal());
    m_plate.ConsumeIngredients();
    EXPECT_EQ(m_plate.GetMealCost(), 0);
    EXPECT_FALSE(m_plate.ReadyForMeal());
    for (int32_t slot = 0; slot < PlateManager::kNumSlots; ++slot) EXPECT_EQ(m_plate.GetItem(slot), nullptr);
    EXPECT_EQ(Units(kApple), 3);
    EXPECT_EQ(Units(kSpice), 1) << "bought, not taken from the inventory";
}

TEST_F(PlateManagerTest, AGroupMealMovesThreeUnits)
{
    // The transfer count is static and set before the cells are filled. With it at 3, the pear's
    // two units are too few, while the fish's three all go and leave 0.
    INGTarget::m_sNumberOfItemsToTransfer = 3;
    Stock();
    EXPECT_FALSE(Pear()->AvailableForMeal(0, false)) << "two units";
    EXPECT_FALSE(m_plate.AddIngredient(Pear(), 0));
    ASSERT_TRUE(m_plate.AddIngredient(Fish(), 0));
    EXPECT_EQ(Fish()->GetCount(), 0);
    ASSERT_TRUE(m_plate.AddIngredient(Spice(), 1));
    // The cost follows the units moved, so one slot of spice costs three times its price, and
    // removing it brings the cost back to 0.
    EXPECT_EQ(m_plate.GetMealCost(), 3 * kSpiceCost);
    ASSERT_TRUE(m_plate.RemoveIngredient(Spice(), 1));
    EXPECT_EQ(m_plate.GetMealCost(), 0);
    m_plate.ConsumeIngredients();
    EXPECT_EQ(Units(kFish), 0);
}

TEST_F(PlateManagerTest, WhatTheScreenReadsOfACell)
{
    Stock();
    for (const auto& [n, value] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{4, 3}, std::pair{2, 30000},
                                   std::pair{3, 9}})
        EXPECT_EQ(Fish()->GetMotValueInt(n), value) << n;

    char16_t money[300] = {};
    // The expected price comes from the same formatter the screen uses, so the test does not
    // depend on the money format.
    UIObjectBase::makeMoneyString(kSpiceCost, money, true);
    char16_t text[300] = {};
    Spice()->GetCostString(text, 0, false);
    EXPECT_EQ(std::u16string(text), std::u16string(money));
    ASSERT_TRUE(m_plate.AddIngredient(Spice(), 0));
    Spice()->GetCostString(text, 0, false);
    EXPECT_EQ(std::u16string(text), std::u16string(UISimulatorSupport::COLOR_RedText) + money) << "on the plate";
    // The marker shows that the buffer is left untouched for an owned ingredient, not overwritten
    // with an empty string.
    text[0] = u'x';
    Apple()->GetCostString(text, 0, false);
    EXPECT_EQ(text[0], u'x') << "an owned ingredient has no price";

    RefrigeratorIngredient empty;
    EXPECT_EQ(empty.GetShader(), UIObjectBase::kBlankShaderID);
    EXPECT_EQ(Apple()->GetShader(), 0x1000u + uint32_t(kApple));
    EXPECT_EQ(Apple()->GetLargeShader(), 0x2000u + uint32_t(kApple));
    EXPECT_EQ(m_fridge.GetTab(1)->GetShader(true), 0x3002u);
    EXPECT_EQ(m_fridge.GetTab(1)->GetShader(false), 0x4002u);
}

TEST_F(PlateManagerTest, TheDishWritesItsIdEffectsAndGraphicStatesAlone)
{
    cXObject* const food = FoodObject();
    // The empty second token shows that a gap is skipped. Attribute 0 sums to 70,010, which as 16
    // bits is 70,010 - 65,536 = 4,474.
    ASSERT_TRUE(PlateManager::configure_object(food->GetID(), Token(kPear), IngredientToken(), Token(kFish),
                                               Token(kApple)));
    // Pear's and fish's hunger add up to 70,000, cut to 16 bits.
    std::vector<int16_t> expected(28, 99);
    const std::pair<int32_t, int32_t> written[] = {
        {0, int16_t(40000 + 30000 + 10)}, {1, 2 + 3 + 1}, {2, 2}, {3, 9 - 3}, {7, 4}, {8, 5}, {9, 6}, {10, 7},
        {12, 8}, {14, kFruitAndFishDish},
    };
    for (const auto& [attr, value] : written) expected[size_t(attr)] = int16_t(value);
    // The seven states go to the odd attributes 15 to 27, as the dish's id plus 100 to 700. The
    // even ones between them must keep the 99 they started with.
    for (int32_t g = 0; g < 7; ++g) expected[size_t(15 + 2 * g)] = int16_t(kFruitAndFishDish + 100 * (g + 1));
    EXPECT_EQ(Attributes(food), expected);
}

TEST_F(PlateManagerTest, NoDishNoObjectOrNoRoomChangeNothing)
{
    cXObject* const food = FoodObject();
    const std::vector<int16_t> before = Attributes(food);
    EXPECT_FALSE(PlateManager::configure_object(food->GetID(), Token(kApple), Token(kFish), Token(kSpice),
                                                Token(kNut)))
        << "no dish of four types";
    EXPECT_FALSE(PlateManager::configure_object(food->GetID(), {}, {}, {}, {})) << "nothing to cook";
    EXPECT_EQ(Attributes(food), before);
    EXPECT_FALSE(PlateManager::configure_object(999, Token(kApple), {}, {}, {}));
    // This object exists, unlike 999, but has too few attributes to hold a dish.
    cXObject* const small = Make(kSmallFoodGUID);
    EXPECT_FALSE(PlateManager::configure_object(small->GetID(), Token(kApple), {}, {}, {}));
}

}  // namespace
