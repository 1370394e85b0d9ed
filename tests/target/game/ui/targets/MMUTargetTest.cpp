// The main menu against a root movie that hands back every command, with the
// screen manager, the dialog service answered through its movie's protocol,
// the demo disc's texts and the player's pad: what it answers its movie, its
// three choices and the new game's question, what it does once the
// memory-card manager is done, the neighbourhood kept from a failed save,
// and a new game on a disc without the family screen's movie.
#include "target/game/ui/targets/MMUTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/app/VoksApp.h"
#include "target/game/ui/targets/CRDTarget.h"
#include "target/game/ui/targets/MMSTarget.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "tests/target/game/ui/targets/FamilyScreenMovieIndex.h"
#include "tests/target/game/ui/targets/FrontEndWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Flow = StateMachineFlow;

class MMUTargetTest : public FrontEndWorld {
protected:
    void SetUp() override
    {
        FrontEndWorld::SetUp();
        m_familyScreenMovie.emplace();
    }
    void TearDown() override
    {
        m_familyScreenMovie.reset();
        m_menu.reset();
        g_ShowFreePlayLots = false;
        GetULMGlobals()->Cheats.m_dovEnable = false;
        FrontEndWorld::TearDown();
    }

    MMUTarget& Menu()
    {
        if (!m_menu) m_menu.emplace();
        return *m_menu;
    }
    bool SlideshowPaused() const
    {
        return m_menu->GetBackgroundScene()->GetBackgroundLot()->m_bNextLotCountdownPaused;
    }
    static void Frame() { G2DMovie::Frame(); }

    std::optional<MMUTarget> m_menu;
    // Over the world's index: the main menu's new game finds the family
    // screen's movie.
    std::optional<FamilyScreenMovieIndex> m_familyScreenMovie;
};

TEST_F(MMUTargetTest, ItOpensOnContinueOverItsSceneAndAnswersItsMovie)
{
    EVoksApp::SetNghName("Island02.ngh");
    Menu();
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_MMUTarget));
    EXPECT_STREQ(EVoksApp::GetNghName(), "DEFAULT.NGH");
    EXPECT_EQ(GameData::GetGameState(), GameData::FreePlay);
    EXPECT_NE(m_menu->GetBackgroundScene(), nullptr);
    EXPECT_EQ(m_menu->GetCurrentMainScreenChoice(), MMU_CONTINUE_EXISTING_NEIGHBORHOOD);

    const struct {
        const char* name;
        const char* answer;
    } gets[] = {{"MMU_exists", "loaded"},           {"MMU_init_choices", "3"},     {"MMU_Is_Dev_Menu_Enabled", "0"},
                {"MMU_widescreen_offset", "0"},     {"MMU_Shorten_Lot_List", "1"}, {"MMU_NoSuchName", "<null>"}};
    for (const auto& g : gets) EXPECT_EQ(Get(g.name), g.answer) << g.name;
    EXPECT_TRUE(m_menu->IsMovieLoaded());
    // Author mode or the free-play lots' switch show the whole lot list.
    GameData::SetAuthorMode(true);
    EXPECT_EQ(Get("MMU_Shorten_Lot_List"), "0");
    GameData::SetAuthorMode(false);
    g_ShowFreePlayLots = true;
    EXPECT_EQ(Get("MMU_Shorten_Lot_List"), "0");

    const struct {
        const char* name;
        const char* key;
    } texts[] = {{"MMU_button_00", "front_game_load"}, {"MMU_button_01", "front_game_new"},
                 {"MMU_button_02", "front_credits"}};
    for (const auto& t : texts) {
        EXPECT_FALSE(NewUIText(t.key).empty()) << t.key;
        EXPECT_EQ(Text(t.name), NewUIText(t.key)) << t.name;
    }
    EXPECT_EQ(Text("MMU_button_03"), u"");
    EXPECT_EQ(Text("MMU_Author_Mode"), u"");
    EXPECT_EQ(Text("MMU_List_27"), u"<null>") << "the lists stay empty on the top level";
    // Each list name is the menu's while it lives, under its own text: no
    // other target can take one.
    UITestTarget other("OtherTarget");
    for (int32_t i = 0; i < MMUTarget::kListEntries; ++i) {
        const std::string name = "MMU_List_" + std::to_string(i);
        EXPECT_FALSE(other.InstallGetLocalizableCommand(name.c_str())) << name;
    }
}

