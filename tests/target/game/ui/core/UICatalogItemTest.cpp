// The catalogue's item kinds over an object database built by the writers:
// the ratings an ingredient and a food token show, what a token's flags say,
// the texts that stand in for missing ones, an object type's showcase data,
// and how each kind goes into a family's inventory.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/ui/core/UICatalogItem.h"
#include "tools/InventoryTablesWriter.h"
#include "tools/ProgressDataWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puts two object types, three ingredients and three inventory tokens into a small database, wraps
// them in the catalogue's item classes and checks what a shop or inventory screen would be shown.
// SetUp fills the tables and only then calls Load, so rows added later would not be seen. The
// tests look the records up by id or GUID, hand them to Initialize and query the item. The last
// test also passes the items to a family's inventory, where objects and tokens are stored in
// different ways.
constexpr int32_t kChairGUID = 0xE20, kLampGUID = 0xE21;
constexpr uint32_t kChairIcon = 0x0C4A1100, kChairCharacter = 0xC4A2, kChairModel = 0xC4A3, kChairAnim = 0xC4A4;
// Ingredients: a filling one, one sold as a treat (availability 8) and one
// the food token names.
constexpr int16_t kBread = 12, kCandy = 13, kFish = 14;
// Tokens: food of fish, eaten straight from the inventory; a seed carried in
// the hand and planted; one without texts.
constexpr int16_t kFishToken = 3, kSeedToken = 4, kBareToken = 5;

// Derives the cost, unlock level, text id and icon from the id, so tests can work out what to
// expect. Bread, id 12, costs 120, unlocks at level 2 and has icon 0x1000 + 12 = 0x100C. The id
// must stay above 10 for the level to be positive.
ProgressIngredient Ingredient(int16_t id, int32_t hunger, int32_t fun, int32_t bladder, int32_t energy,
                              int32_t availability)
{
    ProgressIngredient i;
    i.id = id;
    i.cost = int16_t(10 * id);
    i.unlockLevel = id - 10;
    i.hunger = hunger;
    i.fun = fun;
    i.bladder = bladder;
    i.energy = energy;
    i.storeAvailability = availability;
    i.catalog = CatalogTokenData{int16_t(100 + id), u"ingredient", u"tasty", 0x1000u + uint32_t(id), 0, 0};
    return i;
}

InventoryTokenData Token(int16_t id, uint32_t flags, int16_t food, bool texts)
{
    InventoryTokenData t;
    t.id = id;
    t.flags = flags;
    t.fcsID = food;
    if (texts) t.catalog = CatalogTokenData{int16_t(200 + id), u"token", u"a token", 0x2000u + uint32_t(id), 0, 0};
    return t;
}

class UICatalogItemTest : public UISimulatorSupportWorld {
protected:
    void SetUp() override
    {
        UISimulatorSupportWorld::SetUp();
        // The writer is only registered here; it has to be in the list before Load builds the
        // database image.
        m_tableWriters.push_back([](QuickdataImageBuilder& b) {
            ProgressTables t;
            t.ingredients = {Ingredient(kBread, 30, 0, -5, 2, 0), Ingredient(kCandy, 5, 40, -9, 1, 8),
                             Ingredient(kFish, 25, 3, -7, 4, 16)};
            AddProgressTables(b, t);
        });
        m_inventory.tokens = {Token(kFishToken, kTokenFood | kTokenFastFood, kFish, true),
                              Token(kSeedToken, kTokenHandObject | kTokenCanBePlanted, 0, true),
                              Token(kBareToken, kTokenResource, 0, false)};
        ObjDefinitionRecord chair = TypeRow(150, kChairGUID);
        chair.Set<DL::aspirationThreshhold>(4);
        ObjDefinitionRecord lamp = TypeRow(151, kLampGUID);
        lamp.Set<DL::isOwnable>(1);
        ObjectDataResData chairData;
        // The index of the type's row in the list given to Load below: 0 is the chair and 1 the
        // lamp. Reordering that list means changing these too.
        chairData.definition = 0;
        chairData.record.Set<ResDataLayout::ulmQueueShaderID>(kChairIcon);
        chairData.record.Set<ResDataLayout::ulmcharacterID>(kChairCharacter);
        ObjAnimDefRecord state;
        state.SetModelID(kChairModel);
        state.SetAnimationID(kChairAnim);
        chairData.states = {state};
        // The lamp's resource data deliberately has neither icon nor object states, to reach the
        // default icon and the refused showcase.
        ObjectDataResData lampData;
        lampData.definition = 1;
        m_resData = {chairData, lampData};
        Load({chair, lamp});
        // The ingredient manager is shared between tests, so it is reset once the new tables are
        // loaded and again in TearDown, to keep one test's ingredients out of the next.
        ResetIngredientManagerForTest();
        m_family = new FamilyImpl(1);
        m_hood->AddFamily(m_family);
    }
    void TearDown() override
    {
        // Emptied before the base class takes the world down, while the family and the types its
        // items refer to still exist.
        m_family->GetInventory()->Clear();
        ResetIngredientManagerForTest();
        UISimulatorSupportWorld::TearDown();
    }
    InventoryItems& Inventory() { return *m_family->GetInventory(); }

