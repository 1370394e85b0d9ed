// The in-level state inside a small game flow: called by a menu state, with
// the person editor (14) and the house change (19) as states that return
// what a test says, the loading screen's machine beside it, and a game mode
// in live mode's place that leaves game play once the level is to be left.
// Each test posts flow requests as the in-game screens do and runs frames.
#include "target/game/statemachine/InLevelState.h"

#include "target/game/app/VoksApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/GameStateMan.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/COLTarget.h"
#include "target/game/ui/targets/GOLTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/INGTarget.h"
#include "target/game/ui/targets/KBXTarget.h"
#include "target/game/ui/targets/KNLTarget.h"
#include "target/game/ui/targets/MSOTarget.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/O2TTarget.h"
#include "target/game/ui/targets/PCTTarget.h"
#include "target/game/ui/targets/PERTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/PPCTarget.h"
#include "target/game/ui/targets/SVQTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/wii/BrummHomeButton.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Flow = StateMachineFlow;
using InteractorModule::InteractorManager;

constexpr float kInLevelFrame = 0.02f;
constexpr int32_t kMenuState = 9;

// Stands where live mode stands: counts its frames and drawings and, once
// the level is to be left for the main menu, ends game play.
class InLevelTestMode final : public EGameState {
public:
    InLevelTestMode() : EGameState(1u) {}
    void Init(int32_t) override {}
    // The frame is counted before the early return, so m_updates covers idle frames too. The leave
    // flag is cleared as it is turned into m_bQuitGamePlay, so one request to leave ends game play
    // once and does not carry over when the level is entered again.
    void Update() override
    {
        ++m_updates;
        GameData* const gd = GetGameData();
        if (!gd->m_bMUQuitBackToMainMenu) return;
        gd->m_bMUQuitBackToMainMenu = false;
        gd->m_bQuitGamePlay = true;
    }
    void Draw(ERC*) override { ++m_draws; }
    void Reset(int32_t) override { ++m_resets; }

    int32_t m_updates = 0;
    int32_t m_draws = 0;
    int32_t m_resets = 0;
};

class InLevelTestApp final : public EVoksApp {
public:
    InLevelTestApp()
    {
        m_modes.AddState(new DummyMode);
        m_pMode = new InLevelTestMode;
        m_modes.AddState(m_pMode);
        m_pGameStateMan = &m_modes;
    }
    // m_modes is a member and is gone by the time the base class's destructor runs, so the base's
    // pointer to it is cleared first. The modes were made with new and are deleted through the
    // manager.
    ~InLevelTestApp() override
    {
        m_pGameStateMan = nullptr;
        m_modes.DeleteAllStates();
    }

    EGameStateMan m_modes;
    InLevelTestMode* m_pMode = nullptr;
};

// A called state that returns a test's value in its first frame.
class InLevelReturningState final : public StateMachineState {
public:
    using StateMachineState::StateMachineState;
    // Runs when the flow enters the state, so m_calls tells how often a test's call really got
    // there.
    void Reset() override { ++m_calls; }
    // Hands m_value back to the calling flow at the first update, so a called state lasts a single
    // frame; the test sets the value before the call.
    void Update(float) override { OwnerReturnFromState(m_value); }

    int32_t m_value = 0;
    int32_t m_calls = 0;
};

class InLevelFlow final : public StateMachineFlow {
public:
    InLevelFlow() : StateMachineFlow(0, 0x564F4B53) {}
    // The flow owns the states added to it, so the raw pointers kept by the fixture end here.
    ~InLevelFlow() override { DeleteAllStates(); }
};

class InLevelStateTest : public testing::Test {
protected:
    // Statics left by an earlier test are reset first, then the tool and dialogs are put in place,
    // then the machines are started. The level is entered last because its first frame already
    // uses all of these.
    void SetUp() override
    {
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        Flow::ResetForTest();
        UIDB::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        H2DTarget::ResetPauseCountForTest();
        MUStateMachine::ResetForTest();
        // Player 0 starts with a tool in hand; a pause has then something to save and to reset.
        Tools()->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, &m_tool);
        // A manager on the game data before the level makes its display.
        m_h2d.emplace();
        GetULMGlobals()->m_pG2DTarget = &m_dialogs;

