// The interaction menu's screen over the real pie menu: the level it opens
// on, walking into a submenu and back out, the choice handed to the pie
// menu, a close while the movie is busy, the pointer's scroll bar, the
// harvest count's life, the rumble of a highlight, the title, and the
// movie's answers it must not trust (scroll and highlight out of range, a
// level emptied under it).
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/ui/core/UIAUDIO.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class ActionMenuTest : public ActionMenuWorld {
protected:
    // A level of n entries on the thing, shown by the pointer tools and
    // taken in by the movie.
    void ShowItems(int32_t n)
    {
        BuildItems(n);
        ASSERT_TRUE(m_menu->ShowMenu(false));
        Set("IMU_ShowCallback");
    }
};

TEST_F(ActionMenuTest, ALevelOfThreeOrMoreOpensOnItsSecondEntry)
{
    const struct {
        int32_t entries;
        uint32_t selected;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 0, {"imuShow 320 254 1", "imuSetBackdrop 0"}},
        {2, 0, {"imuShow 320 254 2", "imuSetBackdrop 0"}},
        {3, 1, {"imuShow 320 254 3", "imuRefresh 3 1 0", "imuSetBackdrop 0"}},
        {7, 1, {"imuShow 320 254 7", "imuRefresh 7 1 0", "imuSetBackdrop 0"}},
    };
    for (const auto& c : cases) {
        TakeCalls();
        ShowItems(c.entries);
        EXPECT_EQ(TakeCalls(), c.calls) << c.entries;
        EXPECT_EQ(m_menu->GetSelectedItemIndex(), c.selected) << c.entries;
        EXPECT_TRUE(m_menu->IsMenuActive());
        EXPECT_TRUE(m_menu->IsInDirectControl());
        m_menu->CloseMenu(false);
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuClearList"}) << "direct control clears in place";
    }
}

TEST_F(ActionMenuTest, ChoosingALeafHandsItsInteractionToThePieMenuOnceAndEndsTheMenu)
{
    ASSERT_TRUE(OpenThingMenu());
    ASSERT_EQ(Labels(m_menu->GetCurrentSubMenu()), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(m_menu->GetSelectedObject(), m_thing);
    // The movie reports the highlight it moved to before the choice.
    Set("IMU_Highlight", "1");
    TakeCalls();
    Set("IMU_Choice", "1");
    EXPECT_EQ(Chosen(), std::vector<std::string>{"Beta"});
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"imuRefresh 1 0 0", "imuClearList"}));
    EXPECT_FALSE(m_menu->IsVisible());
    EXPECT_EQ(m_menu->GetRoot().GetSubMenu(), nullptr);
    EXPECT_EQ(m_menu->GetSelectedObject(), nullptr);
}

// A choice the movie reports outside the level still takes the highlighted
// entry; only the framing it reported is dropped.
TEST_F(ActionMenuTest, AChoiceOutsideTheLevelResetsTheFramingAndTakesTheSelectedEntry)
{
    ASSERT_TRUE(OpenThingMenu());
    Set("IMU_Highlight", "2");
    Set("IMU_Choice", "7");
    EXPECT_EQ(m_menu->GetFramingIndex(), 0u);
    EXPECT_EQ(Chosen(), std::vector<std::string>{"Gamma"});
}

TEST_F(ActionMenuTest, ChoosingOrHighlightingWhileTheMovieIsBusyIsDropped)
{
    ASSERT_TRUE(OpenThingMenu());
    // The same entry's level refreshed: the movie is busy until it says.
    m_menu->ShowMenu(true);
    EXPECT_FALSE(m_menu->IsUsable());
    Set("IMU_Choice", "0");
    Set("IMU_Highlight", "2");
    EXPECT_TRUE(m_tool.m_Chosen.empty());
    EXPECT_EQ(m_menu->GetSelectedItemIndex(), 0u);
}