    FamilyImpl* m_family = nullptr;
};

TEST_F(UICatalogItemTest, AnIngredientRatesHungerThenFunOrBladderThenEnergyAndAnswersFalse)
{
    struct Case {
        int16_t id;
        std::vector<int32_t> values;
        std::vector<int32_t> indices;
    };
    // The indices name the motive in each slot: 0 hunger, 5 fun, 3 bladder, 4 energy. Only the
    // middle slot varies. Bread, with availability 0, shows bladder (-5), while candy with 8 and
    // fish with 16 show fun (40 and 3).
    const Case cases[] = {
        {kBread, {30, -5, 2}, {0, 3, 4}},
        {kCandy, {5, 40, 1}, {0, 5, 4}},
        {kFish, {25, 3, 4}, {0, 5, 4}},
    };
    for (const Case& c : cases) {
        UICatalogItemIngredient item;
        item.Initialize(GetIngredientManager()->FindIngredientToken(c.id));
        int32_t values[3] = {}, indices[3] = {};
        // The answer is false even though both arrays have been filled, so a caller cannot take
        // false to mean that nothing was written.
        EXPECT_FALSE(item.GetMotives(values, indices)) << c.id;
        EXPECT_EQ(std::vector<int32_t>(values, values + 3), c.values) << c.id;
        EXPECT_EQ(std::vector<int32_t>(indices, indices + 3), c.indices) << c.id;
        EXPECT_EQ(item.GetPrice(), 10 * c.id);
        EXPECT_EQ(item.GetUnlockLevel(), c.id - 10);
        EXPECT_EQ(item.GetSmallShader(), 0x1000u + uint32_t(c.id));
    }
}