        m_flow.AddState(new StateMachineState(kMenuState));
        m_state = new InLevelStoryState;
        m_flow.AddState(m_state);
        m_editor = new InLevelReturningState(InLevelBaseState::kInLevelCreateAVokState);
        m_flow.AddState(m_editor);
        m_houseChange = new InLevelReturningState(InLevelBaseState::kChangeHouseState);
        m_flow.AddState(m_houseChange);
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_flow);
        StateMachineManager::GetManager()->AddMachine(&m_loading);
        // The menu becomes current before the level is called, which gives the flow a state to
        // come back to when the level returns.
        m_flow.SetNextState(kMenuState, 0.0f);
        Frame();
        // Live mode is chosen before the level is called so that the frame of entry already has a
        // game mode to update.
        GetGameData()->GotoLiveMode();
        m_flow.CallState(13);
        Frame();
        // Taken after entry, so the manager made by the fixture and whatever else exists by now is
        // left out of Live().
        m_baseLive = UIObjectBase::CountLive();
    }
    // The machines stop first, while the game data, dialogs and tools they may still use exist.
    // The screens still held by the game data follow, and the global resets come after the objects
    // that were registered there.
    void TearDown() override
    {
        StateMachineManager::Shutdown();
        m_flow.Shutdown();
        m_loading.Shutdown();
        GameData* const gd = GetGameData();
        // Seeing the differently typed slots as UIObjectBase pointers lets one loop delete and
        // clear them. This needs UIObjectBase to sit at the start of each class and to have a
        // virtual destructor; an empty slot is harmless, as deleting null does nothing.
        for (UIObjectBase** slot :
             {reinterpret_cast<UIObjectBase**>(&gd->m_pHUDTarget), reinterpret_cast<UIObjectBase**>(&gd->m_pPAZTarget),
              reinterpret_cast<UIObjectBase**>(&gd->m_pM2MTarget), &gd->m_pPDSTarget}) {
            delete *slot;
            *slot = nullptr;
        }
        m_h2d.reset();
        ReleasePauseMenuMovie();
        InteractorModule::InteractorManager::ResetForTest();
        _wiiHomeButton.Disable(0, 0);
        GameData::ResetForTest();
        EGlobal::ResetForTest();
        Flow::ResetForTest();
        MUStateMachine::ResetForTest();
        UIDB::ResetForTest();
    }

    static InteractorManager* Tools() { return InteractorManager::GetSingleton(); }
    // The movies take their frame before the machines, so a state updates after the movies in the
    // same frame.
    void Frame()
    {
        m_movies.Frame();
        StateMachineManager::UpdateMachines(kInLevelFrame);
    }
    // Posts the request and runs one frame.
    void Request(Flow::eGameState request)
    {
        Flow::SetFlowRequest(request);
        Frame();
    }
    // The list of played sounds is reset in SetUp and not between requests, so the result is the
    // total for the test so far. A sound played twice by mistake therefore shows as 2.
    int32_t CountPlayed(uint32_t sound) const
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), sound));
    }
    // Objects made since entry and not yet deleted. A screen that is replaced but never freed
    // leaves this number too high.
    int32_t Live() const { return UIObjectBase::CountLive() - m_baseLive; }
    // The last pause menu's movie stays in a screen manager's list, as
    // while it unloads, until released.
    void HoldPauseMenuMovie() { HoldMovie(UIScreenID_PZ5); }
    // Puts a screen manager that has the given movie loaded on the hub, where the level's screens
    // find it. The hold lasts until ReleasePauseMenuMovie, which serves for any movie held here,
    // not just the pause menu's.
    void HoldMovie(UIScreenID id)
    {
        m_screens.emplace();
        m_screens->LoadUIScreen(id);
        GetULMGlobals()->m_pUIScreenManager = &*m_screens;
    }
    void ReleasePauseMenuMovie()
    {
        // The hub's pointer is cleared before the manager is destroyed, so it is at no time left
        // pointing at a dead object.
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
    }

    IrisLogoMovies m_movies;
    InLevelTestApp m_app;
    InLevelFlow m_flow;
    LoadingScreenStateMachine m_loading;
    // This pointer and the two below only look at states that m_flow owns; they must not be
    // deleted by the fixture.
    InLevelStoryState* m_state = nullptr;
    InLevelReturningState* m_editor = nullptr;
    InLevelReturningState* m_houseChange = nullptr;
    // Counts the input resets it is given, which is how a test sees that the pause reached the
    // tool in hand.
    RecordingTool<> m_tool;
    std::optional<H2DTarget> m_h2d;
    G2DTarget m_dialogs;
    std::optional<UIScreenManager> m_screens;
    int32_t m_baseLive = 0;
};

TEST_F(InLevelStateTest, EntryPutsTheGameInLevelAndGameModesRunEveryFrameButDrawOnlyDuringPlay)
{
    GameData* const gd = GetGameData();
    ASSERT_EQ(m_flow.GetCurStateId(), 13);
    EXPECT_TRUE(gd->m_bInLevel);
    EXPECT_EQ(m_app.m_pMode->m_updates, 1) << "the frame of entry runs the modes";

    HoldPauseMenuMovie();
    // The request's own frame and the one after it bring the updates from 1 to 3, which shows that
    // a waiting request does not hold up the game modes.
    Request(Flow::GAMESTATE_PAUSE_MENU);
    Frame();
    EXPECT_TRUE(Flow::IsFlowRequestPending()) << "the pause menu waits for its movie";
    EXPECT_EQ(m_app.m_pMode->m_updates, 3) << "and the modes run while it waits";

    // Drawing depends on m_bInGamePlay: the same call leaves the count at 0 with the flag clear
    // and raises it to 1 with the flag set.
    m_flow.Draw(nullptr);
    EXPECT_EQ(m_app.m_pMode->m_draws, 0);
    gd->m_bInGamePlay = true;
    m_flow.Draw(nullptr);
    EXPECT_EQ(m_app.m_pMode->m_draws, 1);

    gd->m_pHUDTarget = new HUDTarget;
    // Shut down from outside instead of returning, the level still deletes the display held by the
    // game data and clears the in-level flag.
    m_flow.Shutdown();
    EXPECT_EQ(gd->m_pHUDTarget, nullptr);
    EXPECT_FALSE(gd->m_bInLevel);
}

