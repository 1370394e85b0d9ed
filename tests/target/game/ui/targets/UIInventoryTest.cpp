// The inventory screen's model over the inventory screen's world: which tab
// lists which item (by its kind, its ingredient's type and the screen's
// mode), an empty tab, the info lines of status and owner, and taking a unit
// or adding an object, each followed by a rebuild of every tab.
#include "target/game/ui/targets/UIInventory.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/utility/BString2.h"
#include "tests/target/game/ui/targets/InventoryScreenWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Fills the world's inventory, builds tab managers over it in different modes and compares what
// each tab lists. A manager sorts the inventory into its tabs when it is constructed and keeps
// those lists until a rebuild, so the tests add items first, or rebuild afterwards. Tab entries
// are addressed by position within the tab, which differs from the item's place in the inventory.
class UIInventoryTest : public InventoryScreenWorld {
protected:
    static std::string Line(const UIInventoryItem& item, int32_t n)
    {
        BString2 text;
        item.GetInfoLine(&text, n);
        std::string out;
        for (uint32_t i = 0; i < text.length(); ++i) out += char(text[i]);
        return out;
    }
};

TEST_F(UIInventoryTest, EachTabListsItsKindInInventoryOrder)
{
    // The kinds are mixed on purpose: each tab must pick out its own items and still keep this
    // order.
    for (const int16_t token : {kApple, kFish, kNutmeg, int16_t(3), kSpice, kNut, kBerry, kRoot, kGrain, int16_t(4),
                                int16_t(5), kSortedResource, kFigurine, kSnack})
        m_items->AddTokenItem(token, 1);
    ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID));
    ASSERT_TRUE(m_items->AddClothingItem(145));

    UIInventoryManager pause(NV5_Mode_Pause_Menu);
    // Rows are indexed by tab number. An item may stand in several rows: the apple is in the fifth
    // with the other ingredients and again in the sixth by its type.
    const std::vector<std::vector<int32_t>> expected = {
        {kFigurine, kPlainGUID},
        {5, kSnack},
        {4, kSortedResource},
        {145},
        {kApple, kFish, kNutmeg, 3, kSpice, kNut, kBerry, kRoot, kGrain},
        {kApple, kFish, kSnack},  // types 1 and 2; the snack names the apple
        {kNutmeg, kSpice},        // types 9 and 3
        {kGrain},                 // type 7
        {kRoot},                  // type 6
        {kBerry},                 // type 5
        {kNut},                   // type 4
        {},                       // type 8: none
    };
    for (int32_t tab = 0; tab < NV5_Num_Tabs; ++tab)
        EXPECT_EQ(Listed(pause, tab), expected[size_t(tab)]) << "tab " << tab;
    // The third fruit entry is the snack, the fourteenth token added, hence index 13.
    EXPECT_EQ(pause.GetItem(NV5_Fruit_Tab, 2)->GetSimulatorIndex(), 13) << "an entry knows its inventory index";

    // The fast-tools menu lists only fast tools and fast food.
    UIInventoryManager fast(NV5_Mode_FastTools_Menu);
    EXPECT_EQ(Listed(fast, NV5_Tool_Tab), std::vector<int32_t>{});
    // The snack is listed under food only in this mode; the pause menu's food row above leaves it
    // out.
    EXPECT_EQ(Listed(fast, NV5_Food_Tab), std::vector<int32_t>{kSnack});
}

TEST_F(UIInventoryTest, WhileCultivatingOnlyPlantableThingsAreListed)
{
    // One inventory serves both managers below, so the apple and token 4 missing from the first is
    // the mode's doing.
    for (const int16_t token : {kSeed, kApple, kPlantable, int16_t(4)}) m_items->AddTokenItem(token, 1);
    UIInventoryManager planting(NV5_Mode_Cultivatable);
    EXPECT_EQ(Listed(planting, NV5_Food_Tab), std::vector<int32_t>{kSeed});
    EXPECT_EQ(Listed(planting, NV5_Resource_Tab), std::vector<int32_t>{kPlantable});
    UIInventoryManager pause(NV5_Mode_Pause_Menu);
    EXPECT_EQ(Listed(pause, NV5_Food_Tab), (std::vector<int32_t>{kSeed, kApple}));
    EXPECT_EQ(Listed(pause, NV5_Resource_Tab), (std::vector<int32_t>{kPlantable, 4}));
}

