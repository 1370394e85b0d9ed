// The plaza shops over the pet-point world: which object types and
// ingredients each shop stocks and in what order, and buying through the
// movie's variables: the balance, the units each shop adds, the smoothie
// bar's one purchase and its answer to the tree, a full inventory, and
// what a purchase takes from the balance and adds to the family's count of
// points spent.
#include "target/game/ui/targets/MSOTarget.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "tests/target/game/ui/targets/PetPointsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Flow = StateMachineFlow;

// Opens one shop at a time and works it as the movie does, by setting the highlighted cell and
// then accepting. The stock is read back as ids, which lets a test name an item instead of relying
// on its place in the list. Results are read from the inventory, the balance, the sounds and the
// shared answer state that a shop leaves for the tree and the flow. As that state outlives a shop,
// opening one first ends the former shop and resets the flow request and the return code.
class MSOTargetTest : public PetPointsWorld {
protected:
    // A stock entry: an ingredient's id, else the type's GUID.
    static int32_t Id(UICatalogItemBase* view)
    {
        // An ingredient is asked for first; an entry without one is known by its type's GUID, and
        // one with neither gives -1.
        if (const IngredientToken ingredient = view->GetIngredient()) return ingredient.m_ID();
        const ObjSelector* const selector = view->GetSelector();
        return selector ? selector->GetGUID() : -1;
    }
    static std::vector<int32_t> Stock(const MSOTarget& shop)
    {
        std::vector<int32_t> ids;
        const MSOItemManager& stock = shop.GetItemManager();
        for (uint32_t i = 0; i < stock.GetNumItems(); ++i) ids.push_back(Id(stock.GetStoreItem(i)));
        return ids;
    }
    // The cell of the stock entry with that id; -1 when not stocked.
    static int32_t CellOf(const MSOTarget& shop, int32_t id)
    {
        const std::vector<int32_t> ids = Stock(shop);
        const auto at = std::find(ids.begin(), ids.end(), id);
        return at == ids.end() ? -1 : int32_t(at - ids.begin());
    }
    void Buy(MSOTarget& shop, int32_t id)
    {
        const int32_t cell = CellOf(shop, id);
        // A failed assertion leaves only this helper, so the calling test goes on to its own
        // checks.
        ASSERT_GE(cell, 0) << id << " is not stocked";
        // The cell has to be set before the accept, which buys whatever is highlighted at that
        // moment.
        Set("CAT_Hi", std::to_string(cell).c_str());
        Set("CAT_Accept");
    }
    template <class Shop>
    Shop& Open()
    {
        // The former shop ends before the shared state is reset, so nothing its end does can show
        // up as the new shop's answer. References from an earlier call are dead from here on.
        m_shop.reset();
        Flow::ResetForTest();
        // A starting code that differs from both answers, so a test can tell a shop that answered
        // from one that hasn't.
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        auto* const shop = new Shop;
        m_shop.reset(shop);
        return *shop;
    }
    void TearDown() override
    {
        // The shop goes before the world it was opened in.
        m_shop.reset();
        PetPointsWorld::TearDown();
    }

    std::unique_ptr<MSOTarget> m_shop;
};

TEST_F(MSOTargetTest, EachShopStocksItsValueCheapestFirstAndNothingAboveLevelZero)
{
    // The blender's flags hold 4 and 8; the berry carrying 12 matches no
    // shop's value exactly; the locked bun and the oven are above level 0.
    EXPECT_EQ(Stock(Open<PlazaStoreBakery>()), (std::vector<int32_t>{kBun}));
    // The blender appears here and again in the smoothie bar, as an object is stocked for each of
    // its flags, while an ingredient has to match a shop's value exactly.
    EXPECT_EQ(Stock(Open<PlazaStoreEmporium>()), (std::vector<int32_t>{kSalt, kBlenderGUID}));
    EXPECT_EQ(Stock(Open<PlazaStoreSmoothie>()), (std::vector<int32_t>{kBerryMix, kBlenderGUID}));
    EXPECT_EQ(Stock(Open<PlazaStoreToystore>()), (std::vector<int32_t>{kStallGUID}));

    MSOTarget& empty = Open<PlazaStoreCoffee>();
    EXPECT_EQ(empty.GetItemManager().GetNumItems(), 0u);
    // With no stock even index 0 is out of range; the last index is -1 as an unsigned number, the
    // one a careless lookup would pass.
    for (const uint32_t i : {0u, 1u, 0xFFFFFFFFu}) EXPECT_EQ(empty.GetItemManager().GetStoreItem(i), nullptr) << i;
    EXPECT_EQ(Get("CAT_TotInv"), "0");
    EXPECT_EQ(Get("CAT_UnavInv"), "");
    EXPECT_EQ(Text("CAT_ObjName"), "<null>") << "no item, no name";
    Set("CAT_Accept");
    EXPECT_TRUE(Played(UIObjectBase::kErrorSoundID));
}