TEST_F(ActionMenuTest, SubmenusOpenOnTheirFirstEntryAndBackingOutReturnsToEntryZero)
{
    m_menu->AddMenuItem(m_thing, nullptr, u"Other", 0, nullptr, false);
    m_menu->AddMenu(m_thing, u"Sub", 0, nullptr);
    BuildItems(3);
    m_menu->CompleteMenu();
    ASSERT_TRUE(m_menu->ShowMenu(false));
    Set("IMU_ShowCallback");
    Set("IMU_Highlight", "1");
    TakeCalls();

    Set("IMU_Choice", "1");
    EXPECT_EQ(m_menu->GetMenuDepth(), 1u);
    EXPECT_EQ(Labels(m_menu->GetCurrentSubMenu()), (std::vector<std::string>{"E0", "E1", "E2"}));
    EXPECT_EQ(m_menu->GetSelectedItemIndex(), 0u);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuRefresh 3 0 0"});
    EXPECT_FALSE(m_menu->IsUsable()) << "until the movie has refreshed";
    EXPECT_TRUE(m_tool.m_Chosen.empty());
    Set("IMU_RefreshCallback");
    Set("IMU_Highlight", "2");

    Set("IMU_Choice", "-1");
    EXPECT_EQ(m_menu->GetMenuDepth(), 0u);
    EXPECT_EQ(m_menu->GetSelectedItemIndex(), 0u) << "not the entry that was opened";
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuRefresh 2 0 0"});
    Set("IMU_RefreshCallback");

    Set("IMU_Choice", "-1");
    EXPECT_FALSE(m_menu->IsVisible()) << "backing out of the first level ends the menu";
    EXPECT_EQ(m_tool.m_Chosen, std::vector<const Interaction*>{nullptr}) << "the tool hears the back-out";
}

TEST_F(ActionMenuTest, ACloseWhileTheMovieShowsTakesEffectOnTheFirstUpdateAfterItsCallback)
{
    UseToolForTest(&m_tool, InteractorModule::RAY_INTERACTOR);
    BuildItems(2);
    ASSERT_TRUE(m_menu->ShowMenu(false));
    EXPECT_FALSE(m_menu->IsInDirectControl());
    TakeCalls();
    m_menu->CloseMenu(false);
    EXPECT_TRUE(m_menu->IsMarkedForClose());
    EXPECT_FALSE(m_menu->IsMenuActive());
    Frame();
    Frame();
    EXPECT_TRUE(m_menu->IsVisible());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
    Set("IMU_ShowCallback");
    EXPECT_TRUE(m_menu->IsVisible());
    Frame();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"imuHide", "imuSetBackdrop 0"}));
    EXPECT_FALSE(m_menu->IsMarkedForClose());
    EXPECT_EQ(m_menu->GetRoot().GetSubMenu(), nullptr);
    EXPECT_TRUE(m_menu->IsVisible()) << "until the movie reports it hidden";
    Set("IMU_HideCallback");
    EXPECT_TRUE(m_menu->IsMenuAvailable());
}

// The pointer's row, counted from the bottom one, becomes as many moves of
// the movie's highlight as lie between it and the selection; the select
// button over the rows chooses.
TEST_F(ActionMenuTest, ThePointerOverARowMovesTheHighlightThereAndSelectChooses)
{
    UseToolForTest(&m_tool, InteractorModule::RAY_INTERACTOR);
    ShowItems(4);
    ASSERT_EQ(m_menu->GetSelectedItemIndex(), 1u);
    TakeCalls();
    const float x = ActionMenu::m_ActionMenuPosition_BottomX - 0.1f;
    // The top row of four, whose bottom lies at 0.68 and each 0.12 high.
    Frame({}, x, 0.68f - 0.12f * 3.5f);
    EXPECT_TRUE(m_menu->IsDPDOverMenu());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"imuInput up", "imuInput up"}));
    Set("IMU_Highlight", "3");
    Frame({ECTRL_CMD_SELECT}, x, 0.68f - 0.12f * 3.5f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuInput select"});
    // The bottom row: three moves down from the top.
    Frame({}, x, 0.68f - 0.12f * 0.5f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"imuInput down", "imuInput down", "imuInput down"}));
}