TEST_F(InLevelStateTest, WithTheLockoutSetThePauseMenuAndFastToolsAreAnsweredByTheDisplay)
{
    struct Case {
        Flow::eGameState current;
        bool lockout;
        bool answered;
    };
    // Both conditions count. The options page stays up despite the lockout, and the pause menu
    // stays up without it; just the pause menu and the fast tools together with the lockout lead
    // back to the display.
    const Case cases[] = {
        {Flow::GAMESTATE_PAUSE_MENU, true, true},
        {Flow::GAMESTATE_FASTTOOLS_INVENTORY, true, true},
        {Flow::GAMESTATE_PAUSE_MENU_OPTIONS, true, false},
        {Flow::GAMESTATE_PAUSE_MENU, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " lockout " << c.lockout);
        // The screen is opened while the lockout is still off, because with it on the screen would
        // be answered before the check of the current state means anything.
        Request(c.current);
        ASSERT_EQ(Flow::GetCurrentState(), c.current);
        GetULMGlobals()->m_pauseMenuLockout = c.lockout;
        // The first frame posts the request for the display and the second one takes it, hence a
        // check after each.
        Frame();
        EXPECT_EQ(Flow::IsFlowRequestPending(), c.answered);
        Frame();
        EXPECT_EQ(Flow::GetCurrentState(), c.answered ? Flow::GAMESTATE_HUD : c.current);
        // The lockout is lifted before going back to the display, so the next case starts from the
        // same place.
        GetULMGlobals()->m_pauseMenuLockout = false;
        Request(Flow::GAMESTATE_HUD);
    }
}

TEST_F(InLevelStateTest, PauseThenDisplayGivesBackExactlyOnePauseReferenceAndPlaysTheResumeSoundOnce)
{
    GameData* const gd = GetGameData();
    Request(Flow::GAMESTATE_PAUSE_MENU);
    ASSERT_NE(gd->m_pPAZTarget, nullptr);
    // Opened straight from play, the menu takes one pause reference and plays the pause sound; the
    // checks after the options page show that neither happens a second time.
    EXPECT_TRUE(gd->m_pPAZTarget->IsLaunchFromLiveMode());
    EXPECT_TRUE(gd->m_VokSwitcherLockout);
    EXPECT_TRUE(m_h2d->GetPauseMenuActive());
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_EQ(CountPlayed(InLevelBaseState::kPauseSound), 1);

    // Back to the menu from one of its pages: no second reference.
    Request(Flow::GAMESTATE_PAUSE_MENU_OPTIONS);
    Request(Flow::GAMESTATE_PAUSE_MENU);
    ASSERT_NE(gd->m_pPAZTarget, nullptr);
    EXPECT_FALSE(gd->m_pPAZTarget->IsLaunchFromLiveMode());
    EXPECT_EQ(m_state->GetO2TTarget(), nullptr);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_EQ(CountPlayed(InLevelBaseState::kPauseSound), 1);

    // The return drops the count from 1 to 0 however many pages were visited, since the pages
    // added nothing to it.
    Request(Flow::GAMESTATE_HUD);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_EQ(CountPlayed(InLevelBaseState::kResumeSound), 1);
    EXPECT_EQ(gd->m_pPAZTarget, nullptr);
    ASSERT_NE(gd->m_pHUDTarget, nullptr);
    // The display the level made, with its manager and menu, is the one
    // the game reaches.
    ASSERT_NE(gd->m_pH2DTarget, nullptr);
    EXPECT_EQ(gd->m_pH2DTarget, gd->m_pHUDTarget->GetH2DTarget());
    EXPECT_NE(gd->m_pH2DTarget->m_pActionMenu, nullptr);
    EXPECT_FALSE(gd->m_VokSwitcherLockout);
    EXPECT_FALSE(m_h2d->GetPauseMenuActive());
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 1);

    // A second return without a pause menu between gives back nothing.
    Request(Flow::GAMESTATE_PAUSE_MENU_MIX_ING);
    Request(Flow::GAMESTATE_HUD);
    EXPECT_EQ(CountPlayed(InLevelBaseState::kResumeSound), 1);
    EXPECT_EQ(Live(), 4) << "only the display, its manager with its tutorial pop-ups and the interaction menu are up";
}

