// The refrigerator filled from the family inventory over ingredient tables
// built by the writers: which foods go to which tab in what order, with
// what counts, and the bounds of its lookups.
#include "tests/target/game/ui/targets/FoodWorld.h"

#include "target/game/ui/targets/RefrigeratorManager.h"

#include <gtest/gtest.h>

namespace {

using RefrigeratorManagerTest = FoodWorld;

// Each type's tab index is its ID less one. Five items are added, but only the pear, spice and
// apple get a cell; the resource and the food without an ingredient leave no gap between pear and
// apple.
TEST_F(RefrigeratorManagerTest, FoodsGoToTheTabOfTheirTypeInInventoryOrder)
{
    m_items->AddTokenItem(kPear, 2);
    m_items->AddTokenItem(4, 3);   // a resource, not food
    m_items->AddTokenItem(3, 1);   // food naming no ingredient
    m_items->AddTokenItem(kSpice, 1);
    m_items->AddTokenItem(kApple, 5);
    RefrigeratorManager fridge;
    fridge.Initialize();

    ASSERT_EQ(fridge.GetTab(0)->GetCount(), 2);
    EXPECT_EQ(fridge.GetItem(0, 0)->GetIngredient().m_ID(), kPear);
    EXPECT_EQ(fridge.GetItem(0, 0)->GetCount(), 2);
    EXPECT_EQ(fridge.GetItem(0, 1)->GetIngredient().m_ID(), kApple);
    EXPECT_EQ(fridge.GetItem(0, 1)->GetCount(), 5);
    EXPECT_EQ(fridge.GetTab(1)->GetCount(), 0);
    ASSERT_EQ(fridge.GetTab(2)->GetCount(), 1);
    // One spice token was added, yet the cell counts -1: a bought food ignores the amount held.
    EXPECT_EQ(fridge.GetItem(2, 0)->GetCount(), -1) << "bought: unlimited";
    EXPECT_FALSE(fridge.GetItem(2, 0)->m_FromInventory);
    EXPECT_EQ(fridge.GetTab(8)->m_pIngredientType.m_ID(), 9);

    EXPECT_EQ(fridge.GetItem(0, 2), nullptr);
    EXPECT_EQ(fridge.GetItem(0, -1), nullptr);
    EXPECT_EQ(fridge.GetItem(9, 0), nullptr);
    EXPECT_EQ(fridge.GetTab(-1), nullptr);
    for (const auto& [id, tab] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{9, 8}, std::pair{10, -1}})
        EXPECT_EQ(RefrigeratorManager::GetTabIndexFromIngID(id), tab) << id;

    // The same manager is filled again. Were the old cells kept, tab 0 would hold pear, apple,
    // apple instead of one apple.
    m_items->RemoveTokenItem(kPear, 2);
    fridge.Initialize();
    ASSERT_EQ(fridge.GetTab(0)->GetCount(), 1) << "a new fill starts every tab afresh";
    EXPECT_EQ(fridge.GetItem(0, 0)->GetIngredient().m_ID(), kApple);
}

TEST_F(RefrigeratorManagerTest, A49thFoodOfOneTypeIsDropped)
{
    // The 49 IDs run from kGrain to kGrain + 48, one token each, so the cell limit is tested and
    // not the amount. Cell 47 holds kGrain + 47, and the last food added is the one lost.
    for (int16_t i = 0; i < 49; ++i) m_items->AddTokenItem(int16_t(kGrain + i), 1);
    RefrigeratorManager fridge;
    fridge.Initialize();
    ASSERT_EQ(fridge.GetTab(6)->GetCount(), 48);
    EXPECT_EQ(fridge.GetItem(6, 0)->GetIngredient().m_ID(), kGrain);
    EXPECT_EQ(fridge.GetItem(6, 47)->GetIngredient().m_ID(), kGrain + 47);
}

TEST_F(RefrigeratorManagerTest, WithoutAFamilyTheRefrigeratorIsEmpty)
{
    m_items->AddTokenItem(kApple, 5);
    // The food is added before the person is deselected, so the empty tabs come from the missing
    // family and not from an empty inventory.
    EGlobal::SetSelectedPerson(nullptr);
    RefrigeratorManager fridge;
    fridge.Initialize();
    for (int32_t t = 0; t < RefrigeratorManager::kNumTabs; ++t) EXPECT_EQ(fridge.GetTab(t)->GetCount(), 0) << t;

    RefrigeratorIngredient cell;
    cell.Initialize(GetIngredientManager()->FindIngredientToken(kApple));
    EXPECT_FALSE(cell.GetIngredient()) << "no inventory: the cell stays empty";
    // -1 is also the count of an unlimited food, so the count alone doesn't mark an empty cell;
    // the ingredient has to be tested too.
    EXPECT_EQ(cell.GetCount(), -1);
}

}  // namespace
