// The family inventory screen over the inventory screen's world, driven
// through the movie's variables: the answers of the tree-driven modes, the
// accept rule's order (eat on the fruit tab, put in hand elsewhere, nothing
// run on water), the count and unavailable lists, what the screen shows of
// an item, and the tab positions it ignores.
#include "target/game/ui/targets/NV5Target.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXPerson.h"
#include "tests/target/game/ui/targets/InventoryScreenWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Flow = StateMachineFlow;

// Tests open the screen in one mode, set the movie's variables and read back what it shows or
// answers. The tree-driven modes leave their answer in static members of NV5Target and in the
// override return code, which a waiting tree looks at.
class NV5TargetTest : public InventoryScreenWorld {
protected:
    // Searches all sounds in the log, so once an error has played this stays true until the log is
    // reset.
    bool ErrorPlayed() const
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return std::count(played.begin(), played.end(), UIObjectBase::kErrorSoundID) > 0;
    }
    // Type, inventory index and token id, in that order. A token answers {0, 0, id} and an object
    // {type, index, 0}; a cancel gives three zeros.
    static std::vector<int32_t> Answer()
    {
        return {NV5Target::GetChosenItem(), NV5Target::GetItemInventoryIndex(), NV5Target::GetInventoryTokenId()};
    }
    // Takes the position of a tab on the screen, not its tab number: positions depend on the mode,
    // so 0 is the resource tab in the pause menu but not in the cultivatable mode. Accept comes
    // last because it acts on the highlighted cell.
    void Choose(int32_t visualTab, int32_t cell)
    {
        Set("CAT_CurrTab", std::to_string(visualTab).c_str());
        Set("CAT_Hi", std::to_string(cell).c_str());
        Set("CAT_Accept");
    }
};

// An accept that finds nothing to answer must leave the return code alone, since completing it
// would let the tree go on without a choice.
TEST_F(NV5TargetTest, TheCultivatableInventoryAnswersTheChosenTokenAndCancelClearsTheAnswer)
{
    for (const int16_t token : {kApple, kSeed, kPlantable}) m_items->AddTokenItem(token, 1);
    Open(NV5_Mode_Cultivatable);
    EXPECT_EQ(Get("CAT_GetTabCount"), "2");
    EXPECT_EQ(Get("CAT_UnavInv"), "") << "every plantable thing may be chosen";

    // The seed alone is on this tab, in cell 0; the apple is owned as well but takes no cell in
    // this mode, so cell 1 is empty.
    Choose(0, 1);
    EXPECT_TRUE(ErrorPlayed()) << "an empty cell is not cultivatable";
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kGlobalEngaged) << "the tree still waits";

    Choose(1, 0);
    EXPECT_EQ(Answer(), (std::vector<int32_t>{0, 0, kPlantable}));
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete) << "code 0 lets the tree go on";

    // The plantable's answer from the first round is still in the static members, so the zeros
    // below show that the cancel cleared them.
    Open(NV5_Mode_Cultivatable);
    EXPECT_EQ(Get("CAT_SelectedTab"), std::to_string(NV5_Resource_Tab)) << "the mode opens on its last tab";
    // The accept above left the code complete. Without engaging it again, the last check would
    // pass even if the cancel did nothing.
    cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
    Set("CAT_Cancel");
    EXPECT_EQ(Answer(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
}

// The items go in as apple 0, plain object 1, chair 2. The one tab lists only the two objects, so
// the chair sits in cell 1 but must be answered with index 2, its place in the whole inventory.
TEST_F(NV5TargetTest, TheGiveSocialInventoryAnswersACarriableObjectsTypeAndIndex)
{
    m_items->AddTokenItem(kApple, 1);
    ASSERT_TRUE(m_items->AddObjectItem(kPlainGUID));
    ASSERT_TRUE(m_items->AddObjectItem(kChairGUID));
    Open(NV5_Mode_Give_Social);
    EXPECT_EQ(Get("CAT_GetTabCount"), "1");
    // Cells are written as two digits and a comma, so this says that cell 0 alone is unavailable.
    EXPECT_EQ(Get("CAT_UnavInv"), "00,") << "the plain object cannot be carried";
    Choose(0, 0);
    EXPECT_TRUE(ErrorPlayed());
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    Choose(0, 1);
    EXPECT_EQ(Answer(), (std::vector<int32_t>{kChairGUID, 2, 0}));
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
}

// The same snack is chosen from two tabs, on land and on water. The tree's first parameter tells
// what was run, 1 for eating and 0 for holding, and the second is the item's id.
TEST_F(NV5TargetTest, OnTheFruitTabAnEatableItemIsEatenElsewherePutInHandWinsAndOnWaterNothingRuns)
{
    // The snack may be eaten and held; it is a fruit and a tool.
    m_items->AddTokenItem(kSnack, 1);
    const struct {
        const char* what;
        int32_t visualTab;
        bool onWater;
        int16_t eat;  // -1: no tree ran
    } cases[] = {
        {"the fruit tab eats", 4, false, 1},
        {"the tools tab puts in hand", 2, false, 0},
        {"on water, eating closes without the tree", 4, true, -1},
        {"on water, holding closes without the tree", 2, true, -1},
    };
    for (const auto& c : cases) {
        // Written for both values, so that the water of one row does not carry over into another.
        Person()->SetPersonData(NV5Target::kOnWaterPersonData, c.onWater ? 1 : 0);
        // The -1 marks that no tree has run; a tree writes 0 or 1 here and the item's id in the
        // next one.
        Person()->SetTemp(0, -1);
        Person()->SetTemp(1, -1);
        // Each row ends by asking for the HUD, so the request is dropped before the next, or the
        // old one would satisfy its check.
        Flow::ResetForTest();
        Open(NV5_Mode_Pause_Menu);
        Choose(c.visualTab, 0);
        EXPECT_EQ(Person()->GetTemp(0), c.eat) << c.what;
        EXPECT_EQ(Person()->GetTemp(1), c.eat < 0 ? -1 : kSnack) << c.what << ": the item's id";
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD) << c.what;
    }
    EXPECT_EQ(Units(kSnack), 1) << "the tree, not the screen, uses the item up";
}