TEST_F(UIInventoryTest, AnEmptyTabCountsNothingAndAnswersNullForEveryIndex)
{
    UIInventoryManager tabs(NV5_Mode_Pause_Menu);
    // The loop runs one past each end, so tab -1 and tab NV5_Num_Tabs must also count 0 and answer
    // null.
    for (int32_t tab = -1; tab <= NV5_Num_Tabs; ++tab) {
        EXPECT_EQ(tabs.GetCount(tab), 0u) << "tab " << tab;
        for (const uint32_t i : {0u, 1u, UINT_MAX}) EXPECT_EQ(tabs.GetItem(tab, i), nullptr) << "tab " << tab;
    }
    // An entry never initialised from an item reports -1, which sets it apart from a real count of
    // 0.
    UIInventoryItem none;
    EXPECT_EQ(none.GetCount(), -1);
    EXPECT_EQ(none.GetNumInfoLines(), 0);
}

TEST_F(UIInventoryTest, TheOwnerTakesLineOneAndTheStatusTheOther)
{
    const struct {
        const char* what;
        int16_t owner;
        int8_t status;
        int32_t lines;
        std::string line1, line2;
    } cases[] = {
        {"status and owner", kNeighborID, 1, 2, "OWNED BY ANA VALE", "FULL"},
        {"only an owner", kNeighborID, -1, 1, "OWNED BY ANA VALE", ""},
        {"only a status", 0, 1, 1, "FULL", "FULL"},
        {"an owner no one knows", 9, -1, 1, "OWNED BY ", ""},
        {"neither", 0, -1, 0, "", ""},
    };
    for (const auto& c : cases) {
        // Clearing makes the new item the only one, so GetItem(0) below is certain to be it.
        m_items->Clear();
        ASSERT_TRUE(m_items->AddOwnableItem(kPlainGUID)) << c.what;
        auto* const item = static_cast<OwnableItem*>(m_items->GetItem(0));
        // Owner 0 in the table means that no owner is added, just as status -1 stands for no
        // status text.
        if (c.owner != 0) item->AddOwner({c.owner, 5});
        item->SetStatusText(c.status);
        UIInventoryItem view;
        view.Initialize(item, 0);
        EXPECT_EQ(view.GetNumInfoLines(), c.lines) << c.what;
        EXPECT_EQ(Line(view, 1), c.line1) << c.what;
        EXPECT_EQ(Line(view, 2), c.line2) << c.what;
    }
}

// Two apples take two removals: the first leaves a count of 1 in both tabs that list them, the
// second empties both. The third finds no entry at position 0 and must do nothing.
TEST_F(UIInventoryTest, TakingTheLastUnitRemovesTheItemFromEveryTab)
{
    m_items->AddTokenItem(kApple, 2);
    UIInventoryManager tabs(NV5_Mode_Pause_Menu);
    tabs.RemoveItem(NV5_Fruit_Tab, 0);
    ASSERT_EQ(tabs.GetCount(NV5_Fruit_Tab), 1u);
    EXPECT_EQ(tabs.GetItem(NV5_Fruit_Tab, 0)->GetCount(), 1);
    EXPECT_EQ(tabs.GetItem(NV5_Food_Tab, 0)->GetCount(), 1) << "every tab is rebuilt";
    tabs.RemoveItem(NV5_Fruit_Tab, 0);
    EXPECT_EQ(tabs.GetCount(NV5_Fruit_Tab), 0u);
    EXPECT_EQ(tabs.GetCount(NV5_Food_Tab), 0u);
    tabs.RemoveItem(NV5_Fruit_Tab, 0);
    EXPECT_EQ(m_items->CountItems(), 0) << "an entry that is not there takes nothing";
}

TEST_F(UIInventoryTest, AnObjectGoesInAsOwnedWhenItsTypeIsOwnable)
{
    UIInventoryManager tabs(NV5_Mode_Pause_Menu);
    EXPECT_FALSE(tabs.AddObject(nullptr));
    ASSERT_TRUE(tabs.AddObject(Make(kChairGUID)));
    ASSERT_TRUE(tabs.AddObject(Make(kStallGUID)));
    // The chair and the stall go in by the same call; the type of the object decides the category.
    EXPECT_EQ(m_items->GetItem(0)->GetCategory(), InventoryItem::kObject);
    EXPECT_EQ(m_items->GetItem(1)->GetCategory(), InventoryItem::kOwnable);
    // The manager was built over an empty inventory, so its lists stay empty until RebuildAll
    // reads it again.
    EXPECT_EQ(tabs.GetCount(NV5_Other_Objects_Tab), 0u) << "the screen rebuilds, not the add";
    tabs.RebuildAll();
    EXPECT_EQ(Listed(tabs, NV5_Other_Objects_Tab), (std::vector<int32_t>{kChairGUID, kStallGUID}));
}

}  // namespace
