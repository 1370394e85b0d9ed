// The plans and clothing-plans menus over the crafting screen's world, the
// movie's side played by the tests: where their rows and backing out lead
// in each crafting mode, the highlight and the row each starts on, the
// answers for the movie, the crafting screen they open and what its
// completion notice ends, and what they leave behind.
#include "target/game/ui/targets/PLNTarget.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/ui/targets/KFTWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pln_target_test {

using namespace kft_world;
using Flow = StateMachineFlow;

// Holds at most one open menu, of either class, through their common base. The row each class
// remembers and the flow request are static and outlive a test, so they are cleared on both sides
// of each one.
class PLNTargetTest : public KFTWorld {
protected:
    void SetUp() override
    {
        // Each text is its own key, widened character by character, so a test can compare the
        // narrowed text with the key itself. The keys are added before the base SetUp runs, so
        // they are in place for whatever it builds.
        for (const char* key : {"header_plans_and_ideas", "header_object_plans", "header_doors", "header_jewelry",
                                "header_clothing_plan"})
            m_moreTexts.push_back({key, std::u16string(key, key + std::char_traits<char>::length(key))});
        KFTWorld::SetUp();
        // A new menu starts on its class's last row, so a row left over from another test would
        // move the starting highlight.
        PLNTarget::PLNLastIndex = 0;
        CLPTarget::CLPLastIndex = 0;
        Flow::ResetForTest();
    }
    void TearDown() override
    {
        // The menu goes first, while the world still stands: its end gives the button filter and
        // the stick navigation back to m_viewer.
        m_menu.reset();
        PLNTarget::PLNLastIndex = 0;
        CLPTarget::CLPLastIndex = 0;
        Flow::ResetForTest();
        KFTWorld::TearDown();
    }

    template <class Menu>
    Menu& OpenMenu(int32_t mode)
    {
        // The old menu must be gone before the next is built. Each takes the viewer's filter as it
        // opens and puts back the earlier one as it goes, so overlapping lives would restore them
        // out of order.
        m_menu.reset();
        GetGameData()->m_CraftingMode = mode;
        auto menu = std::make_unique<Menu>();
        // Moving the unique_ptr hands over ownership but does not move the menu, so this reference
        // stays good until the next OpenMenu or reset.
        Menu& out = *menu;
        m_menu = std::move(menu);
        return out;
    }
    // The clothing-plans menu or the plans menu.
    PlanSectionsTarget& OpenMenu(bool clothing, int32_t mode)
    {
        if (clothing) return OpenMenu<CLPTarget>(mode);
        return OpenMenu<PLNTarget>(mode);
    }
    // The menu's crafting screen tells it, as the screen does: "0" crafted.
    void Complete(const char* crafted) { m_menu->SetVariable("KFTNotifyComplete", crafted); }

    std::unique_ptr<PlanSectionsTarget> m_menu;
};

TEST_F(PLNTargetTest, TheClothingRowLeadsToTheClothingMenuAndEachMenuBacksOutByTheCraftingMode)
{
    OpenMenu<PLNTarget>(0);
    // The highlight chooses the row that the hit then acts on; row 5 of the plans menu is the
    // clothing row.
    Set("BBS_Hilite", "0_05");
    Set("BBS_Hit");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU_CLOTHING_PLANS);
    EXPECT_EQ(m_menu->GetKFTTarget(), nullptr) << "no crafting screen for the clothing row";

    struct Case {
        bool clothing;
        int32_t mode;
        Flow::eGameState request;
        bool answered;  // the crafting object's dialog answered false, the pause given back
    };
    // The two menus part at mode 1: there the plans menu leaves for the game, while the clothing
    // menu still goes back to the plans menu and leaves for the game only in modes 2 and 3.
    const Case cases[] = {
        {false, 0, Flow::GAMESTATE_PAUSE_MENU, false},
        {false, 1, Flow::GAMESTATE_HUD, true},
        {true, 0, Flow::GAMESTATE_PAUSE_MENU_PLANS, false},
        {true, 1, Flow::GAMESTATE_PAUSE_MENU_PLANS, false},
        {true, 2, Flow::GAMESTATE_HUD, true},
        {true, 3, Flow::GAMESTATE_HUD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.clothing ? "clothing" : "plans") << " mode " << c.mode);
        OpenMenu(c.clothing, c.mode);
        // Cleared after the menu opens, so that only the cancel below can account for the request
        // and the return code checked.
        Flow::ResetForTest();
        cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
        // Stands in for the pause an auto-launch would hold. The count is read after it, so an
        // answered cancel must show one less; in the other cases the pause is still held and the
        // test releases it, which keeps the count level for the next case.
        H2DTarget::IncPause(false);
        const int32_t pauses = H2DTarget::GetPauseCount();
        Set("BBS_Cancel");
        EXPECT_EQ(Flow::GetFlowRequest(), c.request);
        EXPECT_EQ(cXObject::overrideDialogReturnCode, c.answered ? kFalseComplete : kNoReturnCode);
        EXPECT_EQ(H2DTarget::GetPauseCount(), pauses - (c.answered ? 1 : 0));
        if (!c.answered) H2DTarget::ReleasePause(false);
    }
}