// Two readings of a count are compared. The list gives each piece of a two-piece outfit a 2 and a
// single gown -1, three apples share one cell with a 3, and the chair, which has no count, is
// raised to 1.
TEST_F(NV5TargetTest, TheCountListWritesClothingPiecesAndRaisesOtherCountsToOne)
{
    ASSERT_TRUE(m_items->AddClothingItem(144));  // a tunic for each sex: two pieces
    ASSERT_TRUE(m_items->AddClothingItem(145));  // a gown: one
    m_items->AddTokenItem(kApple, 3);
    ASSERT_TRUE(m_items->AddObjectItem(kChairGUID));
    Open(NV5_Mode_Pause_Menu);
    const struct {
        int32_t visualTab;
        const char* count;
    } cases[] = {{3, "2,2,-1,"}, {4, "3,"}, {1, "1,"}, {10, ""}};
    for (const auto& c : cases) {
        Set("CAT_CurrTab", std::to_string(c.visualTab).c_str());
        EXPECT_EQ(Get("CAT_Count"), c.count) << "visual tab " << c.visualTab;
    }
    Set("CAT_CurrTab", "1");
    // The count for the highlighted item is not raised as it is in the list, so the same chair
    // reads 1 there and -1 here.
    EXPECT_EQ(Get("CAT_ItemCount"), "-1") << "an object has no count";
    Set("CAT_CurrTab", "4");
    EXPECT_EQ(Get("CAT_ItemCount"), "3");
    Set("CAT_Hi", "1");
    EXPECT_EQ(Get("CAT_ItemCount"), "-1") << "no item";
    EXPECT_EQ(Get("CAT_UnavInv"), "") << "the pause menu lists nothing unavailable";
}