TEST_F(InLevelStateTest, TheDisplayGivesPlayer0ATheSavedToolOnlyWhenHeHasNone)
{
    struct Case {
        int32_t typeAtPause;  // -1: no tool when the menu opened
        bool toolAtReturn;
        int32_t given;  // -1: no switch asked
    };
    // Direct, ray and Vok tools come back as they were. The wall painter is not handed back, and
    // the direct tool is given in its place, as it is when no tool was held. A tool already in
    // hand at the return means no switch at all.
    const Case cases[] = {
        {InteractorModule::DIRECT_INTERACTOR, false, InteractorModule::DIRECT_INTERACTOR},
        {InteractorModule::RAY_INTERACTOR, false, InteractorModule::RAY_INTERACTOR},
        {InteractorModule::VOK_INTERACTOR, false, InteractorModule::VOK_INTERACTOR},
        {InteractorModule::WALL_PAINTER, false, InteractorModule::DIRECT_INTERACTOR},
        {-1, false, InteractorModule::DIRECT_INTERACTOR},
        {InteractorModule::RAY_INTERACTOR, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeAtPause << " tool " << c.toolAtReturn);
        // Drops the switch left waiting by the previous case, which would otherwise be read as
        // this case's answer.
        InteractorManager::ResetForTest();
        Tools()->SetPlayerInteractorForTest(0, InteractorModule::InteractorType(c.typeAtPause < 0 ? 0 : c.typeAtPause),
                                            c.typeAtPause < 0 ? nullptr : &m_tool);
        // m_tool is shared by all the cases and its count keeps growing, so the check is made
        // against the value at the start of the case.
        const int32_t resets = m_tool.m_InputResets;
        Request(Flow::GAMESTATE_PAUSE_MENU);
        // The level remembers the type when the menu opens, and -1 stands for an empty hand. Just
        // a tool that is there gets its input reset.
        EXPECT_EQ(m_state->GetInteractorType(), c.typeAtPause);
        EXPECT_EQ(m_tool.m_InputResets, resets + (c.typeAtPause < 0 ? 0 : 1));
        // A null tool is what makes player 0 empty-handed at the return, whatever type is recorded
        // beside it.
        Tools()->SetPlayerInteractorForTest(0, InteractorModule::InteractorType(c.typeAtPause),
                                            c.toolAtReturn ? &m_tool : nullptr);
        Request(Flow::GAMESTATE_HUD);
        // The switch is asked for, not carried out, so the test reads the pending change. Null
        // params mean that none was asked for.
        const auto [kind, params] = Tools()->GetPendingChangeForTest(0);
        if (c.given < 0) {
            EXPECT_EQ(params, nullptr);
            continue;
        }
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(kind, c.given);
        EXPECT_EQ(params->type, c.given);
        EXPECT_EQ(params->iPlayerID, 0);
        EXPECT_EQ(params->uiCallbackUserData, 0u);
        EXPECT_EQ(params->fnNotificationCallBack, nullptr);
    }
}

TEST_F(InLevelStateTest, TheGameSubmenuOpensTheOptionsOrReportsTheSaveToTheScreenThatAsked)
{
    enum Screen { kOptions, kSaveQuit };
    struct Case {
        Screen screen;
        int32_t memResult;
        int32_t toldSaveQuit;  // the questions told the save's end, asking again
    };
    // The options page is told that the save has ended whatever the result. The save-and-quit
    // questions are told for results 1 and 0 but not for 7.
    const Case cases[] = {
        {kOptions, 1, 0}, {kOptions, 0, 0}, {kOptions, 7, 0}, {kSaveQuit, 1, 1}, {kSaveQuit, 0, 1}, {kSaveQuit, 7, 0},
    };
    GameData* const gd = GetGameData();
    // Asked for with no options page and no questions up, the submenu opens a fresh options page,
    // which has no save running.
    Request(Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU);
    ASSERT_NE(m_state->GetO2TTarget(), nullptr) << "neither screen: the options open";
    EXPECT_FALSE(m_state->GetO2TTarget()->IsSaveActive());

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " result " << c.memResult);
        // Going through the pause menu first removes the screen left by the previous case, so the
        // submenu cannot report to the wrong one.
        Request(Flow::GAMESTATE_PAUSE_MENU);
        Request(c.screen == kOptions ? Flow::GAMESTATE_PAUSE_MENU_OPTIONS : Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT);
        const O2TTarget* const page = m_state->GetO2TTarget();
        if (c.screen == kOptions) {
            // The page's quit asks for the save, and the manager comes.
            ASSERT_NE(page, nullptr);
            G2DMovie::Set("O2T_Quit_Game");
            // The page does not make the manager itself: its quit posts a request, and two frames
            // later the flow has brought the manager up and the page counts as saving.
            EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU_GAME_SAVE);
            Frame();
            Frame();
            EXPECT_TRUE(page->IsSaveActive());
        } else {
            Request(Flow::GAMESTATE_MEMORY_TARGET);
        }
        ASSERT_NE(gd->m_pM2MTarget, nullptr);
        UIDB::UIDBSetInt("MEM_result", c.memResult);
        // The submenu request stands for the manager's way back: it deletes the manager and passes
        // the result on to whichever screen is still open behind it.
        Request(Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU);
        EXPECT_EQ(gd->m_pM2MTarget, nullptr);
        if (c.screen == kOptions) {
            EXPECT_EQ(m_state->GetO2TTarget(), page) << "the same page, told the save has ended";
            EXPECT_FALSE(page->IsSaveActive());
        } else {
            ASSERT_NE(m_state->GetSVQTarget(), nullptr);
            // For results 1 and 0 the questions get one call that the save is done and one that it
            // starts, because they ask again; for 7 they get neither.
            EXPECT_EQ(IrisLogoMovies::CountCalls("O2T_GameSaveDone"), c.toldSaveQuit);
            EXPECT_EQ(IrisLogoMovies::CountCalls("O2T_GameSaveStart"), c.toldSaveQuit);
        }
    }
}