TEST_F(UICatalogItemTest, AFoodTokenRatesItsIngredientAndItsFlagsSayHowItIsUsed)
{
    UICatalogItemInventoryToken fish, seed, bare;
    fish.Initialize(InventoryItems::GetTokenFromID(kFishToken));
    seed.Initialize(InventoryItems::GetTokenFromID(kSeedToken));
    bare.Initialize(InventoryItems::GetTokenFromID(kBareToken));

    int32_t values[3] = {}, indices[3] = {};
    EXPECT_FALSE(fish.GetMotives(values, indices));
    // The same fish shows fun, 3, as an ingredient of its own but bladder, -7, when reached
    // through the token.
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{25, -7, 4}))
        << "a token's ingredient rates bladder whatever the shop sells it as";
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 3), (std::vector<int32_t>{0, 3, 4}));
    // A marker that no rating here equals; finding it unchanged shows that GetMotives leaves the
    // arrays alone for a token without food.
    values[0] = 77;
    EXPECT_FALSE(seed.GetMotives(values, indices));
    EXPECT_EQ(values[0], 77) << "no food, no ratings";

    // Each list holds the answers for fish, seed and bare in that order, so one comparison checks
    // that a flag speaks for its own token and for no other.
    const std::vector<bool> eat = {fish.IsEatFromInventory(), seed.IsEatFromInventory(), bare.IsEatFromInventory()};
    const std::vector<bool> hand = {fish.IsPutInHand(), seed.IsPutInHand(), bare.IsPutInHand()};
    const std::vector<bool> plant = {fish.IsCultivatable(), seed.IsCultivatable(), bare.IsCultivatable()};
    EXPECT_EQ(eat, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(hand, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(plant, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(seed.IsCarriable());

    char16_t text[64];
    fish.GetName(text);
    EXPECT_EQ(Narrow(text), "token");
    bare.GetName(text);
    EXPECT_EQ(Narrow(text), "<COLOR_FFFF0000>-missing-name-");
    bare.GetDesc(text);
    EXPECT_EQ(Narrow(text), "<COLOR_FFFF0000>-missing-description-");
}

TEST_F(UICatalogItemTest, AnObjectTypeGivesItsIconTextsAndShowcaseFromItsResourceData)
{
    UICatalogItemObject chair;
    chair.Initialize(kChairGUID);
    EXPECT_EQ(chair.GetSmallShader(), kChairIcon);
    // An object's unlock level comes from the aspirationThreshhold field of its definition, set to
    // 4 in SetUp.
    EXPECT_EQ(chair.GetUnlockLevel(), 4);
    ObjectDefinition shown;
    EXPECT_TRUE(chair.Get3DShader(&shown));
    EXPECT_EQ(shown.characterID, kChairCharacter);
    EXPECT_EQ(shown.modelID, kChairModel);
    EXPECT_EQ(shown.animationID, kChairAnim);

    UICatalogItemObject lamp;
    lamp.Initialize(kLampGUID);
    EXPECT_EQ(lamp.GetSmallShader(), UICatalogItemBase::kDefaultSmallShaderID) << "resource data without an icon";
    // Only the return value counts here, as shown still holds the chair's data from the call
    // above.
    EXPECT_FALSE(lamp.Get3DShader(&shown)) << "no object states to show";
}

TEST_F(UICatalogItemTest, EachKindGoesIntoTheInventoryItsOwnWay)
{
    UICatalogItemObject chair, lamp;
    chair.Initialize(kChairGUID);
    lamp.Initialize(kLampGUID);
    UICatalogItemIngredient bread;
    bread.Initialize(GetIngredientManager()->FindIngredientToken(kBread));
    UICatalogItemInventoryToken seed;
    seed.Initialize(InventoryItems::GetTokenFromID(kSeedToken));

    // A null inventory is answered with false, so a screen may ask before a family is there.
    EXPECT_FALSE(chair.CanAddToInventory(nullptr));
    ASSERT_TRUE(chair.CanAddToInventory(&Inventory()));
    chair.AddToInventory(&Inventory());
    lamp.AddToInventory(&Inventory());
    chair.AddToInventory(&Inventory(), 5);
    bread.AddToInventory(&Inventory(), 3);
    seed.AddToInventory(&Inventory());
    seed.AddToInventory(&Inventory(), 2);

    // Four entries: one chair, one lamp, one stack of bread and one of seeds. The seeds added
    // singly and then as two share a stack, 1 + 2 = 3, and the chair's call with a count of 5
    // leaves no trace.
    ASSERT_EQ(Inventory().CountItems(), 4) << "the counted form adds no objects";
    EXPECT_EQ(Inventory().GetItem(0)->GetCategory(), InventoryItem::kObject);
    EXPECT_EQ(Inventory().GetItem(0)->GetGuid(), kChairGUID);
    EXPECT_EQ(Inventory().GetItem(1)->GetCategory(), InventoryItem::kOwnable) << "an ownable type";
    EXPECT_EQ(Inventory().GetTokenItemCount(kBread), 3) << "an ingredient is a token of its own id";
    EXPECT_EQ(Inventory().GetTokenItemCount(kSeedToken), 3);

    while (Inventory().CanHoldMoreNonTokens()) Inventory().AddObjectItem(kChairGUID);
    // The loop above has used up the room for objects, so the chair is refused while bread is
    // still accepted.
    EXPECT_FALSE(chair.CanAddToInventory(&Inventory()));
    EXPECT_TRUE(bread.CanAddToInventory(&Inventory())) << "tokens are not counted against the room";
}

}  // namespace