// The callout names what accept would do with the item. Holding comes before placing, so the chair
// says HOLD, while the stall falls through to PLACE.
TEST_F(NV5TargetTest, AnObjectShowsItsPictureAndOffersPlacingAFruitItsMotives)
{
    ASSERT_TRUE(m_items->AddObjectItem(kChairGUID));
    ASSERT_TRUE(m_items->AddObjectItem(kStallGUID));
    m_items->AddTokenItem(kApple, 1);
    Open(NV5_Mode_Pause_Menu);
    Set("CAT_CurrTab", "1");
    Set("CAT_Hi", "0");
    EXPECT_EQ(Picture("CAT_ObjDisp2D"), kChairIcon);
    EXPECT_EQ(Text("CAT_XCallout"), "HOLD") << "a chair one can carry offers that first";
    Set("CAT_Hi", "1");
    EXPECT_EQ(Text("CAT_XCallout"), "PLACE");
    EXPECT_EQ(Get("CAT_IsAcceptButtonVisible"), "1");
    EXPECT_EQ(Text("CAT_ScreenTitle"), "INVENTORY");

    Set("CAT_CurrTab", "4");
    Set("CAT_Hi", "0");
    EXPECT_EQ(Text("CAT_TabName"), "FRUIT");
    EXPECT_EQ(Text("CAT_XCallout"), "") << "a plain fruit offers nothing";
    EXPECT_EQ(Get("CAT_IsAcceptButtonVisible"), "0");
    // Three boxes are in use, numbered 0 to 2, so the checks on number 3 below look at the one
    // past the end.
    ASSERT_EQ(Get("CAT_MotiveBoxCount"), "3");
    EXPECT_EQ(Get("CAT_UseMotiveText0"), "1");
    EXPECT_NE(Text("CAT_MotiveValue0"), "");
    EXPECT_EQ(Get("CAT_UseMotiveText3"), "0") << "the fourth box is never used";
    EXPECT_EQ(Text("CAT_MotiveValue3"), "");
    Set("CAT_Accept");
    EXPECT_TRUE(ErrorPlayed()) << "nothing to do with it";
    EXPECT_FALSE(Flow::IsFlowRequestPending());

    // The seed is added after the pause menu's checks, and the screen is opened again in a mode
    // that plants.
    m_items->AddTokenItem(kSeed, 1);
    Open(NV5_Mode_Cultivatable);
    Set("CAT_CurrTab", "0");
    Set("CAT_Hi", "0");
    EXPECT_EQ(Text("CAT_XCallout"), "PLANT");
}

// A position outside the mode's tabs must leave the icons, the selected tab and the remembered tab
// alone; a real position at the end shows that hovering does work.
TEST_F(NV5TargetTest, TabPositionsOutsideTheModesTabsChangeNothing)
{
    Open(NV5_Mode_Pause_Menu);
    Set("CAT_CurrTab", "3");
    // Reads the icon at each visual position, so a highlight that moved anywhere at all makes the
    // two lists differ.
    const auto icons = [] {
        std::vector<uint32_t> ids;
        for (int32_t p = 0; p < NV5Target::kMaxVisualTabs; ++p)
            ids.push_back(Picture(("CAT_TabIcon" + std::to_string(p)).c_str()));
        return ids;
    };
    const std::vector<uint32_t> shown = icons();
    EXPECT_EQ(shown[3], NV5Target::NV5Tabs[NV5_Clothing_Tab].highlightedIcon);
    EXPECT_EQ(shown[0], NV5Target::NV5Tabs[NV5_Resource_Tab].icon);

    const struct {
        const char* name;
        const char* value;
    } ignored[] = {{"CAT_HoverTab", "12"}, {"CAT_HoverTab", "-1"}, {"CAT_CurrTab", "-1"}, {"CAT_CurrTab", "11"}};
    for (const auto& c : ignored) {
        Set(c.name, c.value);
        EXPECT_EQ(icons(), shown) << c.name << " " << c.value;
        EXPECT_EQ(Get("CAT_SelectedTab"), std::to_string(NV5_Clothing_Tab)) << c.name << " " << c.value;
        // The remembered position is what the mode returns to, so a bad value stored here would be
        // felt the next time the screen is opened.
        EXPECT_EQ(NV5Target::GetRestoreVisualTab(NV5_Mode_Pause_Menu), 3) << c.name << " " << c.value;
    }
    Set("CAT_HoverTab", "0");
    EXPECT_EQ(Picture("CAT_TabIcon0"), NV5Target::NV5Tabs[NV5_Resource_Tab].highlightedIcon) << "a real position";
    // The highlight moves rather than spreads: the selected tab loses it while another one is
    // hovered over.
    EXPECT_EQ(Picture("CAT_TabIcon3"), NV5Target::NV5Tabs[NV5_Clothing_Tab].icon);
}

}  // namespace