TEST_F(InLevelStateTest, TheRequestsOpenTheirScreensAndAnUnknownOneStaysPending)
{
    GameData* const gd = GetGameData();
    InLevelBaseState* const s = m_state;
    struct Case {
        Flow::eGameState request;
        std::function<bool()> opened;
    };
    // Each check is a function, run after the request, because the screens do not exist while the
    // table is built. The shops share one slot, so the class tells them apart; the inventories
    // share another, where the mode does.
    const Case cases[] = {
        {Flow::GAMESTATE_PAUSE_MENU_MIX_ING, [&] { return s->GetINGTarget() != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_BAKERY,
         [&] { return dynamic_cast<PlazaStoreBakery*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_TOYSTORE,
         [&] { return dynamic_cast<PlazaStoreToystore*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_EMPORIUM,
         [&] { return dynamic_cast<PlazaStoreEmporium*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_SMOOTHIE,
         [&] { return dynamic_cast<PlazaStoreSmoothie*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_ICE_CREAM,
         [&] { return dynamic_cast<PlazaStoreIceCream*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_PLAZASHOP_COFFEE,
         [&] { return dynamic_cast<PlazaStoreCoffee*>(s->GetMSOTarget()) != nullptr; }},
        {Flow::GAMESTATE_GIVESOCIAL_INVENTORY,
         [&] { return s->GetNV5Target() && s->GetNV5Target()->GetMode() == NV5_Mode_Give_Social; }},
        {Flow::GAMESTATE_CULTIVATABLE_INVENTORY,
         [&] { return s->GetNV5Target() && s->GetNV5Target()->GetMode() == NV5_Mode_Cultivatable; }},
        {Flow::GAMESTATE_FASTTOOLS_INVENTORY,
         [&] { return s->GetNV5Target() && s->GetNV5Target()->GetMode() == NV5_Mode_FastTools_Menu; }},
        {Flow::GAMESTATE_PAUSE_MENU_INVENTORY,
         [&] { return s->GetNV5Target() && s->GetNV5Target()->GetMode() == NV5_Mode_Pause_Menu; }},
        {Flow::GAMESTATE_PET_POINTS_CONVERSION, [&] { return s->GetPPCTarget() != nullptr; }},
        {Flow::GAMESTATE_PET_KENNEL, [&] { return s->GetKNLTarget() != nullptr; }},
        {Flow::GAMESTATE_INGAME_KEYBOARD, [&] { return s->GetKBXTarget() != nullptr; }},
        {Flow::GAMESTATE_PAUSE_MENU_BUY,
         [&] {
             // The game data has a single slot for the catalogue and the personal panel. The cast
             // gives null for an empty slot or another class, so the mode is read just when a
             // catalogue is there.
             const auto* const p = dynamic_cast<PCTTarget*>(gd->m_pPDSTarget);
             return p && p->GetMode() == kPCTMode_Tools;
         }},
        {Flow::GAMESTATE_PAUSE_MENU_OBJECT_CATALOG,
         [&] {
             const auto* const p = dynamic_cast<PCTTarget*>(gd->m_pPDSTarget);
             return p && p->GetMode() == kPCTMode_ObjectCatalog;
         }},
        {Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO,
         [&] { return dynamic_cast<PERTarget*>(gd->m_pPDSTarget) != nullptr; }},
        {Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT,
         [&] { return s->GetSVQTarget() && s->GetSVQTarget()->GetMode() == SVQ_QuitToMainMenu; }},
        {Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH,
         [&] { return s->GetSVQTarget() && s->GetSVQTarget()->GetMode() == SVQ_QuitToNeighborhoodScreen; }},
        {Flow::GAMESTATE_PAUSE_MENU_PLANS, [&] { return s->GetPLNTarget() != nullptr; }},
        {Flow::GAMESTATE_PAUSE_MENU_CLOTHING_PLANS, [&] { return s->GetCLPTarget() != nullptr; }},
        {Flow::GAMESTATE_PAUSE_MENU_COLLECTIBLES, [&] { return s->GetCOLTarget() != nullptr; }},
        {Flow::GAMESTATE_PAUSE_MENU_GOALS, [&] { return s->GetGOLTarget() != nullptr; }},
        {Flow::GAMESTATE_MEMORY_TARGET, [&] { return gd->m_pM2MTarget != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request);
        // Every case starts from the display, which lifts the switcher lockout; finding it set
        // afterwards is then the work of the request under test.
        Request(Flow::GAMESTATE_HUD);
        m_tool.m_InputResets = 0;
        Request(c.request);
        EXPECT_EQ(Flow::GetCurrentState(), c.request);
        EXPECT_TRUE(c.opened());
        EXPECT_TRUE(gd->m_VokSwitcherLockout);
    }

    Request(Flow::GAMESTATE_HUD);
    const int32_t live = Live();
    // No screen answers this request. It stays pending through further frames, the current state
    // remains the display, and no object is made for it.
    Request(Flow::GAMESTATE_INGAME_MOVIE);
    Frame();
    EXPECT_TRUE(Flow::IsFlowRequestPending());
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_HUD);
    EXPECT_EQ(Live(), live);
}

TEST_F(InLevelStateTest, AScreenNotReadyHoldsItsRequestUntilItIs)
{
    GameData* const gd = GetGameData();
    Request(Flow::GAMESTATE_PAUSE_MENU);
    // The last inventory's movie is still managed.
    HoldMovie(UIScreenID_InventoryScreen);
    // Posting the same request again while it waits changes nothing: no inventory is made and the
    // pause menu stays until the movie is released.
    for (int i = 0; i < 3; ++i) Request(Flow::GAMESTATE_PAUSE_MENU_INVENTORY);
    EXPECT_TRUE(Flow::IsFlowRequestPending());
    EXPECT_EQ(m_state->GetNV5Target(), nullptr);
    EXPECT_NE(gd->m_pPAZTarget, nullptr) << "nothing of the row runs while it waits";
    ReleasePauseMenuMovie();
    // The waiting request is taken without being posted again, and at this point the pause menu
    // gives way.
    Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU_INVENTORY);
    EXPECT_NE(m_state->GetNV5Target(), nullptr);
    EXPECT_EQ(gd->m_pPAZTarget, nullptr);

    // The pause menu's wait deletes the old menu first, every frame.
    HoldPauseMenuMovie();
    // Put in the slot directly, since the inventory page has just emptied it. Unlike the
    // inventory, which leaves the old screen up while it waits, the pause menu clears its slot
    // before it knows whether it can open.
    gd->m_pPAZTarget = new PAZTarget(true);
    Request(Flow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(gd->m_pPAZTarget, nullptr);
    EXPECT_TRUE(Flow::IsFlowRequestPending());
    ReleasePauseMenuMovie();
    Frame();
    EXPECT_NE(gd->m_pPAZTarget, nullptr);
    EXPECT_FALSE(gd->m_pPAZTarget->IsLaunchFromLiveMode()) << "re-opened from the inventory page";
}

// A page asked for again while its slot still holds the last one replaces
// it; the text stored the new one over the old.
TEST_F(InLevelStateTest, APageOfThePauseMenuDeletesTheScreenItsSlotStillHolds)
{
    const Flow::eGameState pages[] = {
        Flow::GAMESTATE_PAUSE_MENU_BUY,           Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO,
        Flow::GAMESTATE_PAUSE_MENU_OPTIONS,       Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT,
        Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH, Flow::GAMESTATE_PAUSE_MENU_OBJECT_CATALOG,
        Flow::GAMESTATE_PAUSE_MENU_PLANS,         Flow::GAMESTATE_PAUSE_MENU_CLOTHING_PLANS,
        Flow::GAMESTATE_PAUSE_MENU_COLLECTIBLES,  Flow::GAMESTATE_PAUSE_MENU_GOALS,
    };
    for (const Flow::eGameState page : pages) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        Request(Flow::GAMESTATE_HUD);
        // Opened from a fresh display and counted, the page gives the number that the second
        // opening is measured against.
        Request(page);
        const int32_t live = Live();
        // The kennel leaves every page's slot alone.
        Request(Flow::GAMESTATE_PET_KENNEL);
        Request(page);
        EXPECT_EQ(Flow::GetCurrentState(), page);
        // If the first page survived its replacement, the count would be at least live + 2.
        EXPECT_EQ(Live(), live + 1) << "the page and the kennel, nothing left behind";
    }
}

// The personal information panel posts the pause menu as it goes: its
// pages close it that way, but deleted by the flow on the way to another
// screen it must not turn the flow back.
TEST_F(InLevelStateTest, ThePersonalInfoPanelDeletedOnTheWayElsewhereLeavesThatWayAndItsOwnCloseReturnsToTheMenu)
{
    GameData* const gd = GetGameData();
    // The inventory and the submenu use slots of their own, while the two catalogues go into the
    // very slot the panel is leaving, so both kinds of replacement are tried.
    const Flow::eGameState ways[] = {Flow::GAMESTATE_PAUSE_MENU_INVENTORY, Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU,
                                     Flow::GAMESTATE_PAUSE_MENU_BUY, Flow::GAMESTATE_PAUSE_MENU_OBJECT_CATALOG};
    for (const Flow::eGameState way : ways) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        Request(Flow::GAMESTATE_PAUSE_MENU);
        Request(Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO);
        ASSERT_NE(dynamic_cast<PERTarget*>(gd->m_pPDSTarget), nullptr);
        Request(way);
        // A further frame is run because a request posted by the panel's deletion would be taken
        // here, not in the frame that deleted it.
        Frame();
        EXPECT_EQ(Flow::GetCurrentState(), way);
        EXPECT_FALSE(Flow::IsFlowRequestPending());
        EXPECT_EQ(gd->m_pPAZTarget, nullptr) << "no bounce to the pause menu";
    }

    Request(Flow::GAMESTATE_PAUSE_MENU);
    Request(Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO);
    // Closed through its own movie instead, the panel does post the pause menu, and the next frame
    // takes that request.
    G2DMovie::Set("PRG_Cancel");
    Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(gd->m_pPDSTarget, nullptr);
    EXPECT_NE(gd->m_pPAZTarget, nullptr);
}

// The display's goals tab opens the book from live play; it holds the game
// itself and its leave goes back to play. The collectibles come from the
// pause menu and go back to it, under the menu's one pause.
TEST_F(InLevelStateTest, TheGoalsBookFromLivePlayHoldsTheGameUntilItReturnsAndTheCollectiblesReturnToThePauseMenu)
{
    GameData* const gd = GetGameData();
    Request(Flow::GAMESTATE_HUD);
    ASSERT_NE(gd->m_pH2DTarget, nullptr);
    // Set by hand to the state in which the book is opened from play. The check at the end shows
    // that the return to the display clears it.
    gd->m_pH2DTarget->SetHudReturnPending(true);
    Request(Flow::GAMESTATE_PAUSE_MENU_GOALS);
    ASSERT_NE(m_state->GetGOLTarget(), nullptr);
    // No pause menu is open, so this one reference is the book's own, and it has to be given back
    // when the book closes.
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    G2DMovie::Set("GOL_cancel");
    Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_HUD);
    EXPECT_EQ(m_state->GetGOLTarget(), nullptr);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_FALSE(gd->m_pH2DTarget->IsHudReturnPending());

    Request(Flow::GAMESTATE_PAUSE_MENU);
    Request(Flow::GAMESTATE_PAUSE_MENU_COLLECTIBLES);
    ASSERT_NE(m_state->GetCOLTarget(), nullptr);
    EXPECT_EQ(gd->m_pPAZTarget, nullptr);
    // The reference is still the pause menu's: the collectibles add none on opening and release
    // none on closing, so the count stays at 1 throughout.
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    G2DMovie::Set("COL_cancel");
    Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(m_state->GetCOLTarget(), nullptr);
    EXPECT_NE(gd->m_pPAZTarget, nullptr);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
}

// The stages in order: 1 waits for the dialogs to close, 2 for the loading screen to cover, 3 for
// the auto-save to succeed, 4 is the step after that success, and 0 means that the request was
// accepted and the editor is called.
TEST_F(InLevelStateTest, TheWardrobeWaitsForTheDialogsTheLoadingScreenAndASuccessfulAutoSaveThenCallsTheEditor)
{
    GameData* const gd = GetGameData();
    // The display is brought up first so that there is one for the wardrobe's first stage to
    // remove.
    Request(Flow::GAMESTATE_HUD);
    Request(Flow::GAMESTATE_PAUSE_MENU);
    ASSERT_EQ(H2DTarget::GetPauseCount(), 1);
    Tools()->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, &m_tool);
    // A dialog is left open on purpose; without it the request would pass stage 1 in its first
    // frame.
    UIDialog question;
    question.body = u"Leave?";
    question.number_of_selections = 1;
    question.selection0 = u"OK";
    question.SpawnDialog();
    G2DMovie::Show();

    Request(Flow::GAMESTATE_WARDROBE);
    EXPECT_EQ(m_state->GetGoingToDovStage(), 1) << "a dialog is still closing";
    EXPECT_EQ(m_dialogs.GetDialogState(), eG2DState_Removing) << "answered as it stands";
    EXPECT_EQ(gd->m_pPAZTarget, nullptr);
    EXPECT_EQ(gd->m_pHUDTarget, nullptr);
    EXPECT_FALSE(m_state->IsPauseMenuActive());
    EXPECT_FALSE(m_state->IsResumeSimulation());
    EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress());
    G2DMovie::Close();
    Frame();
    EXPECT_EQ(m_state->GetGoingToDovStage(), 2);
    EXPECT_EQ(GetULMGlobals()->_playerInteractorType[0], 1) << "the ray tool, for the editor's return";
    ASSERT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_dov);

    int frames = 0;
    // Limited to 200 frames so that a loading screen that never covers fails the assertion below
    // instead of hanging. The request is checked before every frame, as saving early would happen
    // in plain view.
    for (; frames < 200 && m_state->GetGoingToDovStage() == 2; ++frames) {
        EXPECT_EQ(MUStateMachine::m_pendingRequest, eMURequest_None) << "no save before the screen covers";
        Frame();
    }
    ASSERT_EQ(m_state->GetGoingToDovStage(), 3);
    EXPECT_TRUE(LoadingScreenStateMachine::IsFadedIn());
    EXPECT_EQ(MUStateMachine::m_pendingRequest, eMURequest_transitionAutoSaveExisting);

    // The test plays the part of the save machine: it takes the request away and names it as the
    // one the result belongs to.
    MUStateMachine::m_pendingRequest = eMURequest_None;
    MUStateMachine::m_resultRequest = eMURequest_transitionAutoSaveExisting;
    // No result yet, a failure and a quit are all treated alike: the level stays at stage 3 and
    // the editor is not called.
    for (const eMUResult result : {eMUResult_None, eMUResult_Failed, eMUResult_Quit}) {
        MUStateMachine::m_result = result;
        Frame();
        EXPECT_EQ(m_state->GetGoingToDovStage(), 3) << "result " << result;
    }
    EXPECT_EQ(m_editor->m_calls, 0);
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU) << "not accepted while it waits";
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 0);

    MUStateMachine::m_result = eMUResult_Success;
    // Success needs three frames to reach the editor: the first moves to stage 4, the second
    // accepts the request and leaves live mode for the dummy, and the third makes the called state
    // current.
    Frame();
    EXPECT_EQ(m_state->GetGoingToDovStage(), 4);
    Frame();
    EXPECT_EQ(m_state->GetGoingToDovStage(), 0);
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_WARDROBE);
    EXPECT_EQ(m_app.m_pMode->m_resets, 1) << "live mode left";
    EXPECT_EQ(m_app.m_modes.GetCurState()->GetState(), DummyMode::kId);
    Frame();
    EXPECT_EQ(m_flow.GetCurStateId(), InLevelBaseState::kInLevelCreateAVokState);
    EXPECT_EQ(m_editor->m_calls, 1);
}

