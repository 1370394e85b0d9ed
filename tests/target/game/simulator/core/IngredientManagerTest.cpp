// Ingredients: rows found by id, arrays of rows for the screens, and mixing
// ingredient types into a dish, over ingredient tables written at test time
// into the object database.
#include "target/game/simulator/core/IngredientManager.h"

#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"
#include "tools/ProgressDataWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// LoadTables writes the rows into a database image, loads it and then resets the manager, so the
// lookups, arrays and mixes of a test all work from those rows. A test that does not call it sees
// the manager with no database. The manager is shared by the whole process, which is why it is
// also reset after every test.
class IngredientManagerTest : public ObjectDataWorld {
protected:
    void TearDown() override
    {
        // The manager is reset first, while the base class still has the object data up, so none
        // of its state is carried past that data into the next test.
        ResetIngredientManagerForTest();
        ObjectDataWorld::TearDown();
    }

    // Types 3, 7, 9 and 5 at positions 0..3; dishes 40 (3 + 7), 41 (3 + 7
    // again, later), 42 (3 + 3 + 7: a repeat no mix can make) and 43 (5
    // alone); ingredients 11 and 12, the first with a catalogue token.
    void LoadTables()
    {
        ProgressTables t;
        t.ingredientTypes = {{3, u"fruit", 0, 0}, {7, u"fish", 0, 0}, {9, u"nut", 0, 0}, {5, u"root", 0, 0}};
        ProgressIngredient coconut;
        coconut.id = 11;
        coconut.cost = 4;
        coconut.catalog = CatalogTokenData{1, u"Coconut", u"A hard nut", 0x11, 0x22, 0};
        ProgressIngredient fish;
        fish.id = 12;
        fish.hunger = -20;
        t.ingredients = {coconut, fish};
        ProgressFoodResult first;
        first.id = 40;
        // Dishes name their ingredient types by position in the type table, not by id, and -1 is
        // an empty slot. This one reads as 7, none, 3, none, so neither the order nor the gaps of
        // a row may matter to a mix.
        first.types = {1, -1, 0, -1};
        ProgressFoodResult second = first;
        second.id = 41;
        ProgressFoodResult doubled;
        doubled.id = 42;
        doubled.types = {0, 0, 1, -1};
        ProgressFoodResult root;
        root.id = 43;
        // The root sits in the last slot with empty ones before it, which the lookup test uses to
        // tell an empty slot from a filled one.
        root.types = {-1, -1, -1, 3};
        t.foodResults = {first, second, doubled, root};
        ObjectDataImage image = Files(1);
        // The writer takes its own copy of the tables, so it does not depend on the local variable
        // when the image is built.
        image.tableWriters = {[t](QuickdataImageBuilder& b) { AddProgressTables(b, t); }};
        Load(image);
        // The reset comes after the load, so that the manager the tests ask for next starts from
        // the new tables.
        ResetIngredientManagerForTest();
    }
};

// A mix is reduced to its distinct types in sorted order, with 0 for an unused place, and compared
// with the dishes in table order. Dishes 40 and 41 have the same types, so 40 wins. Four times 5
// shrinks to a single 5 and gives 43.
TEST_F(IngredientManagerTest, MixFindsTheEarlierDishWhateverTheOrderAndDropsRepeats)
{
    LoadTables();
    const IngredientManager& m = *GetIngredientManager();
    struct Case {
        int16_t a, b, c, d;
        int16_t dish;  // 0 for none
    } const cases[] = {
        {7, 3, 0, 0, 40},                    // key 0, 0, 3, 7
        {0, 3, 7, 0, 40}, {3, 3, 7, 0, 40},  // the repeat drops out: 0, 0, 3, 7, not 0, 3, 3, 7
        {7, 0, 0, 3, 40}, {0, 0, 0, 5, 43}, {5, 5, 5, 5, 43}, {3, 7, 9, 0, 0}, {0, 0, 0, 0, 0}, {9, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const FoodResult dish = m.MixIngredients(c.a, c.b, c.c, c.d);
        const std::string what =
            std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c) + "," + std::to_string(c.d);
        if (c.dish == 0) {
            EXPECT_FALSE(dish) << what;
        } else {
            ASSERT_TRUE(dish) << what;
            EXPECT_EQ(dish.m_ID(), c.dish) << what;
        }
    }
}