TEST_F(MSOTargetTest, WithNoPetPointsOnlyFreeItemsAreBoughtAndTheRestOnlySoundAnError)
{
    Family().SetPetPoints(0);
    MSOTarget& emporium = Open<PlazaStoreEmporium>();
    Buy(emporium, kBlenderGUID);
    EXPECT_TRUE(Played(UIObjectBase::kErrorSoundID));
    EXPECT_EQ(m_items->CountItems(), 0);
    // Too few points give the sound alone, unlike a full inventory, which also brings up the
    // shop's dialog.
    EXPECT_EQ(emporium.GetHelpDialog().number_of_selections, 0) << "no dialog for too few points";
    EXPECT_EQ(Get("CAT_UseGridBuyAni"), "0");
    EXPECT_FALSE(emporium.IsClosed());

    // Clears the refusal's error sound, which would otherwise fail the check that the free salt
    // makes none.
    ForgetSounds();
    Buy(emporium, kSalt);
    EXPECT_FALSE(Played(UIObjectBase::kErrorSoundID));
    EXPECT_TRUE(Played(MSOTarget::kBuySound));
    EXPECT_EQ(Units(kSalt), 3) << "the emporium sells three units";
    EXPECT_EQ(Get("CAT_UseGridBuyAni"), "1");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "the emporium stays open";
}

TEST_F(MSOTargetTest, APurchaseTakesItsPriceFromTheBalanceAndCountsItAsSpent)
{
    Family().SetPetPoints(10);
    // Starting from 2 rather than 0 shows that a purchase adds to the count instead of replacing
    // it.
    Family().SetStatValue(UISimulatorSupport::kPetPointsSpentStat, 2);
    MSOTarget& bakery = Open<PlazaStoreBakery>();
    Buy(bakery, kBun);
    Buy(bakery, kBun);
    EXPECT_EQ(Units(kBun), 2) << "the bakery sells one unit a time";
    // At 3 points a bun, two leave 10 - 6 = 4 and bring the spent count to 2 + 6 = 8. The third
    // leaves 1, so the fourth is refused.
    EXPECT_EQ(GetVokPetPoints(), 10 - 2 * kBunCost);
    EXPECT_EQ(Family().GetPetPoints(), 10 - 2 * kBunCost) << "the family's saved points are the balance";
    EXPECT_EQ(Family().GetStatValue(UISimulatorSupport::kPetPointsSpentStat), 2 + 2 * kBunCost);
    // The points returned add up over the purchases made in one shop.
    EXPECT_EQ(MSOTarget::GetReturnPoints(), 2 * kBunCost);

    Buy(bakery, kBun);
    ForgetSounds();
    Buy(bakery, kBun);
    EXPECT_TRUE(Played(UIObjectBase::kErrorSoundID)) << "1 point left, the bun costs 3";
    EXPECT_EQ(Units(kBun), 3);
    EXPECT_EQ(GetVokPetPoints(), 1);
}

TEST_F(MSOTargetTest, TheSmoothieBarsFirstPurchaseGoesIntoTheInventoryAnswersTheTreeOneAndCloses)
{
    Family().SetPetPoints(10);
    MSOTarget& bar = Open<PlazaStoreSmoothie>();
    Buy(bar, kBerryMix);
    EXPECT_EQ(Units(kBerryMix), 1);
    EXPECT_EQ(GetVokPetPoints(), 10 - kBerryMixCost);
    EXPECT_EQ(MSOTarget::GetReturnTokenID(), kBerryMix);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
    EXPECT_TRUE(bar.IsClosed());

    // Puts the request and the code back to unanswered, so the cancel and accept sent to the
    // closed shop would be seen if they had any effect.
    Flow::ResetForTest();
    cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
    Set("CAT_Cancel");
    Set("CAT_Accept");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "a closed shop answers once";
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kGlobalEngaged);
    EXPECT_EQ(Units(kBerryMix), 1);
    EXPECT_EQ(GetVokPetPoints(), 10 - kBerryMixCost);

    Open<PlazaStoreBakery>();
    // The id is shared by the shops, so the berry mix bought before would otherwise be reported as
    // this shop's sale.
    EXPECT_EQ(MSOTarget::GetReturnTokenID(), 0) << "a new shop clears the answer";
    Set("CAT_Cancel");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete) << "a cancel answers 0";
}

TEST_F(MSOTargetTest, AFullInventoryRefusesAnObjectWithTheShopsDialog)
{
    Family().SetPetPoints(100);
    while (m_items->CanHoldMoreNonTokens()) ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID));
    const int32_t held = m_items->CountItems();
    MSOTarget& toys = Open<PlazaStoreToystore>();
    Buy(toys, kStallGUID);
    EXPECT_TRUE(Played(UIObjectBase::kErrorSoundID));
    EXPECT_EQ(m_items->CountItems(), held);
    // The room is checked without charging: with 100 points to spend, the refusal takes nothing
    // from the balance.
    EXPECT_EQ(GetVokPetPoints(), 100);
    const HelpDialog& full = toys.GetHelpDialog();
    EXPECT_EQ(Narrow(full.title), "FULL UP");
    EXPECT_EQ(Narrow(full.body), "NO ROOM");
    EXPECT_FALSE(toys.IsClosed());
}

}  // namespace
