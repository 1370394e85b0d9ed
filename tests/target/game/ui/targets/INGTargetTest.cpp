// The food-creation screen over the food world: the meal it opens for, the
// plate it fills and empties through the movies' variables, what the grid,
// the plate slots and the ingredient texts read, the dish "done" makes (and
// what it takes, never money), the close without a dish, the inactivity
// time-out, the help pages, and plate slots from the movie outside the plate.
#include "target/game/ui/targets/INGTarget.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "tests/target/game/ui/targets/FoodWorld.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The tests play the movies' part: Set writes a movie variable, and Get, Text and Picture read
// back what the screen answers. Each test opens a screen over the food world, moves ingredients
// between grid and plate, and then checks the inventory units, the food object's attributes and
// the dialog return code. That code is static, so kNoAnswer is put there beforehand to tell a
// screen that has not answered from one that answered kTrueComplete or kFalseComplete. The
// refrigerator level and the meal multiplier are static too and fall back when a screen closes, so
// one screen has to be gone before the next opens.
constexpr TreeReturnCode kNoAnswer = kGlobalEngaged;
// Id of the dish row that MoreRows adds; a finished meal leaves its dish id in attribute 14 of the
// food object.
constexpr int16_t kSpiceDish = 59;

class INGTargetTest : public FoodWorld {
protected:
    // The string table is queued ahead of the base set-up, while the steps that use m_folder and
    // m_items have to wait until it has run.
    void SetUp() override
    {
        m_tableWriters.push_back([](QuickdataImageBuilder& b) {
            AddUIStringTable(b, "PDAStrings",
                             {{"fc_add_ing", u"add"},
                              {"fc_title", u"Cook"},
                              {"fc_help_title", u"help"},
                              {"fc_help_summary_body", u"summary"},
                              {"fc_help_body", u"details"}});
        });
        FoodWorld::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so this one has to
        // stop by itself before it touches a half-built world.
        if (HasFatalFailure()) return;
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        // Read before UIDBInit, so that TearDown shuts the database down just when this test was
        // the one to start it.
        m_ownDatabase = !UIDB::IsInitialized();
        UIDB::UIDBInit();
        cXObject::SetOverrideDialogReturnCode(kNoAnswer);
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
        m_savedDt = _dt;
        m_food = FoodObject();
        // Later expectations count on these amounts: a group meal needs 3 units of an ingredient,
        // which the 4 apples cover and the 2 pears do not.
        m_items->AddTokenItem(kApple, 4);
        m_items->AddTokenItem(kPear, 2);
        m_items->AddTokenItem(kFish, 3);
        m_items->AddTokenItem(kSpice, 1);
        SetSimulatorFunds(100);
    }
    void TearDown() override
    {
        // The screen goes first, while the database, the globals and the food world it was opened
        // over still exist.
        m_screen.reset();
        // _dt is global; the time-out test sets it to 100, which would otherwise carry over into
        // later tests.
        _dt = m_savedDt;
        cXObject::SetOverrideDialogReturnCode(kNoAnswer);
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
        INGTarget::SetRefrigeratorLevel(0);
        if (m_ownDatabase) UIDB::UIDBShutdown();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        FoodWorld::TearDown();
    }
    void MoreRows() override
    {
        FoodWorld::MoreRows();
        // A dish of the single entry 2, with -1 in the other three places; the spice plated alone
        // from tab 2 makes it.
        m_progress.foodResults.push_back(Dish(kSpiceDish, {2, -1, -1, -1}));
    }

    // The screen as the tree's "mix" mode opens it.
    INGTarget& Open(int32_t mode, int32_t level = 4)
    {
        // The constructor takes no arguments, so the mode, the food's id and the level have to be
        // in place before it runs.
        UIDB::UIDBSetInt("ING_Mode", mode);
        UIDB::UIDBSetInt("ING_FoodID", m_food->GetID());
        INGTarget::SetRefrigeratorLevel(level);
        // The new screen is built before the assignment destroys an older one, whose closing would
        // reset the level and multiplier just set; loops therefore reset m_screen before they open
        // again.
        m_screen = std::make_unique<INGTarget>();
        return *m_screen;
    }
    // The cell of tab, index onto the plate slot, as the player does it.
    void Plate(int32_t slot, int32_t tab, int32_t cell)
    {
        // Accept acts on the slot, tab and cell last set, so it has to come after all three.
        Set("FCI_Choice", std::to_string(slot).c_str());
        Set("CAT_CurrTab", std::to_string(tab).c_str());
        Set("CAT_Hi", std::to_string(cell).c_str());
        Set("CAT_Accept");
    }