TEST_F(PLNTargetTest, AHighlightSelectsItsRowByTheMenusSectionsAndOneOutsideTheTableIsIgnored)
{
    struct Case {
        bool clothing;
        const char* value;
        int32_t row;
    };
    // A value is section_row, and the sections before it are added up: with ten rows in the plans
    // menu's first section, 1_03 is 10 + 3 = 13. 0_10 does not run on into the second section; it
    // is ignored and row 9 stays. The clothing menu has a single section, and 1_03 is row 3 there.
    // An ignored value expects the row of the case before it, so the order of the cases matters.
    const Case cases[] = {
        {false, "1_03", 13}, {false, "0_09", 9},  {false, "0_10", 9}, {false, "1_05", 9},
        {false, "2_00", 9},  {false, "-1_00", 9}, {false, "x", 9},    {true, "1_03", 3},
        {true, "0_06", 6},   {true, "0_07", 6},   {true, "0_-1", 6},
    };
    OpenMenu<PLNTarget>(0);
    bool clothing = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.clothing ? "clothing " : "plans ") << c.value);
        // The menu is kept from case to case, since an ignored value shows only against the row
        // already set. This switch goes one way, to the clothing menu, so the plans cases must all
        // come first.
        if (c.clothing != clothing) OpenMenu<CLPTarget>(0);
        clothing = c.clothing;
        Set("BBS_Hilite", c.value);
        EXPECT_EQ(m_menu->GetCurrentCell(), c.row);
        // The static follows the highlight at once, and an ignored value leaves it alone too.
        EXPECT_EQ(c.clothing ? CLPTarget::CLPLastIndex : PLNTarget::PLNLastIndex, c.row);
    }
    EXPECT_EQ(Narrow(Text("BBS_item")), "header_jewelry") << "the highlighted row's name";
}

TEST_F(PLNTargetTest, ANewMenuStartsOnItsClassesLastRowAndAnswersTheMoviesReads)
{
    // The reverse of the highlight's sum: 12 is past the first section's ten rows, so it becomes
    // row 12 - 10 = 2 of section 1, while 3 further down stays in section 0.
    PLNTarget::PLNLastIndex = 12;
    OpenMenu<PLNTarget>(0);
    EXPECT_EQ(Get("BBS_iniSelect"), "1_02");
    EXPECT_EQ(Get("BBS_config"), "10,5");
    EXPECT_EQ(Get("BBS_noTitle"), "0");
    EXPECT_EQ(Get("BBS_horiz"), "1");
    EXPECT_EQ(Get("PLN_ItemCount"), "");
    EXPECT_EQ(Narrow(Text("BBS_title")), "header_plans_and_ideas");
    EXPECT_EQ(Narrow(Text("BBS_section1")), "header_object_plans");
    EXPECT_EQ(Narrow(Text("BBS_item")), "header_doors");
    EXPECT_EQ(Picture("BBS_titleIcn"), PLNTarget::kTitleIcon);
    // The slot name carries section and row, but the icon table is one flat list, so 1_02 must
    // find entry 12.
    EXPECT_EQ(Picture("BBS_icn_1_02"), uint32_t(PLNTarget::PLNIconDataTable[12].shaderId));
    PLNTarget::PLNLastIndex = 3;
    OpenMenu<PLNTarget>(0);
    EXPECT_EQ(Get("BBS_iniSelect"), "0_03");

    CLPTarget::CLPLastIndex = 4;
    OpenMenu<CLPTarget>(0);
    EXPECT_EQ(Get("BBS_iniSelect"), "0_04");
    EXPECT_EQ(Get("BBS_config"), "7");
    EXPECT_EQ(Get("BBS_noTitle"), "1");
    EXPECT_EQ(Narrow(Text("BBS_title")), "header_clothing_plan");
    EXPECT_EQ(Narrow(Text("BBS_section1")), "<null>") << "one section: not even asked for";
    EXPECT_EQ(Picture("BBS_titleIcn"), CLPTarget::kTitleIcon);
    EXPECT_EQ(Picture("BBS_icn_0_06"), uint32_t(CLPTarget::CLPIconDataTable[6].shaderId));
}