// Live play's screens push their filters on the player's controller, so the
// menu lets the first controller to press select become the player's.
TEST_F(MMUTargetTest, TheMenuLetsTheFirstControllerToPressSelectBeThePlayers)
{
    EVoksApp app;
    EXPECT_FALSE(app.IsOkayToMapController1());
    Menu();
    EXPECT_TRUE(app.IsOkayToMapController1());
}

TEST_F(MMUTargetTest, ContinueHidesTheMenuHoldsTheSlideshowAndAsksTheManagerToLoad)
{
    GetGameData()->m_bLoadDefaultNeighborhood = true;
    Menu();
    TakeCalls();
    // The pointer left the highlight on new game: the confirmed button is
    // what the manager must act on.
    Set("MMU_Highlight", "2");
    Set("MMU_Choice", "0");
    EXPECT_TRUE(Pending(Flow::GAMESTATE_MEMORY_TARGET));
    EXPECT_EQ(m_menu->GetCurrentMainScreenChoice(), MMU_CONTINUE_EXISTING_NEIGHBORHOOD);
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), 0);
    EXPECT_FALSE(GetGameData()->m_bLoadDefaultNeighborhood);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
    EXPECT_EQ(UIDB::UIDBGetInt("PlayerNumber"), 0);
    EXPECT_TRUE(SlideshowPaused());
    EXPECT_TRUE(Called(TakeCalls(), "mmuHide"));
}

TEST_F(MMUTargetTest, TheNewGameIsAskedAndOnlyYesStartsIt)
{
    struct Case {
        const char* answer;
        std::vector<const char*> presses;
        bool starts;
    };
    const Case cases[] = {
        {"no", {"G2D_X_BUTTON"}, false},
        {"backing out", {"G2D_CANCEL_BUTTON"}, false},
        {"yes", {"G2D_DPAD_DOWN", "G2D_X_BUTTON"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Flow::ResetForTest();
        GameData::SetAuthorMode(true);
        GetGameData()->m_bLoadDefaultNeighborhood = false;
        GetULMGlobals()->m_playerFamilyNumber = 0;
        UIDB::UIDBSetInt("DOV_mode", 6);
        UIDB::UIDBSetString("Player1FirstName", u"");
        m_menu.reset();
        Menu();
        Set("MMU_Choice", "2");
        EXPECT_TRUE(SlideshowPaused());
        ASSERT_EQ((*m_dialogs)->GetDialogState(), eG2DState_ShowTweenStart);
        EXPECT_FALSE(Flow::IsFlowRequestPending()) << "asked first";
        G2DMovie::Show();
        const G2DTarget& service = **m_dialogs;
        EXPECT_TRUE(service.GetTitle() == EGlobal::GetNewUIString("front_game_new", nullptr));
        EXPECT_TRUE(service.GetBody1() == EGlobal::GetMemCardString("ngc_newgame_body"));
        EXPECT_EQ(service.GetNumberOfSelections(), 2);
        EXPECT_TRUE(service.GetSelectionText(0) == EGlobal::GetNewUIString("no", nullptr));
        EXPECT_TRUE(service.GetSelectionText(1) == EGlobal::GetNewUIString("yes", nullptr));
        for (const char* press : c.presses) G2DMovie::Set(press);
        G2DMovie::Close();
        EXPECT_EQ(Pending(Flow::GAMESTATE_MEMORY_TARGET), c.starts);
        EXPECT_EQ(SlideshowPaused(), c.starts) << "the menu is usable again unless the game starts";
        if (!c.starts) continue;
        EXPECT_EQ(m_menu->GetCurrentMainScreenChoice(), MMU_CREATE_NEW_NEIGHBORHOOD);
        EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), 0);
        EXPECT_FALSE(GameData::IsAuthorMode());
        EXPECT_TRUE(GetGameData()->m_bLoadDefaultNeighborhood);
        EXPECT_EQ(GetULMGlobals()->m_playerFamilyNumber, 1);
        EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
        EXPECT_EQ(UIDB::UIDBGetInt("PlayerNumber"), 0);
        EXPECT_EQ(std::u16string(UIDB::UIDBGetString("Player1FirstName")), NewUIText("default_player1_first_name"));
    }
}