    // Gives 0 both without a UI2D and for a name that has no entry; the grid test uses that to
    // show that a slot was not created.
    static uint32_t Picture(const std::string& name)
    {
        const UI2DEntry* const entry = UI2D::Exists() ? UI2D::Instance()->FindEntry(name.c_str()) : nullptr;
        return entry ? entry->shaderId : 0;
    }
    // Looks through the sounds recorded so far, so an earlier one counts as well; a test that
    // expects silence has to call ResetForTest first.
    static bool Played(uint32_t id)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return std::find(played.begin(), played.end(), id) != played.end();
    }
    // Each kind of picture has its own base: 0x1000 for small icons, 0x2000 for large ones, 0x3000
    // and 0x4000 for selected and unselected tabs. A wrong id thus shows which kind was taken.
    static uint32_t SmallIcon(int16_t id) { return 0x1000u + uint32_t(id); }

    cXObject* m_food = nullptr;
    std::unique_ptr<INGTarget> m_screen;
    float m_savedDt = 0.0f;
    bool m_ownDatabase = false;
};

TEST_F(INGTargetTest, TheModeGivesTheMealAndTheLevelThePlateSlots)
{
    // Mode 2 alone gives the group dialog and its multiplier of 3; a mode outside the known ones,
    // such as 7, falls back to the single meal.
    const struct {
        int32_t mode;
        ING_FoodCreationMode dialog;
        int32_t multiplier;
    } cases[] = {{0, kModeMixIngredients, 1},
                 {1, kModeMixIngredients, 1},
                 {2, kModeMixIngredientsGroup, 3},
                 {7, kModeMixIngredients, 1}};
    for (const auto& c : cases) {
        INGTarget& screen = Open(c.mode);
        EXPECT_EQ(screen.GetDialogMode(), c.dialog) << "ING_Mode " << c.mode;
        EXPECT_EQ(INGTarget::GetMealMultiplier(), c.multiplier) << "ING_Mode " << c.mode;
        EXPECT_EQ(screen.GetFoodObjectID(), m_food->GetID());
        m_screen.reset();
    }
    // The level is clamped to 1 through 4: 0 and -3 become 1, 7 becomes 4, and 2 stays. The first
    // pair is spelled out because it fixes the element type for the braced ones after it.
    for (const auto& [level, slots] : {std::pair{0, "1"}, {-3, "1"}, {2, "2"}, {7, "4"}}) {
        Open(1, level);
        EXPECT_EQ(Get("FCI_count"), slots) << "level " << level;
        EXPECT_EQ(INGTarget::GetRefrigeratorLevel(), std::stoi(slots)) << "the clamped level is kept";
        m_screen.reset();
        EXPECT_EQ(INGTarget::GetRefrigeratorLevel(), 0) << "closing resets the level";
        EXPECT_EQ(INGTarget::GetMealMultiplier(), 1);
    }
}

TEST_F(INGTargetTest, ThePlateFillsFromTheGridAndGivesBack)
{
    INGTarget& screen = Open(1);
    EXPECT_EQ(Text("FCI_option_1"), "add");
    EXPECT_EQ(Get("FCI_showDone"), "0");
    Set("FCI_Choice", "1");
    EXPECT_TRUE(Played(INGTarget::kOpenSound)) << "the ingredients' view";
    EXPECT_EQ(Get("FCI_hilite"), "01");
    Set("CAT_CurrTab", "0");
    EXPECT_EQ(Get("CAT_TotInv"), "2");
    // Apples, then pears, each count followed by a comma.
    EXPECT_EQ(Get("CAT_Count"), "4,2,");
    Set("CAT_Hi", "1");
    EXPECT_EQ(Picture("CAT_ObjDisp2D"), 0x2000u + uint32_t(kPear)) << "the large icon";
    // The text comes back in a buffer that the test has to free, so it is compared through a copy,
    // and a null pointer shows up as <null> instead of crashing the comparison.
    char16_t* const named = screen.GetLocalizable("0CAT_ObjName");
    EXPECT_EQ(named ? std::u16string(named) : u"<null>", u"ingredient") << "a leading digit is dropped";
    VoksKelFreeFunc(named);
    EXPECT_EQ(Text("CAT_MotiveValue0"), "2") << "energy";
    EXPECT_EQ(Get("CAT_MotiveBoxCount"), "3");
    Set("CAT_Accept");
    EXPECT_TRUE(Played(INGTarget::kAcceptSound));
    EXPECT_EQ(screen.GetCurrentMixIngredient(), screen.GetFridge().GetItem(0, 1));
    EXPECT_EQ(Picture("FCI_option_icon_01"), SmallIcon(kPear));
    EXPECT_EQ(Text("FCI_option_1"), "ingredient");
    EXPECT_EQ(Get("FCI_showDone"), "1");
    // The pear on the plate is taken off the grid's count, 2 to 1; removing it below brings the 2
    // back.
    EXPECT_EQ(Get("CAT_Count"), "4,1,");

    // Tab 0 holds cells 0 and 1, so cell 9 has nothing to show: the picture goes blank and no
    // boxes are left.
    Set("CAT_Hi", "9");
    EXPECT_EQ(Picture("CAT_ObjDisp2D"), UIObjectBase::kBlankShaderID);
    EXPECT_EQ(Text("CAT_ObjName"), "<null>") << "no cell under the cursor";
    EXPECT_EQ(Get("CAT_MotiveBoxCount"), "0");

    Set("FCI_Remove", "1");
    EXPECT_EQ(Get("CAT_Count"), "4,2,");
    EXPECT_EQ(Picture("FCI_option_icon_01"), UIObjectBase::kBlankShaderID);
    EXPECT_EQ(Get("FCI_showDone"), "0");

    Set("CAT_CurrTab", "9");
    EXPECT_EQ(screen.GetCurrentTabIndex(), 0u) << "a tab past the ninth is the first";
    // Tab 8 is the last valid one and empty, so its lists are empty strings, unlike tab 9, which
    // falls back to tab 0.
    Set("CAT_CurrTab", "8");
    EXPECT_EQ(Get("CAT_TotInv"), "0");
    EXPECT_EQ(Get("CAT_Count"), "");
    EXPECT_EQ(Get("CAT_UnavInv"), "");
}

