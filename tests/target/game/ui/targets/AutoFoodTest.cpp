// The dish a person cooks alone, over ingredient tables built by the
// writers, a family inventory and a food object: which tabs may give an
// ingredient, how many ingredients a request takes, the probe that picks a
// cell, what the dish writes and what leaves the inventory. Each test
// prints the simulator's seed it started from.
#include "tests/target/game/ui/targets/FoodWorld.h"

#include "target/game/ui/targets/AutoFood.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class AutoFoodTest : public FoodWorld {
protected:
    bool Cook(int32_t kind, const cXObject* food, int32_t count)
    {
        AutoFood autoFood;
        return autoFood.AutonomousFoodSelection(kind, food->GetID(), count);
    }
    std::map<int16_t, int16_t> UnitsOf(std::initializer_list<int16_t> tokens) const
    {
        std::map<int16_t, int16_t> units;
        for (const int16_t t : tokens) units[t] = Units(t);
        return units;
    }
};

TEST_F(AutoFoodTest, BoughtFoodAloneIsNoCandidateForAGroupAndNeverChosenForOne)
{
    SCOPED_TRACE(Seed());
    m_items->AddTokenItem(kSpice, 4);
    cXObject* const food = FoodObject();
    const std::vector<int16_t> before = Attributes(food);

    EXPECT_FALSE(Cook(13, food, 1));
    EXPECT_EQ(GetSRandSeed(), kSeed) << "no candidate tab: nothing shuffled";
    EXPECT_FALSE(Cook(1, food, 1));
    EXPECT_NE(GetSRandSeed(), kSeed) << "a candidate tab, shuffled and probed";
    EXPECT_EQ(Attributes(food), before);
    EXPECT_EQ(Units(kSpice), 4);
}

TEST_F(AutoFoodTest, TheCountGivesTheNumberOfIngredientsUpToTheCandidateTabs)
{
    SCOPED_TRACE(Seed());
    struct Case {
        int32_t count;
        std::vector<int16_t> foods;
        int32_t ingredients;
    } const cases[] = {
        {0, {kApple, kFish, kNut}, 1},
        {-1, {kApple, kFish, kNut}, 1},
        {5, {kApple, kFish, kNut}, 1},
        {4, {kApple, kFish}, 2},
    };
    for (const Case& c : cases) {
        for (const int16_t f : c.foods) m_items->AddTokenItem(f, 3);
        cXObject* const food = FoodObject();
        ASSERT_TRUE(Cook(1, food, c.count)) << c.count;
        int32_t used = 0;
        for (const int16_t f : c.foods) used += 3 - Units(f);
        EXPECT_EQ(used, c.ingredients) << c.count;
        if (c.ingredients == 2) {
            EXPECT_EQ(food->GetAttr(14), kFruitAndFishDish);
        }
        m_items->Clear();
    }
}

TEST_F(AutoFoodTest, TwoIngredientsNeverShareAType)
{
    // Apple and pear together would mix as the fruit dish alone.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SetSRandSeed(seed);
        m_items->AddTokenItem(kApple, 1);
        m_items->AddTokenItem(kPear, 1);
        m_items->AddTokenItem(kFish, 1);
        cXObject* const food = FoodObject();
        ASSERT_TRUE(Cook(1, food, 2));
        EXPECT_EQ(food->GetAttr(14), kFruitAndFishDish);
        EXPECT_EQ(Units(kApple) + Units(kPear), 1);
        EXPECT_EQ(Units(kFish), 0);
        m_items->Clear();
    }
}

TEST_F(AutoFoodTest, ATabOfSevenIsProbedOnOneCellOnly)
{
    // A group meal needs three units; only the last berry has them. A
    // seven-cell tab probes its start cell again and again and fails unless
    // it started there; six roots stocked alike are probed through, and the
    // last one is always found.
    int32_t berryFailures = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int16_t i = 0; i < 7; ++i) m_items->AddTokenItem(int16_t(kBerry + i), i == 6 ? 3 : 2);
        cXObject* const food = FoodObject();
        const std::vector<int16_t> before = Attributes(food);
        SetSRandSeed(seed);
        if (Cook(13, food, 1)) {
            EXPECT_EQ(food->GetAttr(14), kBerryDish);
            EXPECT_EQ(Units(kBerry + 6), 0);
        } else {
            ++berryFailures;
            EXPECT_EQ(Attributes(food), before);
            EXPECT_EQ(Units(kBerry + 6), 3);
        }
        m_items->Clear();

        for (int16_t i = 0; i < 6; ++i) m_items->AddTokenItem(int16_t(kRoot + i), i == 5 ? 3 : 2);
        SetSRandSeed(seed);
        EXPECT_TRUE(Cook(13, food, 1));
        EXPECT_EQ(food->GetAttr(14), kRootDish);
        m_items->Clear();
    }
    EXPECT_GT(berryFailures, 0);
    EXPECT_LT(berryFailures, 30);
}

TEST_F(AutoFoodTest, AGroupMealTakesThreeUnitsOfEachAndMakesTheSingleDish)
{
    SCOPED_TRACE(Seed());
    m_items->AddTokenItem(kApple, 4);
    m_items->AddTokenItem(kFish, 3);
    m_items->AddTokenItem(kNut, 2);  // too few for a group: not a candidate
    cXObject* const group = FoodObject();
    ASSERT_TRUE(Cook(13, group, 4));
    EXPECT_EQ(UnitsOf({kApple, kFish, kNut}), (std::map<int16_t, int16_t>{{kApple, 1}, {kFish, 0}, {kNut, 2}}));

    m_items->Clear();
    m_items->AddTokenItem(kApple, 1);
    m_items->AddTokenItem(kFish, 1);
    cXObject* const single = FoodObject();
    ASSERT_TRUE(Cook(1, single, 2));
    EXPECT_EQ(Attributes(group), Attributes(single));
    EXPECT_EQ(group->GetAttr(14), kFruitAndFishDish);
}

TEST_F(AutoFoodTest, NoObjectOrNoDishChangesNothing)
{
    SCOPED_TRACE(Seed());
    m_items->AddTokenItem(kApple, 1);
    m_items->AddTokenItem(kSpice, 1);
    AutoFood autoFood;
    EXPECT_FALSE(autoFood.AutonomousFoodSelection(1, 999, 1));
    EXPECT_EQ(Units(kApple), 1);
    cXObject* const small = Make(kSmallFoodGUID);
    EXPECT_FALSE(Cook(1, small, 1)) << "no room for the dish";
    EXPECT_EQ(Units(kApple), 1);
}

}  // namespace