TEST_F(InLevelStateTest, AWardrobeRequestCutOffHalfWayLeavesTheNextToSaveAgain)
{
    Request(Flow::GAMESTATE_WARDROBE);
    // No dialog is open here, so the first frame already reaches stage 2 and the loop has just the
    // loading screen to wait for.
    for (int frames = 0; frames < 200 && m_state->GetGoingToDovStage() == 2; ++frames) Frame();
    ASSERT_EQ(m_state->GetGoingToDovStage(), 3);

    // Another request in the middle of the save abandons the wardrobe and sets the stage back to
    // 0, so that the next attempt cannot resume at stage 3.
    Request(Flow::GAMESTATE_HUD);
    EXPECT_EQ(m_state->GetGoingToDovStage(), 0);
    // A success left over from the save that was cut off does not count.
    MUStateMachine::m_pendingRequest = eMURequest_None;
    MUStateMachine::m_resultRequest = eMURequest_transitionAutoSaveExisting;
    MUStateMachine::m_result = eMUResult_Success;
    Request(Flow::GAMESTATE_WARDROBE);
    EXPECT_NE(m_state->GetGoingToDovStage(), 4);
    // With the request's own frame this makes three, as many as an accepted success takes to reach
    // the editor. An old result taken for a new one would therefore show as a call.
    Frame();
    Frame();
    EXPECT_EQ(m_editor->m_calls, 0) << "the house save and the auto-save were not skipped";
    // The return to play made a display again, and the removal of it belongs to the first stage.
    EXPECT_EQ(GetGameData()->m_pHUDTarget, nullptr) << "the way started again from its first stage";
}