TEST_F(IngredientManagerTest, RowsByIdAndCountsFromTheTables)
{
    LoadTables();
    const IngredientManager& m = *GetIngredientManager();
    EXPECT_EQ(m.GetIngredientCount(), 2);
    // Dish 42 is counted although no mix can produce it.
    EXPECT_EQ(m.GetFoodResultCount(), 4);
    ASSERT_TRUE(m.FindIngredientToken(12));
    EXPECT_EQ(m.FindIngredientToken(12).m_HungerModifier(), -20);
    EXPECT_FALSE(m.FindIngredientToken(13));
    ASSERT_TRUE(m.FindFoodResult(43));
    // The argument is the slot within the dish. Slot 3 holds position 3 of the type table, whose
    // id is 5; slot 0 holds -1 and gives an empty type.
    EXPECT_EQ(m.FindFoodResult(43).GetIngredientType(3).m_ID(), 5);
    EXPECT_FALSE(m.FindFoodResult(43).GetIngredientType(0));
    EXPECT_FALSE(m.FindFoodResult(44));
}

TEST_F(IngredientManagerTest, ArraysAreClearedAndFilledAndTokensNeedRoomForAll)
{
    LoadTables();
    const IngredientManager& m = *GetIngredientManager();
    IngredientToken tokens[3];
    // The third slot is filled beforehand, so that finding it empty after the call with room for
    // three proves the array was cleared.
    tokens[2] = m.FindIngredientToken(11);
    // One slot cannot hold two ingredients, so the answer is false, yet the slot is still filled.
    // A caller must not take false to mean that the array was left alone.
    EXPECT_FALSE(m.GetIngredientTokens(tokens, 1));
    EXPECT_EQ(tokens[0].m_ID(), 11);
    EXPECT_TRUE(m.GetIngredientTokens(tokens, 3));
    EXPECT_EQ(tokens[1].m_ID(), 12);
    EXPECT_FALSE(tokens[2]);
    EXPECT_FALSE(m.GetIngredientTokens(nullptr, 3));
    EXPECT_FALSE(m.GetIngredientTokens(tokens, 0));

    IngredientType types[2];
    // Types are less strict than tokens: two slots for four types still count as success and
    // receive the first two.
    EXPECT_TRUE(m.GetIngredientTypes(types, 2));
    EXPECT_EQ(types[1].m_ID(), 7);
    EXPECT_FALSE(m.GetIngredientTypes(nullptr, 2));
}

TEST_F(IngredientManagerTest, CatalogueTextsAndIconsFallBackInTheirOrder)
{
    LoadTables();
    const IngredientToken coconut = GetIngredientManager()->FindIngredientToken(11);
    const IngredientToken fish = GetIngredientManager()->FindIngredientToken(12);
    ELocString name;
    ASSERT_TRUE(coconut.GetName(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"Coconut");
    ASSERT_TRUE(coconut.GetDescription(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"A hard nut");
    // The fish has no catalogue entry and so no name, which the call reports as false. Its icons
    // do have a fallback, one symbol for both sizes.
    EXPECT_FALSE(fish.GetName(name));
    EXPECT_EQ(coconut.GetLargeShaderSymbol(), 0x22u);
    EXPECT_EQ(coconut.GetSmallShaderSymbol(), 0x11u);
    EXPECT_EQ(fish.GetLargeShaderSymbol(), 0x7515FCF3u);
    EXPECT_EQ(fish.GetSmallShaderSymbol(), 0x7515FCF3u);
}

TEST_F(IngredientManagerTest, WithoutADatabaseEverythingIsEmpty)
{
    // No tables are loaded here. Counts must come back as 0 and lookups as empty rows, so that
    // callers can ask without checking for a database first.
    const IngredientManager& m = *GetIngredientManager();
    EXPECT_EQ(m.GetIngredientCount(), 0);
    EXPECT_FALSE(m.FindIngredientToken(11));
    EXPECT_FALSE(m.MixIngredients(3, 7, 0, 0));
}

}  // namespace