// The scroll bar is there only when a level has more entries than rows.
TEST_F(ActionMenuTest, ThePointerOnTheScrollBarCountsOnlyPastSixEntries)
{
    UseToolForTest(&m_tool, InteractorModule::RAY_INTERACTOR);
    // Right of the rows, in the bar's upper part, then its lower.
    const float x = ActionMenu::m_ActionMenuPosition_BottomX + 0.04f;
    for (const int32_t entries : {6, 7}) {
        ShowItems(entries);
        TakeCalls();
        Frame({}, x, 0.0f);
        Frame({ECTRL_CMD_SELECT}, x, 0.67f);
        const std::vector<std::string> calls = TakeCalls();
        EXPECT_EQ(Heard(calls, "imuScrollArrowEnable 1"), entries == 7) << entries;
        EXPECT_EQ(Heard(calls, "imuScrollArrowEnable 2"), entries == 7) << entries;
        EXPECT_EQ(Heard(calls, "imuInput down"), entries == 7) << entries;
        EXPECT_EQ(m_menu->IsDPDOverMenu(), entries == 7) << entries;
        m_menu->CloseMenu(false);
        Set("IMU_HideCallback");
    }
}

// The movie's scroll reports move the offset within the list: a wild one
// must not turn into millions of moves of the highlight.
TEST_F(ActionMenuTest, TheScrollOffsetStaysWithinTheEntriesPastTheRows)
{
    ShowItems(9);
    const struct {
        const char* value;
        int32_t offset;
    } cases[] = {{"1", 1}, {"2", 3}, {"2000000000", 3}, {"-1", 2}, {"-2000000000", 0}};
    for (const auto& c : cases) {
        Set("IMU_Scroll", c.value);
        EXPECT_EQ(m_menu->GetScrollOffset(), c.offset) << c.value;
    }
}

TEST_F(ActionMenuTest, AHighlightOutsideTheLevelIsIgnoredAndOneInsideMovesTheSelection)
{
    ShowItems(3);
    for (const char* value : {"3", "-1", "4294967295"}) {
        Set("IMU_Highlight", value);
        EXPECT_EQ(m_menu->GetSelectedItemIndex(), 1u) << value;
    }
    Set("IMU_Highlight", "2");
    EXPECT_EQ(m_menu->GetSelectedItemIndex(), 2u);
    EXPECT_EQ(m_menu->GetLastSelectionName(), BString2(u"E2"));
}

class RumblePad : public EController {
public:
    using EController::VibrateMotorOne;
    bool VibrateMotorOne(float intensity, float duration) override
    {
        pulses.push_back({intensity, duration});
        return true;
    }
    std::vector<std::pair<float, float>> pulses;
};

TEST_F(ActionMenuTest, AHighlightPulsesMotorOneWhenTheOptionsAskForRumble)
{
    RumblePad pad;
    EControllerManager::_ctrlPads[0] = &pad;
    OptionsRecon options;
    EVibrate vibrate;
    EGlobal* const g = GetULMGlobals();
    OptionsRecon* const savedOptions = g->m_pOptionsRecon;
    EVibrate* const savedVibrate = g->m_pVibrate;
    g->m_pOptionsRecon = &options;
    g->m_pVibrate = &vibrate;
    ShowItems(3);
    for (const bool rumble : {false, true}) {
        options.m_bRumble = rumble;
        pad.pulses.clear();
        Set("IMU_Highlight", "0");
        const std::vector<std::pair<float, float>> expected =
            rumble ? std::vector<std::pair<float, float>>{{1.0f, 0.05f}} : std::vector<std::pair<float, float>>{};
        EXPECT_EQ(pad.pulses, expected);
    }
    g->m_pOptionsRecon = savedOptions;
    g->m_pVibrate = savedVibrate;
    EControllerManager::_ctrlPads[0] = &m_pad;
}