TEST_F(PLNTargetTest, ARowIsUsableWhenTheRowItsNameNumbersHasUnlockedPlansAtTheObject)
{
    // With object 0 the plans are not narrowed to one bench; the tools row is usable here and at
    // the rock bench, but not at the forge.
    PLNTarget::m_object = 0;
    OpenMenu<PLNTarget>(0);
    EXPECT_EQ(Get("BBS_usable_1_00"), "1") << "the hut plans are unlocked";
    EXPECT_EQ(Get("BBS_usable_0_00"), "1") << "row 0 (tools), whichever row registered the name";
    EXPECT_EQ(Get("BBS_usable_0_07"), "0") << "row 7: plumbing, none";
    EXPECT_EQ(Get("BBS_usable_0_05"), "0") << "the clothing row: no clothing kind has plans";
    PlanManager* const plans = PlanManager::GetInstance();
    // Both hut plans are locked again before the row is read a second time. The menu stays open
    // throughout, so the changed answers show that usability is worked out at each read.
    plans->RelockPlan(kHut);
    plans->RelockPlan(kRowlessHut);
    EXPECT_EQ(Get("BBS_usable_1_00"), "0");
    PLNTarget::m_object = eKFTType_benchRock;
    EXPECT_EQ(Get("BBS_usable_0_00"), "1") << "the axe is made at the rock bench";
    PLNTarget::m_object = eKFTType_forge;
    EXPECT_EQ(Get("BBS_usable_0_00"), "0") << "nothing is made at the forge";
    // This static is not among those the fixture's own SetUp and TearDown clear, so the test puts
    // it back. The checks above are EXPECTs, which let the test run on to this line even when one
    // fails.
    PLNTarget::m_object = 0;
}

TEST_F(PLNTargetTest, ACraftedPlanEndsTheMenuOnlyWhenTheAutoLaunchOpenedIt)
{
    struct Case {
        bool clothing;
        int32_t mode;
        const char* notice;
        bool ends;
    };
    // An end takes both a mode other than 0 and the notice "0". The clothing menu in mode 1 ends
    // here, although backing out of it in that mode only returns to the plans menu.
    const Case cases[] = {
        {false, 0, "0", false}, {false, 1, "0", true}, {false, 1, "1", false},
        {true, 0, "0", false},  {true, 1, "0", true},  {true, 2, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.clothing ? "clothing" : "plans") << " mode " << c.mode << " notice "
                                        << c.notice);
        OpenMenu(c.clothing, c.mode);
        Flow::ResetForTest();
        cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
        Set("BBS_Hilite", "0_00");
        Set("BBS_Hit");
        KFTTarget* const crafting = m_menu->GetKFTTarget();
        // An ASSERT, because the next lines go through the pointer.
        ASSERT_NE(crafting, nullptr);
        EXPECT_EQ(crafting->GetMode(), c.clothing ? eKFTType_hats : eKFTType_tools);
        EXPECT_EQ(crafting->GetParent(), m_menu.get());
        Set("BBS_Hit");
        EXPECT_EQ(m_menu->GetKFTTarget(), crafting) << "a second hit changes nothing";

        // Two pauses now count: the one the crafting screen took and this one for the auto-launch.
        // From a count of n, an end leaves n - 2; otherwise n - 1 is left and the test releases
        // the last.
        H2DTarget::IncPause(false);
        const int32_t pauses = H2DTarget::GetPauseCount();
        Complete(c.notice);
        // After this the crafting pointer dangles, so the checks that follow ask only the menu.
        m_menu->Update();
        EXPECT_EQ(m_menu->GetKFTTarget(), nullptr) << "the crafting screen goes in every case";
        EXPECT_EQ(m_menu->GetNotifyCompleted(), 0);
        // Deleting the crafting screen gives its own pause back; an end
        // gives back the auto-launch's too.
        EXPECT_EQ(H2DTarget::GetPauseCount(), pauses - 1 - (c.ends ? 1 : 0));
        EXPECT_EQ(Flow::GetFlowRequest(), c.ends ? Flow::GAMESTATE_HUD : Flow::GAMESTATE_NONE);
        EXPECT_EQ(cXObject::overrideDialogReturnCode, c.ends ? kTrueComplete : kNoReturnCode);
        if (!c.ends) H2DTarget::ReleasePause(false);
    }
}

TEST_F(PLNTargetTest, EachMenuTakesItsFilterAndStickNavigationAndGivesBothBackAsItGoes)
{
    for (const bool clothing : {false, true}) {
        SCOPED_TRACE(clothing ? "clothing" : "plans");
        // Read afresh for each menu, before it opens, as the value its end must restore.
        const uint32_t below = m_viewer.GetCurrentKelButtonFilter();
        OpenMenu(clothing, 0);
        EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), m_menu->GetFilterId());
        EXPECT_TRUE(m_viewer.IsAnalogOnlyNavigation());
        // Left open with the menu: the menu takes it with it.
        Set("BBS_Hit");
        // No highlight was sent: the hit falls on the starting row, which is 0 because SetUp
        // cleared both last rows. Row 0 opens a crafting screen in either menu.
        ASSERT_NE(m_menu->GetKFTTarget(), nullptr);
        m_menu.reset();
        EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), below);
        EXPECT_FALSE(m_viewer.IsAnalogOnlyNavigation());
    }
}

}  // namespace pln_target_test