// Without the family screen's movie the new game would stop before a bare
// stage: the menu names the movie and stays, usable, unless the editor's
// cheat has creation skip the family screen.
TEST_F(MMUTargetTest, WithoutTheFamilyScreensMovieTheNewGameStaysOnTheMenu)
{
    static std::string traced;
    SetDbgTraceCapture([](const char* text, int, void*) { traced += text; }, nullptr);
    static const EResourceIndexBlock noMovies;
    _flashman.SetIndex(&noMovies);
    for (const bool editorCheat : {false, true}) {
        SCOPED_TRACE(editorCheat ? "the editor's cheat" : "the family screen");
        traced.clear();
        Flow::ResetForTest();
        GetULMGlobals()->Cheats.m_dovEnable = editorCheat;
        m_menu.reset();
        Menu();
        Set("MMU_Choice", "2");
        G2DMovie::Show();
        G2DMovie::Set("G2D_DPAD_DOWN");
        G2DMovie::Set("G2D_X_BUTTON");
        G2DMovie::Close();
        EXPECT_EQ(Pending(Flow::GAMESTATE_MEMORY_TARGET), editorCheat);
        EXPECT_EQ(SlideshowPaused(), editorCheat);
        EXPECT_EQ(traced.find("no movie CAF for the family screen") != std::string::npos, !editorCheat) << traced;
    }
    SetDbgTraceCapture(nullptr, nullptr);
}

TEST_F(MMUTargetTest, TheManagersEndShowsTheMenuAgainOrGoesOnToTheGame)
{
    struct Case {
        MMU_MAIN_SCREEN_CHOICE choice;
        bool ok;
        Flow::eGameState request;  // GAMESTATE_NONE: none
    };
    const Case cases[] = {
        {MMU_CONTINUE_EXISTING_NEIGHBORHOOD, false, Flow::GAMESTATE_NONE},
        {MMU_CONTINUE_EXISTING_NEIGHBORHOOD, true, Flow::GAMESTATE_PREGAME},
        {MMU_CREATE_NEW_NEIGHBORHOOD, true, Flow::GAMESTATE_MEMORY_TARGET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << c.ok);
        Flow::ResetForTest();
        m_menu.reset();
        Menu();
        Set("MMU_Highlight", std::to_string(c.choice).c_str());
        Set("MMU_Choice", "0");
        Flow::ResetForTest();
        Set("MMU_Highlight", std::to_string(c.choice).c_str());
        TakeCalls();
        m_menu->OnStartGameComplete(c.ok);
        EXPECT_EQ(Flow::IsFlowRequestPending(), c.request != Flow::GAMESTATE_NONE);
        if (c.request != Flow::GAMESTATE_NONE) {
            EXPECT_EQ(Flow::GetFlowRequest(), c.request);
        }
        if (c.request == Flow::GAMESTATE_PREGAME) {
            EXPECT_EQ(GetULMGlobals()->m_TransitionType, Globs::kTTSavedGame);
        }
        EXPECT_EQ(Called(TakeCalls(), "mmuShow"), !c.ok);
        EXPECT_EQ(SlideshowPaused(), c.ok);
    }
}