TEST_F(ActionMenuTest, AHarvestCountShowsForFourSecondsGoesWithTheMenuAndIsNotRepeated)
{
    UseToolForTest(&m_tool, InteractorModule::RAY_INTERACTOR);
    ShowItems(2);
    UIAUDIO::Instance()->ResetForTest();
    TakeCalls();
    _dt = 1.5f;
    m_menu->SetupHarvestCount(5);
    Frame();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuShowCount"});
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{ActionMenu::kHarvestCountSound});
    EXPECT_EQ(Text("IMU_count"), u"5");
    m_menu->SetupHarvestCount(5);
    Frame();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{}) << "the same count again: still shown, not again";
    Frame();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuHideCount"}) << "4 s have passed";
    EXPECT_EQ(m_menu->GetHarvestCount(), 0);
    EXPECT_EQ(Text("IMU_count"), u"");

    _dt = 0.1f;
    m_menu->SetupHarvestCount(5);
    Frame();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuShowCount"});
    m_menu->CloseMenu(false);
    Set("IMU_HideCallback");
    TakeCalls();
    Frame();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuHideCount"}) << "the menu is gone";
}

TEST_F(ActionMenuTest, TheTitleNamesTheSelectedPersonWhileTheQueueIsEmptyAndKeepsTheLastOtherwise)
{
    m_menu->AddMenuItem(m_thing, nullptr, u"Thing", 0, nullptr, false);
    m_menu->AddMenuItem(m_person, nullptr, u"Me", 0, nullptr, false);
    ASSERT_TRUE(m_menu->ShowMenu(false));
    Set("IMU_ShowCallback");
    Set("IMU_Highlight", "1");
    const BString2 name = m_person->GetSelector()->GetUserName();
    EXPECT_EQ(Text("IMU_title"), std::u16string(name.c_str()));
    EXPECT_EQ(m_menu->GetLastSelectionName(), name);

    Interaction queued(m_person, m_thing, 100, 50);  // the thing's "Alpha"
    ASSERT_TRUE(m_person->AddAction(&queued));
    Set("IMU_Highlight", "0");
    EXPECT_EQ(Text("IMU_title"), u"Thing") << "the last title, the highlighted label, while actions wait";
}

// An entry's object leaving while the movie asks for the title empties the
// tree under the shown menu; closing it then must not reach for an entry.
TEST_F(ActionMenuTest, AMenuEmptiedUnderItClosesWithoutTouchingAnEntry)
{
    cXObject* const doomed = Make(kThingGUID);
    BuildItems(1, doomed);
    ASSERT_TRUE(m_menu->ShowMenu(false));
    Set("IMU_ShowCallback");
    const std::u16string before = Text("IMU_title");
    GetGameData()->m_pHUDTarget = nullptr;
    m_module->KillObject(doomed->GetID());
    EXPECT_EQ(Text("IMU_title"), before) << "the previous title is kept";
    EXPECT_EQ(m_menu->GetRoot().GetSubMenu(), nullptr);
    TakeCalls();
    m_menu->CloseMenu(false);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"imuClearList"});
    EXPECT_TRUE(m_tool.m_Chosen.empty());
}

TEST_F(ActionMenuTest, TheMovieReportingItselfLoadedMakesTheMenuReady)
{
    EXPECT_FALSE(m_menu->IsActionMenuFlashReady());
    EXPECT_EQ(Get("IMU_exists"), "loaded");
    Set("IMU_loaded");
    EXPECT_TRUE(m_menu->IsActionMenuFlashReady());
}

TEST_F(ActionMenuTest, TheArrowsAreAnsweredOnlyInDirectControl)
{
    m_menu->SetLeftArrowEnable(true);
    m_menu->SetRightArrowEnable(true);
    EXPECT_EQ(Get("IMU_show_arrow_left"), "0") << "no menu shown yet";
    ShowItems(1);
    EXPECT_EQ(Get("IMU_DirectControl"), "1");
    EXPECT_EQ(Get("IMU_show_arrow_left"), "1");
    EXPECT_EQ(Get("IMU_show_arrow_right"), "1");
    m_menu->Set2LineMoreEnable(true);
    EXPECT_EQ(Get("IMU_draw_one"), "1");
}

}  // namespace