TEST_F(InLevelStateTest, TheMainMenuAndNeighbourhoodRequestsLeaveTheLevelAndTheStateReturns2)
{
    struct Case {
        Flow::eGameState request;
        bool keepNeighbourhood;
    };
    for (const Case c : {Case{Flow::GAMESTATE_MAINMENU, false}, Case{Flow::GAMESTATE_PAUSE_MENU_NEIGHBORHOOD, true}}) {
        SCOPED_TRACE(testing::Message() << "request " << c.request);
        GameData* const gd = GetGameData();
        m_app.SetGameState(GAME_STATE_CLIENT);
        // Set to the opposite of what is expected, so the check afterwards proves that the request
        // wrote the flag. The saved catalogue indices below are non-zero for the same reason.
        GetULMGlobals()->m_bKeepCurrentNGHLoaded = !c.keepNeighbourhood;
        PCTTarget::SetSavedIndicesForTest(3, 4, 2, 1);
        Request(Flow::GAMESTATE_HUD);
        Request(Flow::GAMESTATE_PAUSE_MENU);
        ASSERT_EQ(Live(), 5) << "the display, its manager with its tutorial pop-ups, its interaction menu and the "
                                "pause menu";
        // Screens are piled up before leaving, so the request has several slots to empty,
        // including those of screens that the pause menu did not delete.
        Request(Flow::GAMESTATE_PAUSE_MENU_OPTIONS);
        Request(Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT);
        Request(Flow::GAMESTATE_MEMORY_TARGET);

        Request(c.request);
        EXPECT_EQ(Flow::GetCurrentState(), c.request);
        // Zero means that the count is back at its value from the end of SetUp.
        EXPECT_EQ(Live(), 0) << "display, pause menu, options, save-and-quit and memory manager gone";
        EXPECT_EQ(PCTTarget::GetSavedToolIndex(), 0) << "the catalogue's menus start again at their first entry";
        EXPECT_EQ(PCTTarget::GetSavedObjectTabIndex(), 0);
        EXPECT_EQ(GetULMGlobals()->m_bKeepCurrentNGHLoaded, c.keepNeighbourhood);
        // Still set because the game mode has not yet acted on it. The mode's next update clears
        // it and ends game play, and one frame after that the level returns to the menu.
        EXPECT_TRUE(gd->m_bMUQuitBackToMainMenu) << "live mode is told to leave";

        Frame();
        EXPECT_EQ(m_app.GetGameState(), GAME_STATE_SINGLE_PLAYER);
        Frame();
        EXPECT_EQ(m_flow.GetCurStateId(), kMenuState);
        EXPECT_EQ(m_flow.GetReturnVal(), 2);
        EXPECT_FALSE(gd->m_bInLevel);

        // The 2 is cleared and the level entered anew, so that the second request starts from the
        // same place and its return value is not left over from the first.
        m_flow.ResetReturnVal();
        m_flow.CallState(13);
        Frame();
        ASSERT_EQ(m_flow.GetCurStateId(), 13);
    }
}