TEST_F(MMUTargetTest, WithTheNeighbourhoodKeptTheMenuLoadsNothingAndGoesToItsScreen)
{
    GetULMGlobals()->m_bKeepCurrentNGHLoaded = true;
    EVoksApp::SetNghName("Island02.ngh");
    Menu();
    EXPECT_FALSE(m_screens->IsScreenManaged(UIScreenID_MMUTarget));
    EXPECT_STREQ(EVoksApp::GetNghName(), "Island02.ngh");
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    Frame();
    EXPECT_TRUE(Pending(Flow::GAMESTATE_NEIGHBORHOOD));
    // Its new game keeps the neighbourhood too.
    GetGameData()->m_bLoadDefaultNeighborhood = true;
    Flow::ResetForTest();
    m_menu->LaunchNewGame();
    EXPECT_FALSE(GetGameData()->m_bLoadDefaultNeighborhood);
    m_menu.reset();
    EXPECT_FALSE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_MMUTarget)) << "nothing to unload";
}

TEST_F(MMUTargetTest, ARolloverPulsesMotorOneOnlyWithRumbleOn)
{
    OptionsRecon options;
    EVibrate vibrate;
    EGlobal* const hub = GetULMGlobals();
    hub->m_pOptionsRecon = &options;
    hub->m_pVibrate = &vibrate;
    Menu();
    for (const bool rumble : {false, true}) {
        options.m_bRumble = rumble;
        Pad().pulses.clear();
        Set("MMU_Rollover");
        const std::vector<std::pair<float, float>> expected =
            rumble ? std::vector<std::pair<float, float>>{{1.0f, 0.05f}} : std::vector<std::pair<float, float>>{};
        EXPECT_EQ(Pad().pulses, expected) << rumble;
    }
    hub->m_pOptionsRecon = nullptr;
    hub->m_pVibrate = nullptr;
}

TEST_F(MMUTargetTest, TheCreditsRunOverTheHiddenMenuUntilTheyAreCompleted)
{
    Menu();
    TakeCalls();
    Set("MMU_Choice", "1");
    ASSERT_NE(m_menu->GetCreditsTarget(), nullptr);
    EXPECT_TRUE(m_screens->IsScreenManaged(UIScreenID_Credits));
    EXPECT_TRUE(SlideshowPaused());
    EXPECT_TRUE(Called(TakeCalls(), "mmuHide"));
    EXPECT_FALSE(Flow::IsFlowRequestPending());

    Get("CRD_exists");
    Set("CRD_show_callback");
    Set("CRD_end_credits");
    Set("CRD_hide_callback");
    EXPECT_EQ(m_menu->GetCreditsTarget(), nullptr);
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_Credits));
    EXPECT_FALSE(SlideshowPaused());
    EXPECT_TRUE(Called(TakeCalls(), "mmuShow"));
}

// The menu's movie hears every key and the viewer's button filters are off
// in the menu: the press that answers a console message, which takes it
// down within the same frame, must not choose as well.
TEST_F(MMUTargetTest, APressWhileAConsoleMessageIsUpIsNotTheMenus)
{
    TRCTarget message;
    GetULMGlobals()->m_pTRCTarget = &message;
    Menu();
    message.SetStateForTest(eTRCState_Visible);
    Frame();
    message.SetStateForTest(eTRCState_Unloading);
    Set("MMU_Highlight", "2");
    Set("MMU_Choice", "0");
    EXPECT_FALSE(Flow::IsFlowRequestPending());
    EXPECT_EQ(m_menu->GetCurrentMainScreenChoice(), MMU_CONTINUE_EXISTING_NEIGHBORHOOD);
    Frame();
    Set("MMU_Choice", "0");
    EXPECT_TRUE(Pending(Flow::GAMESTATE_MEMORY_TARGET)) << "the next press is the menu's";
    m_menu.reset();
    GetULMGlobals()->m_pTRCTarget = nullptr;
}

}  // namespace