TEST_F(INGTargetTest, AGroupMealTakesThreeOfEachAndSaysSo)
{
    INGTarget& screen = Open(2);
    Set("CAT_CurrTab", "0");
    EXPECT_EQ(Get("CAT_UnavInv"), "01,") << "the pear has 2 units";
    // Slot 0 stays empty after the refused pear, so the apple can be put in the same slot next.
    Plate(0, 0, 1);
    EXPECT_EQ(screen.GetPlate().GetItem(0), nullptr) << "the pear cannot be accepted";
    Plate(0, 0, 0);
    EXPECT_EQ(Text("FCI_option_0"), "(3) ingredient");
    Set("FCI_Choice", "done");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(m_food->GetAttr(14), kFruitDish);
    // One plated apple stands for three units: 4 - 3 leaves 1, and the refused pears keep their 2.
    EXPECT_EQ(Units(kApple), 1);
    EXPECT_EQ(Units(kPear), 2);
}

TEST_F(INGTargetTest, DoneMakesTheDishFreeOfChargeOnce)
{
    Open(1);
    Plate(2, 2, 0);
    // The meal does have a cost, so the unchanged funds below show that it is not charged, not
    // that it was zero.
    EXPECT_EQ(m_screen->GetPlate().GetMealCost(), kSpiceCost);
    Set("FCI_Choice", "done");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete) << Seed();
    EXPECT_EQ(m_food->GetAttr(14), kSpiceDish);
    EXPECT_EQ(GetSimulatorFunds(), 100) << "cooking costs nothing";
    EXPECT_EQ(Units(kSpice), 1) << "bought, not taken";
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_HUD);
    // A second answer would turn the code into kFalseComplete, as cancel does on a fresh screen.
    Set("FCI_Choice", "cancel");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete) << "a later close does not answer again";
}

TEST_F(INGTargetTest, ClosingWithoutADishConsumesNothing)
{
    // An empty plate, "cancel" over a full one, and a plate of no dish.
    for (const char* how : {"empty", "cancel", "nodish"}) {
        // The round before left kFalseComplete behind, which would hide a screen that did not
        // answer.
        cXObject::SetOverrideDialogReturnCode(kNoAnswer);
        Open(1);
        if (std::string(how) != "empty") Plate(0, 0, 0);
        // With the apple in slot 0 this fills the four slots from four different tabs, a mix that
        // no dish row matches.
        if (std::string(how) == "nodish") {
            Plate(1, 1, 0);
            Plate(2, 2, 0);
            Plate(3, 3, 0);
        }
        Set("FCI_Choice", std::string(how) == "cancel" ? "cancel" : "done");
        EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete) << how;
        // The world starts the food object's 28 attributes at 99, so any write to them would show
        // here.
        EXPECT_EQ(Attributes(m_food), std::vector<int16_t>(28, 99)) << how;
        EXPECT_EQ(Units(kApple), 4) << how;
        EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_HUD) << how;
        m_screen.reset();
    }
}

TEST_F(INGTargetTest, TenMinutesWithoutASetCloseWithoutADish)
{
    INGTarget& screen = Open(1);
    Plate(0, 0, 0);
    _dt = 100.0f;
    // Five steps of 100 s make 500 of the 600, so the set that follows still comes in time.
    for (int i = 0; i < 5; ++i) screen.Update();
    Set("CAT_Cancel");
    EXPECT_EQ(screen.GetDialogTimer(), INGTarget::kDialogTimeout) << "a set restarts the timer";
    // These bring the total since opening to 1000 s but just 500 since the last set; the sixth
    // step reaches 600 and closes the screen.
    for (int i = 0; i < 5; ++i) screen.Update();
    EXPECT_FALSE(screen.TimedOut());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kNoAnswer);
    screen.Update();
    EXPECT_TRUE(screen.TimedOut());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
    EXPECT_EQ(Units(kApple), 4);
    EXPECT_FALSE(screen.LoadPending()) << "the first update asked for the movies";
}