TEST_F(InLevelStateTest, AFailedHouseChangeTakesTheGameToTheMainMenu)
{
    struct Case {
        InLevelReturningState* called;
        int32_t value;
        bool leaves;
    };
    // Leaving last: the level is not entered again.
    const Case cases[] = {
        {m_houseChange, 2, false},
        {m_editor, 1, false},
        {m_houseChange, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.called->GetStateId() << " returns " << c.value);
        GameData* const gd = GetGameData();
        Request(Flow::GAMESTATE_HUD);
        ASSERT_NE(gd->m_pHUDTarget, nullptr);
        c.called->m_value = c.value;
        m_flow.CallState(c.called->GetStateId());
        // This frame enters the called state; in the next one it returns its value and the level
        // is current again, having already read it.
        Frame();
        ASSERT_EQ(m_flow.GetCurStateId(), c.called->GetStateId());
        Frame();
        ASSERT_EQ(m_flow.GetCurStateId(), 13);
        EXPECT_EQ(m_flow.GetReturnVal(), 0) << "the value is read once";
        EXPECT_EQ(gd->m_pHUDTarget == nullptr, c.leaves);
        EXPECT_EQ(gd->m_bMUQuitBackToMainMenu, c.leaves);
        if (!c.leaves) continue;
        // The same two frames as for a requested leave: the mode ends game play, then the level
        // returns 2 to the menu.
        Frame();
        Frame();
        EXPECT_EQ(m_flow.GetCurStateId(), kMenuState);
        EXPECT_EQ(m_flow.GetReturnVal(), 2);
    }
}

}  // namespace