TEST_F(INGTargetTest, TheGridPicturesFollowTheTabAndIgnoreSlotsPastIt)
{
    Open(1);
    Set("CAT_CurrTab", "1");
    // The value is a picture slot and then a cell of the current tab; cell -1 blanks the slot.
    Set("CAT_ShadToItem", "24,0");
    EXPECT_EQ(Picture("CAT_item24"), SmallIcon(kFish));
    Set("CAT_ShadToItem", "24,-1");
    EXPECT_EQ(Picture("CAT_item24"), UIObjectBase::kBlankShaderID);
    // Slot 3 gets a valid picture before 25 and -1 are tried, so the checks can tell that the bad
    // slots neither made an entry nor disturbed a good one. The slots run from 0 to 24.
    Set("CAT_ShadToItem", "3,0");
    Set("CAT_ShadToItem", "25,0");
    Set("CAT_ShadToItem", "-1,0");
    EXPECT_EQ(Picture("CAT_item25"), 0u) << "no such slot";
    EXPECT_EQ(Picture("CAT_item03"), SmallIcon(kFish));
    // Tab icons are numbered one above their tab, so tab 1 reads 0x3000 + 2.
    EXPECT_EQ(Picture("CAT_TabIcon1"), 0x3000u + 2) << "the current tab's selected icon";
    EXPECT_EQ(Picture("CAT_TabIcon0"), 0x4000u + 1);
    Set("CAT_HoverTab", "4");
    EXPECT_EQ(Picture("CAT_TabIcon4"), 0x3000u + 5);
    Set("CAT_HoverTab", "5");
    EXPECT_EQ(Picture("CAT_TabIcon4"), 0x4000u + 5) << "the last hover is unselected";
    EXPECT_EQ(Picture("CAT_TabIcon5"), 0x3000u + 6);
}

TEST_F(INGTargetTest, HelpRunsItsTwoPagesAndStartsAgain)
{
    INGTarget& screen = Open(1);
    Set("CAT_ShowHelp");
    // Held by reference, so the checks below see the same dialog change from page to page.
    const HelpDialog& help = screen.GetHelpDialog();
    EXPECT_TRUE(help.m_enabled);
    EXPECT_EQ(help.body, BString2(u"summary"));
    // The getter hands out a const reference, but the dialog belongs to a screen that is not
    // const, so the cast is allowed; the call stands for the player's selection.
    const_cast<HelpDialog&>(help).SelectionCallback(0);
    EXPECT_TRUE(help.m_enabled) << "page 1 follows";
    EXPECT_EQ(help.body, BString2(u"details"));
    EXPECT_EQ(screen.GetHelpIndex(), 1);
    const_cast<HelpDialog&>(help).SelectionCallback(0);
    EXPECT_FALSE(help.m_enabled);
    EXPECT_EQ(screen.GetHelpIndex(), 0);
    Set("CAT_ShowHelp");
    EXPECT_EQ(help.body, BString2(u"summary"));
}

// A slot number outside the plate would be read back as a plate slot.
TEST_F(INGTargetTest, APlateSlotOutsideThePlateIsIgnored)
{
    INGTarget& screen = Open(1);
    Set("FCI_Choice", "2");
    // 4 is one past the last slot, and "soon" is no number at all; reading it as 0 would show as a
    // move from slot 2 to slot 0.
    for (const char* bad : {"4", "-1", "25", "soon"}) {
        // The valid choice above played the open sound, which would otherwise still be found.
        UIAUDIO::Instance()->ResetForTest();
        Set("FCI_Choice", bad);
        EXPECT_EQ(screen.GetCurrentMixCellIndex(), 2u) << bad;
        EXPECT_FALSE(Played(INGTarget::kOpenSound)) << bad;
        Set("FCI_Remove", bad);
        EXPECT_EQ(screen.GetCurrentMixCellIndex(), 2u) << bad;
    }
    // Accepting now has to land in slot 2, the last valid choice.
    Set("CAT_CurrTab", "0");
    Set("CAT_Hi", "0");
    Set("CAT_Accept");
    EXPECT_EQ(screen.GetPlate().GetItem(2), screen.GetFridge().GetItem(0, 0));
    EXPECT_EQ(screen.GetCurrentMixIngredient(), screen.GetFridge().GetItem(0, 0));
}

}  // namespace
