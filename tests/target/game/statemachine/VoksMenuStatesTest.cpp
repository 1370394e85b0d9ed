// The game flow from the main menu on, over the demo world's neighbourhood:
// the menu's requests and the loading screen that covers each way out, a
// new game through family creation, the return of a game, the quick new
// game of the sibling mode, and a default neighbourhood that does not load.
// The background routines run as they are posted; the in-level state is a
// test state that returns what the test says.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Background.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/VoksApp.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/LSMTarget.h"
#include "target/game/ui/targets/MMSTarget.h"
#include "target/game/ui/targets/MMUTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/DeveloperSwitch.h"
#include "tests/target/game/SavedHoodWorld.h"
#include "tests/target/game/ui/targets/FamilyScreenMovieIndex.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"
#include "tools/DemoScreenMovies.h"
#include "tools/UIStringTablesWriter.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One step serves both the clock that UpdateInterface advances and the machines' update, so time
// stays the same on both sides. A limit of 200 frames is therefore 200 * 0.02 = 4.0 on that clock,
// and 400 frames is 8.0.
constexpr float kMenuFrame = 0.02f;
// Stands for a game: the id no state of the flow has.
constexpr int32_t kGameStateId = 1300;

// Runs a posted routine inside the Execute call itself, so its work is done when that call returns
// and nothing is ever queued. That is why Update, Flush and TerminateThread can be empty.
class MenuFlowBackground final : public Background {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    void TerminateThread() override {}
    // The answer is false even inside a routine, although the routine runs on the caller's own
    // thread here.
    bool IsCallingThread() const override { return false; }
    void Update() override {}
    void Flush() override {}
    // The routine is called directly, so whatever it changes is visible to the poster on its next
    // line. A routine that posts another one nests, it does not wait its turn.
    void ExecuteRoutine(void (*routine)()) override { routine(); }
    void ExecuteArgRoutine(void (*routine)(void*), void* arg) override { routine(arg); }
};

// Returns its value on its first update.
class ReturningGameState final : public StateMachineState {
public:
    ReturningGameState() : StateMachineState(kGameStateId) {}
    // The return is asked for on each update, with no condition, so a test that calls this state
    // needs only to run frames until the caller is current again.
    void Update(float) override { OwnerReturnFromState(m_value); }
    int32_t m_value = 2;
};

// Holds the flow's two machines over the saved neighbourhood of the base fixture, with the main
// menu already entered and the loading screen at rest when a test body starts. The helpers move
// the flow by whole frames, and a test posts its requests between them.
class MenuFlowTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base leaves only the base's function, so the failure has to be
        // asked for here before the neighbourhood and the globals are used.
        SavedHoodWorld::SetUp();
        if (HasFatalFailure()) return;
        // The flow's request is static and would otherwise carry over from the test before.
        StateMachineFlow::ResetForTest();
        EVoksApp::SetNghName(kDefaultName);
        // The family-creation record the hub's defaults make.
        GetGameData()->m_pFamilyConstructData = new EFamilyConstructData;
        // The record holds its name by pointer, so the string has to be made along with it before
        // family creation can use it.
        GetGameData()->m_pFamilyConstructData->m_pFamilyName = new StackString2<256>;
        // The global is about to point at a member of this fixture; the old value is kept so that
        // TearDown can put it back before the member is gone.
        m_savedBackground = _pBackground;
        _pBackground = &m_background;
        // The callback has no captures and gets the trace string through the user pointer. It
        // appends by the given length and does not look for a terminator.
        SetDbgTraceCapture([](const char* text, int length,
                              void* user) { static_cast<std::string*>(user)->append(text, size_t(length)); },
                           &m_trace);
        // The manager must exist before the machines are added to it, and the game state must be
        // in its machine before a test can call it by id.
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_voks);
        StateMachineManager::GetManager()->AddMachine(&m_loading);
        m_voks.AddState(m_game = new ReturningGameState);
        // This only names the next state; the Frame below makes the change, and with it the menu
        // target that the tests read.
        m_voks.SetNextState(TheVoksStateMachine::kMainMenu, 0.0f);
        Frame();
        // The menu's scene asks for the loading screen over its first load,
        // which this world's disc does not hold: the menu is usable once
        // that screen has gone, as in the game.
        RestLoadingScreen();
    }
    // Takes things down in the reverse sense of SetUp: the manager and the machines go first,
    // while the trace and the background they may still use are in place. The base comes last,
    // because the game data and the hub's globals are still needed until then.
    void TearDown() override
    {
        StateMachineManager::Shutdown();
        m_voks.Shutdown();
        m_loading.Shutdown();
        SetDbgTraceCapture(nullptr, nullptr);
        _pBackground = m_savedBackground;
        GameData* const gd = GetGameData();
        // A test can end with an editor or the memory-card screen still open. Deleting a null
        // pointer does nothing, so no check is needed, and clearing the pointers keeps the next
        // test from seeing a dead target.
        delete gd->m_pCAFTarget;
        delete gd->m_pCharacterTarget;
        delete gd->m_pM2MTarget;
        gd->m_pCAFTarget = nullptr;
        gd->m_pCharacterTarget = nullptr;
        gd->m_pM2MTarget = nullptr;
        // One test switches the slide show off and may stop early on a failed ASSERT, so the
        // switch is put back here and not at the end of that test.
        GetULMGlobals()->Cheats.m_disableSlideShow = false;
        EVoksApp::ResetStartForTest();
        StateMachineFlow::ResetForTest();
        SavedHoodWorld::TearDown();
    }

    // A frame in the application's order: the interface, then the flow.
    void Frame()
    {
        // Because the interface goes first, what a movie reports in this frame, such as the end of
        // an iris, is seen by the flow in the same frame and not one later.
        UpdateInterface();
        StateMachineManager::UpdateMachines(kMenuFrame);
    }
    void UpdateInterface()
    {
        m_clock.m_now += kMenuFrame;
        m_movies.Frame();
    }
    // The default neighbourhood copied into the save image again and loaded,
    // as the main menu's reset empties the image.
    void ReloadDefault()
    {
        // The order matters: the default goes into the image, the image is read, and only then is
        // the live neighbourhood built from it. A failed step leaves just this helper, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Image().CopyDefaultNghToCache(kDefaultName), EMC_SUCCESS);
        ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        ASSERT_EQ(Hood().Load(&Image()), 0);
    }
    // Frames until the flow is in the state; false after limit frames.
    bool RunUntilState(int32_t state, int limit = 400)
    {
        // The state is tested before each frame, so a flow already there runs none. The return
        // tests once more, since the last allowed frame may be the one that arrives.
        for (int i = 0; i < limit && m_voks.GetCurStateId() != state; ++i) Frame();
        return m_voks.GetCurStateId() == state;
    }
    // Frames until the loading screen covers the picture. A load asked for
    // while the last one's opening iris is still loading its movie is
    // dropped when that opening ends, so the machine comes to rest first.
    void RestLoadingScreen()
    {
        // Gives up silently after 200 frames. A test that depends on the screen being gone has to
        // check LoadInProgress itself.
        for (int i = 0; i < 200 && LoadingScreenStateMachine::LoadInProgress(); ++i) Frame();
    }
    void CoverWithLoadingScreen()
    {
        RestLoadingScreen();
        // Starting a load only begins the fade; the picture counts as covered when IsFadedIn says
        // so, which takes further frames.
        LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
        for (int i = 0; i < 200 && !LoadingScreenStateMachine::IsFadedIn(); ++i) Frame();
        ASSERT_TRUE(LoadingScreenStateMachine::IsFadedIn());
    }
    // A new game from the main menu into family creation with its editor.
    void StartNewGame()
    {
        // The flag has to be set before the request is taken, as it is what makes the pre-game
        // states load the default neighbourhood and lead on to family creation. With the flag off
        // the same road asks for the level instead.
        GetGameData()->m_bLoadDefaultNeighborhood = true;
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PREGAME);
        ASSERT_TRUE(RunUntilState(TheVoksStateMachine::kPreGameCreateAFamily));
        // The cast relies on the state under this id being a CreateAVokBaseState; the lookup
        // itself returns only the general state type.
        const auto* const creation =
            static_cast<const CreateAVokBaseState*>(m_voks.FindStateById(TheVoksStateMachine::kPreGameCreateAFamily));
        // Being in the state is not enough, since its editor is built by a background routine that
        // is posted from a later update. The wait ends after 50 frames at most, and the ASSERT
        // below tells the two endings apart.
        for (int i = 0; i < 50 && creation->IsWaitingForBG(); ++i) Frame();
        ASSERT_FALSE(creation->IsWaitingForBG());
        ASSERT_NE(GetGameData()->m_pCAFTarget, nullptr) << "\"DOV_mode\" 6 makes the family editor";
    }
    static bool Pending(StateMachineFlow::eGameState request)
    {
        // Both halves are needed: a request that has been taken is no longer pending, whatever
        // value GetFlowRequest still gives.
        return StateMachineFlow::IsFlowRequestPending() && StateMachineFlow::GetFlowRequest() == request;
    }
    // Every file of the internal memory with its size.
    std::map<std::string, uintmax_t> NandFiles() const
    {
        std::map<std::string, uintmax_t> files;
        // Two of these maps are equal when the same paths exist with the same sizes, so a file
        // added, removed or resized shows up as a difference.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_nand.Path("")))
            if (entry.is_regular_file()) files[entry.path().string()] = entry.file_size();
        return files;
    }

    IrisLogoMovies m_movies;
    // The main menu's new game finds the family screen's movie.
    const FamilyScreenMovieIndex m_familyScreenMovie;
    TheVoksStateMachine m_voks;
    LoadingScreenStateMachine m_loading;
    ReturningGameState* m_game = nullptr;
    // The global background points here between SetUp and TearDown, so this object has to live for
    // the whole test.
    MenuFlowBackground m_background;
    Background* m_savedBackground = nullptr;
    // Collects all trace text since SetUp; a test that looks for a message of one case clears it
    // first.
    std::string m_trace;
};

// Walks the round trip between the menu and the memory-card manager: a choice posts a request, one
// frame makes the manager, an answer is posted, and one frame removes the manager and leaves
// either the menu or a further request.
TEST_F(MenuFlowTest, TheMainMenuShowsItsScreenAndAnswersTheMemoryScreensRequests)
{
    GameData* const gd = GetGameData();
    ASSERT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kMainMenu);
    ASSERT_NE(gd->m_pMMUTarget, nullptr);
    EXPECT_EQ(GameData::GetGameState(), GameData::FreePlay) << "the menu's own, after the state's";
    EXPECT_TRUE(EGlobal::IsUIDrawEnabled() && EGlobal::IsUIUpdateEnabled());
    MMUTarget& menu = *gd->m_pMMUTarget;
    ASSERT_NE(menu.GetBackgroundScene(), nullptr);
    const CHouseSelectMap& scene = *menu.GetBackgroundScene()->GetBackgroundLot();

    // Asking for the menu while in the menu is answered by taking the request; left pending, it
    // would stand in the way of the cases below.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAINMENU);
    Frame();
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());

    // A choice asks for the memory-card manager, which the state makes; its
    // answer comes back to the menu, which shows itself again or goes on.
    struct Case {
        MMU_MAIN_SCREEN_CHOICE choice;
        StateMachineFlow::eGameState answer;
        StateMachineFlow::eGameState next;  // GAMESTATE_NONE: the menu stays
    };
    // The order counts. The third case leaves a second manager request, which the loop works off
    // itself, and the last one leaves GAMESTATE_PREGAME pending with the values that are checked
    // after the loop.
    const Case cases[] = {
        {MMU_CONTINUE_EXISTING_NEIGHBORHOOD, StateMachineFlow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED,
         StateMachineFlow::GAMESTATE_NONE},
        {MMU_CREATE_NEW_NEIGHBORHOOD, StateMachineFlow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED,
         StateMachineFlow::GAMESTATE_NONE},
        {MMU_CREATE_NEW_NEIGHBORHOOD, StateMachineFlow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED,
         StateMachineFlow::GAMESTATE_MEMORY_TARGET},
        {MMU_CONTINUE_EXISTING_NEIGHBORHOOD, StateMachineFlow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED,
         StateMachineFlow::GAMESTATE_PREGAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " " << int(c.answer));
        // The menu takes its variables as text, as its movie sends them, so the enum value is
        // written out as a number.
        menu.SetVariable("MMU_Choice", std::to_string(c.choice).c_str());
        // The new game's question has no dialog service to show it here:
        // its "yes" is answered as the service would.
        if (c.choice == MMU_CREATE_NEW_NEIGHBORHOOD) menu.OnNewGameDialogClose(1);
        // While the manager is open the scene behind the menu must not move on to its next lot; a
        // cancelled answer releases the countdown again.
        EXPECT_TRUE(scene.m_bNextLotCountdownPaused);
        ASSERT_TRUE(Pending(StateMachineFlow::GAMESTATE_MEMORY_TARGET));
        EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), 0);
        Frame();
        EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
        EXPECT_NE(gd->m_pM2MTarget, nullptr);

        StateMachineFlow::SetFlowRequest(c.answer);
        Frame();
        EXPECT_EQ(gd->m_pM2MTarget, nullptr);
        if (c.next == StateMachineFlow::GAMESTATE_NONE) {
            EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
            EXPECT_FALSE(scene.m_bNextLotCountdownPaused) << "the menu is usable again";
        } else {
            EXPECT_TRUE(Pending(c.next));
        }
        if (c.next == StateMachineFlow::GAMESTATE_MEMORY_TARGET) {
            // A new game's load asked for again: the manager goes on to it.
            Frame();
            ASSERT_NE(gd->m_pM2MTarget, nullptr);
            // The second manager is closed by a cancelled boot check, so that the next case starts
            // with no manager and no pending request.
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED);
            Frame();
            EXPECT_EQ(gd->m_pM2MTarget, nullptr);
        }
    }
    // These are the marks of the last case, continuing with an accepted load. The family selected
    // is a number not yet in use, so no existing family is chosen at this point.
    EXPECT_EQ(Hub().m_TransitionType, Globs::kTTSavedGame) << "the saved game's way into the pre-game states";
    EXPECT_EQ(GameData::GetSelectedFamily(), GetNeighborhood()->GetNextUnusedFamilyNum());
    EXPECT_EQ(UIDB::UIDBGetInt("PlayerNumber"), 0);
    // Drops the GAMESTATE_PREGAME of the last case, which would otherwise take the flow out of the
    // menu in the frames that follow.
    StateMachineFlow::ResetForTest();

    // A request the main menu does not list waits for a state that does.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_ENTER_LEVEL);
    Frame();
    Frame();
    EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_ENTER_LEVEL));
    EXPECT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kMainMenu);
}

// An accepted boot check must not remove the menu at once, as the picture would be seen without
// it. Until the loading screen covers everything, the request stays pending and both screens stay
// alive.
TEST_F(MenuFlowTest, ABootCheckAcceptanceCallsState10OnlyOnceTheLoadingScreenHasFadedIn)
{
    GameData* const gd = GetGameData();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    Frame();
    ASSERT_NE(gd->m_pM2MTarget, nullptr);

    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED);
    Frame();
    ASSERT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_dov);
    int frames = 0;
    bool coveredWhenLeft = false;
    // The loop ends when the menu target is gone, or after 200 frames; the checks inside hold for
    // each frame that starts with the menu still there.
    while (frames < 200 && gd->m_pMMUTarget) {
        ASSERT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kMainMenu);
        ASSERT_NE(gd->m_pM2MTarget, nullptr) << "frame " << frames;
        ASSERT_TRUE(Pending(StateMachineFlow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED));
        // Frame is split into its two halves here to read the fade between them. That is the value
        // the flow sees in this update, so after the loop coveredWhenLeft belongs to the very
        // update that removed the menu.
        UpdateInterface();
        coveredWhenLeft = LoadingScreenStateMachine::IsFadedIn();
        StateMachineManager::UpdateMachines(kMenuFrame);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "the iris takes its time";
    EXPECT_TRUE(coveredWhenLeft);
    EXPECT_EQ(gd->m_pM2MTarget, nullptr) << "both screens go together";
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    // The call is only noted in the update that removes the screens; the machine changes state at
    // the next one.
    Frame();
    EXPECT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kPreGame);
    EXPECT_EQ(m_voks.GetCallDepth(), 1) << "called, not entered";
}

// A cancel has to travel back through the called states to the menu. The call depth shows it: 2 in
// the editor, 0 once the menu is current again, so no caller is left waiting.
TEST_F(MenuFlowTest, CancellingFamilyCreationReturns1Through11And12AndShowsTheMenuAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    EXPECT_EQ(m_voks.GetCallDepth(), 2) << "9 called 10, which went on to 12, which called 11";
    EXPECT_EQ(GetGameData()->m_pMMUTarget, nullptr);
    EXPECT_TRUE(GetWeatherManager()->IsSuspended());

    // This is the request that the creation state takes as a cancel.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
    ASSERT_TRUE(RunUntilState(TheVoksStateMachine::kMainMenu));
    EXPECT_EQ(GetGameData()->m_pCAFTarget, nullptr) << "the editor is destroyed before leaving";
    EXPECT_EQ(m_voks.GetCallDepth(), 0);
    EXPECT_NE(GetGameData()->m_pMMUTarget, nullptr) << "the menu is made again";
    // Family 1 can only be found while the neighbourhood is loaded, so it serves as the sign that
    // the game play is still up.
    EXPECT_NE(GetNeighborhood()->GetFamily(1), nullptr) << "the game play was not shut down";
    EXPECT_EQ(m_voks.GetReturnVal(), 0) << "the menu took the value";
}

TEST_F(MenuFlowTest, AcceptingTheFamilyEntersTheLevelAndRequestsState13)
{
    // The family screen's closing show, switched off, is over at once.
    GetULMGlobals()->Cheats.m_disableSlideShow = true;
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    // The result is set before the request that reads it. Together they stand for a family
    // accepted and stored, where the cancel above has neither.
    UIDB::UIDBSetInt("MEM_result", 1);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_CAF_ANIMATION);
    ASSERT_TRUE(RunUntilState(TheVoksStateMachine::kPreGameSetup));
    EXPECT_EQ(GetGameData()->m_pCAFTarget, nullptr);
    EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_ENTER_LEVEL)) << "11 returned 2";
    // The request for the level is held until the loading screen has covered the picture, so it
    // takes many frames to go, not one.
    for (int i = 0; i < 200 && StateMachineFlow::IsFlowRequestPending(); ++i) Frame();
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(m_loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_lot);
    EXPECT_FALSE(EGlobal::IsUIDrawEnabled() || EGlobal::IsUIUpdateEnabled());
    EXPECT_EQ(Hub().m_StoryModeMoveIntoHouseNum, 1) << "the player entered family 1's house";
    EXPECT_TRUE(Hub().m_bStoryModeStart);
    // The level is looked at as the next state and not as the current one: the test stops before
    // the change is made, so the level itself never has to run.
    EXPECT_EQ(m_voks.GetStatus().GetNextState(), m_voks.FindStateById(TheVoksStateMachine::kInLevel));
}

// What the menu does with a returning game depends on two things, whether the neighbourhood is
// kept and whether the map was asked for. Only both together lead to the map; a map request
// without the kept neighbourhood is dropped, since there is nothing left to show.
TEST_F(MenuFlowTest, AReturningGameGoesThroughState8OrWithTheNeighbourhoodKeptToTheMap)
{
    struct Case {
        bool keep;
        bool mapPending;
        int32_t stateAfter;
    };
    // The case that shuts the game play down comes last.
    for (const Case c :
         {Case{true, false, TheVoksStateMachine::kEnterMainMenu}, Case{true, true, TheVoksStateMachine::kNeighborhood},
          Case{false, true, TheVoksStateMachine::kEnterMainMenu}}) {
        SCOPED_TRACE(testing::Message() << c.keep << c.mapPending);
        // Each case starts from a freshly entered main menu, because the one before has left the
        // flow in another state.
        m_voks.SetNextState(TheVoksStateMachine::kMainMenu, 0.0f);
        Frame();
        Hub().m_bKeepCurrentNGHLoaded = c.keep;
        ASSERT_NO_FATAL_FAILURE(CoverWithLoadingScreen());
        m_voks.CallState(kGameStateId);
        Frame();
        // Posted while the game is still the called state, so the request is already waiting when
        // the menu gets control back.
        if (c.mapPending) StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU_NEIGHBORHOOD);
        Frame();
        ASSERT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kMainMenu);
        EXPECT_EQ(GetNeighborhood()->GetFamily(1) != nullptr, c.keep) << "shut down unless kept";
        // The menu turns the pause menu's request into its own request for the map; for {true,
        // true} that one is pending here, and for the other two cases it is not.
        EXPECT_EQ(Pending(StateMachineFlow::GAMESTATE_NEIGHBORHOOD), c.keep && c.mapPending);
        Frame();
        Frame();
        EXPECT_EQ(m_voks.GetCurStateId(), c.stateAfter);
        if (c.stateAfter == TheVoksStateMachine::kNeighborhood) {
            EXPECT_EQ(m_voks.GetCallDepth(), 1);
        }
        // Back out of the map for the next case.
        if (m_voks.GetCallDepth() > 0) m_voks.ReturnFromState(1);
        Frame();
        StateMachineFlow::ResetForTest();
    }
}

// The rule under test is that the start house must end up with family 1. If it lives there already
// nothing is touched; otherwise it is moved in, marked as just moved, and its funds go to 0, and a
// family that held the house is put out.
TEST_F(MenuFlowTest, ANewGameMovesFamily1IntoHouse1OnlyWhenAnotherHoldsItOrNoneDoes)
{
    enum Holder { kFamily1, kNobody, kFamily2 };
    for (const Holder holder : {kFamily1, kNobody, kFamily2}) {
        SCOPED_TRACE(int(holder));
        // Each round changes houses and funds, so the neighbourhood is built anew. The family
        // pointers are fetched again after it, as those of the last round belong to the old
        // contents.
        ASSERT_NO_FATAL_FAILURE(ReloadDefault());
        Family* const family1 = Hood().GetFamily(1);
        ASSERT_NE(family1, nullptr);
        ASSERT_EQ(family1->GetHouseNumber(), 1);
        const int32_t funds = family1->GetFunds();
        // Funds of 0 to begin with would make the moved and the unmoved case look alike.
        ASSERT_NE(funds, 0);
        Family* family2 = nullptr;
        // House 0 means no house. For kNobody this leaves house 1 empty; for kFamily2 it makes
        // room before the other family is put there.
        if (holder != kFamily1) family1->SetHouseNumber(0);
        if (holder == kFamily2) {
            family2 = Hood().MakeNewFreePlayFamily(2);
            ASSERT_NE(family2, nullptr);
            family2->SetHouseNumber(1);
        }
        GetGameData()->m_bLoadDefaultNeighborhood = true;
        m_voks.SetNextState(TheVoksStateMachine::kPreGameSetup, 0.0f);
        Frame();
        EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_CREATEAFAMILY));
        EXPECT_EQ(Hood().GetFamilyInHouse(1), family1);
        // For kFamily1 this is false and the funds must equal those read above; for the other two
        // holders it is true and they must be 0.
        const bool moved = holder != kFamily1;
        EXPECT_EQ(family1->GetJustMovedIn(), moved);
        EXPECT_EQ(family1->GetFunds(), moved ? 0 : funds);
        if (family2) {
            EXPECT_EQ(family2->GetHouseNumber(), 0) << "evicted";
        }
        EXPECT_EQ(EVoksApp::GetStartLot(), 1);
        EXPECT_EQ(Hub().m_playerFamilyNumber, 1);
        EXPECT_EQ(UIDB::UIDBGetInt("DOV_lotnumber"), 1);
        // The setup does its work on entry, so the flow goes back to the menu to let the next
        // round enter it again.
        m_voks.SetNextState(TheVoksStateMachine::kMainMenu, 0.0f);
        Frame();
        StateMachineFlow::ResetForTest();
    }
}

// Either of the two person editor switches alone is enough to change the mode from 6 to 0, and the
// dataset name follows the mode: \"createacrew\" for 6, \"createavok\" for 0.
TEST_F(MenuFlowTest, TheCreationScreenIsTheFamilyEditorUnlessAPersonEditorSwitchIsOn)
{
    struct Case {
        bool dovEnable, npcEditing;
        int32_t mode;
        const char* dataset;
    };
    for (const Case c : {Case{false, false, 6, "createacrew"}, Case{true, false, 0, "createavok"},
                         Case{false, true, 0, "createavok"}}) {
        Hub().Cheats.m_dovEnable = c.dovEnable;
        Hub().Cheats.m_dovEnableVokNpcEditing = c.npcEditing;
        // With the flag off no default neighbourhood is loaded, and the setup passes family
        // creation by and asks for the level.
        GetGameData()->m_bLoadDefaultNeighborhood = false;
        m_voks.SetNextState(TheVoksStateMachine::kPreGameSetup, 0.0f);
        Frame();
        EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), c.mode);
        // The longest name expected has 11 characters and its terminator, which fits; the size
        // goes along with the buffer so that the callee knows the limit.
        char name[16];
        CreateAVokBaseState::GetDatasetName(name, sizeof name);
        EXPECT_STREQ(name, c.dataset);
        EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_ENTER_LEVEL)) << "a loaded game goes to the level";
        m_voks.SetNextState(TheVoksStateMachine::kMainMenu, 0.0f);
        Frame();
        StateMachineFlow::ResetForTest();
    }
}

// Runs the way into the person editor twice and compares all that was seen, so a state that keeps
// something over from its first visit shows up in the second.
TEST_F(MenuFlowTest, UnderThePersonEditorSwitchState11BuildsTheEditorInTheBackgroundAndItsMovieReadsTheGenderScreen)
{
    // What a run into the editor shows: the frames until the background
    // routine ends, whether screen 27 is asked for, the movie's two reads.
    struct Run {
        int frames = 0;
        bool ready = false, screen = false;
        std::string exists, choices;
        // The defaulted comparison covers each field, so a field added to Run takes part in the
        // check of the second run without further code.
        bool operator==(const Run&) const = default;
    };
    Hub().Cheats.m_dovEnable = true;
    // The screens the editor asks for are kept by a screen manager.
    UIScreenManager screens;
    // The hub now points at a local object. It must be cleared before the test ends, which the
    // last line does.
    Hub().m_pUIScreenManager = &screens;
    auto run = [&] {
        Run r;
        GetGameData()->m_bLoadDefaultNeighborhood = true;
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PREGAME);
        EXPECT_TRUE(RunUntilState(TheVoksStateMachine::kPreGameCreateAFamily));
        EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
        const auto* const creation =
            static_cast<const CreateAVokBaseState*>(m_voks.FindStateById(TheVoksStateMachine::kPreGameCreateAFamily));
        // Counts the frames as it waits. A count of 0 would mean that the editor was there on
        // arrival, and the check after the first run rules that out.
        for (; r.frames < 50 && creation->IsWaitingForBG(); ++r.frames) Frame();
        DOVTargetMorvo* const editor = GetGameData()->m_pCharacterTarget;
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(GetGameData()->m_pCAFTarget, nullptr);
        r.ready = editor && editor->isTargetReady();
        r.screen = screens.IsScreenManaged(UIScreenID_CAPET_CMU);
        r.exists = G2DMovie::Get("CMU_exists");
        r.choices = G2DMovie::Get("CMU_init_choices");
        // Leaves by setting the next state directly, not through a cancel, and clears the requests
        // so that the second run starts like the first.
        m_voks.SetNextState(TheVoksStateMachine::kMainMenu, 0.0f);
        Frame();
        StateMachineFlow::ResetForTest();
        return r;
    };
    const Run first = run();
    EXPECT_GT(first.frames, 0) << "built by the background routine, waited for";
    EXPECT_TRUE(first.ready);
    EXPECT_TRUE(first.screen);
    EXPECT_EQ(first.exists, "loaded");
    EXPECT_EQ(first.choices, "670") << "the gender screen's kinds";
    EXPECT_TRUE(run() == first) << "a second run alike";
    Hub().Cheats.m_dovEnable = false;
    // The editor goes while the hub still has the screen manager, so a screen it gives up on
    // destruction still finds its keeper.
    delete GetGameData()->m_pCharacterTarget;
    GetGameData()->m_pCharacterTarget = nullptr;
    Hub().m_pUIScreenManager = nullptr;
}

// Follows the quick new game from the menu's \"yes\" to a stored game. It skips family creation,
// so the state itself has to choose the lot and the family and save them, all of which is read
// back at the end.
TEST_F(MenuFlowTest, TheQuickNewGameKeepsFamily1OnTheStartLotAndSavesBeforeState13)
{
    {
        // Only the menu's answer needs the switch, so the object ends with this block; from there
        // on the posted request carries the choice.
        const DeveloperSwitch quick("-quicknewgame");
        ASSERT_NE(GetGameData()->m_pMMUTarget, nullptr);
        GetGameData()->m_pMMUTarget->OnNewGameDialogClose(1);
    }
    ASSERT_TRUE(Pending(StateMachineFlow::GAMESTATE_HUD)) << "the new game's \"yes\" under the switch";
    Frame();
    EXPECT_TRUE(LoadingScreenStateMachine::LoadInProgress());
    EXPECT_EQ(m_loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_dov);
    ASSERT_TRUE(RunUntilState(TheVoksStateMachine::kPelmoModeNewGame));
    EXPECT_EQ(GetGameData()->m_pMMUTarget, nullptr);
    const StateMachineState* const quick = m_voks.FindStateById(TheVoksStateMachine::kPelmoModeNewGame);
    // The stage goes up as frames pass; 20 frames is the limit, and the check below needs it to
    // stand at exactly 10, with the state not yet left.
    for (int i = 0; i < 20 && quick->GetStage() < 10; ++i) Frame();
    EXPECT_EQ(quick->GetStage(), 10) << "past its last stage";
    EXPECT_EQ(m_voks.GetCurStateId(), TheVoksStateMachine::kPelmoModeNewGame) << "13 follows at the next update";
    EXPECT_EQ(m_loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_lot) << "started without asking";
    EXPECT_EQ(EVoksApp::GetStartLot(), 1);
    EXPECT_EQ(Hub().m_TransitionType, Globs::kTTDevMenu);

    const Family* const family1 = Hood().GetFamily(1);
    ASSERT_NE(family1, nullptr);
    EXPECT_EQ(family1->GetHouseNumber(), 1);
    // The demo world has no template person to make people anew from: the
    // family keeps its own.
    EXPECT_GT(family1->CountMembers(), 0);
    EXPECT_EQ(GameData::GetSelectedFamily(), 1);
    EXPECT_EQ(Hub().m_StoryModeMoveIntoHouseNum, 1);
    const Neighbor* const primary = GameData::GetPrimaryNeighbor();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetNeighborPersonData(43), 1) << "the start lot, kept for the lot's start";

    // The image holds the new game as stored: a neighbourhood read back from
    // it has the start neighbour the store chose and family 1 in house 1.
    Neighborhood saved;
    // A second neighbourhood is read from the image, apart from the live one, so the checks below
    // see what was stored and not what is still in memory.
    ASSERT_EQ(saved.Load(&Image()), 0);
    // The live value is first shown to be set; two zeros would be equal as well and prove nothing
    // about the store.
    EXPECT_NE(Hood().GetNeighborhoodVar(4), 0);
    EXPECT_EQ(saved.GetNeighborhoodVar(4), Hood().GetNeighborhoodVar(4));
    const Family* const savedFamily1 = saved.GetFamily(1);
    ASSERT_NE(savedFamily1, nullptr);
    EXPECT_EQ(savedFamily1->GetHouseNumber(), 1);
}

// Both roads that load a default neighbourhood, the quick new game and the normal one, must end in
// the menu when the load fails, with an empty call stack, a finished loading screen and the same
// files on the device.
TEST_F(MenuFlowTest, ADefaultNeighbourhoodThatDoesNotLoadEndsBackInTheMainMenuWithNothingSaved)
{
    // Taken before the first case and compared after the last, so one comparison covers both.
    const std::map<std::string, uintmax_t> before = NandFiles();
    struct Case {
        StateMachineFlow::eGameState request;
        int32_t state;
    };
    for (const Case c : {Case{StateMachineFlow::GAMESTATE_HUD, TheVoksStateMachine::kPelmoModeNewGame},
                         Case{StateMachineFlow::GAMESTATE_PREGAME, TheVoksStateMachine::kPreGame}}) {
        SCOPED_TRACE(int(c.request));
        // Without this the second case could pass on the name that the first one left in the
        // trace.
        m_trace.clear();
        // After the menu, which names the default neighbourhood again.
        EVoksApp::SetNghName("Island02.ngh");
        GetGameData()->m_bLoadDefaultNeighborhood = true;
        StateMachineFlow::SetFlowRequest(c.request);
        ASSERT_TRUE(RunUntilState(c.state));
        EXPECT_EQ(GetGameData()->m_pMMUTarget, nullptr);
        // A short limit is enough, as the failed load sends the flow back without waiting for any
        // choice by the player.
        ASSERT_TRUE(RunUntilState(TheVoksStateMachine::kMainMenu, 50));
        EXPECT_EQ(m_voks.GetCallDepth(), 0);
        EXPECT_NE(GetGameData()->m_pMMUTarget, nullptr) << "the menu starts over";
        EXPECT_NE(m_trace.find("Island02.ngh"), std::string::npos) << m_trace;
        for (int i = 0; i < 200 && LoadingScreenStateMachine::LoadInProgress(); ++i) Frame();
        EXPECT_FALSE(LoadingScreenStateMachine::LoadInProgress()) << "the loading screen was told to finish";
    }
    EXPECT_EQ(NandFiles(), before);
}

// The main menu's "continue" through the real memory-card manager: the
// test plays the manager's movie and the dialog service's, and answers the
// load question; the manager loads the save on the device and posts 34.
TEST_F(MenuFlowTest, TheMainMenusLoadOfASavedFolderEndsIn34AndTheSavedGamesRoad)
{
    QuickdataImageBuilder texts;
    texts.SetImageName("menu-texts");
    texts.SetLanguageCount(1);
    AddUIStringTable(texts, "MemCardStrings", DemoMemCardRows());
    ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(texts));
    // The service is needed for the load question; without it the manager would have nowhere to
    // ask.
    G2DServiceOnHub dialogs;
    const MemoryDevicePort_t port(DEVICE_HDD, SAVENUM_EXCLUSIVE);
    ASSERT_NO_FATAL_FAILURE(ReloadDefault());
    Family* const family1 = Hood().GetFamily(1);
    ASSERT_NE(family1, nullptr);
    // Three different amounts make the source of the funds clear: the default's F, the save's F +
    // 1234, and 7 in memory after saving. Only a real load from the device can bring F + 1234
    // back.
    const int32_t savedFunds = family1->GetFunds() + 1234;
    family1->SetFunds(savedFunds);
    ASSERT_EQ(VoksMemCardWrap::SaveGame(port, false), EMC_SUCCESS);
    family1->SetFunds(7);

    GameData* const gd = GetGameData();
    ASSERT_NE(gd->m_pMMUTarget, nullptr);
    // Continuing asks nothing first, so the request is pending at once; a new game puts its own
    // question before it.
    gd->m_pMMUTarget->SetVariable("MMU_Choice", "0");
    ASSERT_TRUE(Pending(StateMachineFlow::GAMESTATE_MEMORY_TARGET));
    Frame();
    ASSERT_NE(gd->m_pM2MTarget, nullptr);
    // The manager waits for its movie to report that it has loaded, and no real movie runs here to
    // do so.
    G2DMovie::Set("M2M_loaded");
    // Plays the dialog movie's part for one frame: it reports the end of a show or hide when the
    // service is waiting for it, and then runs the normal frame. Without these answers the dialog
    // would stay in its transition.
    const auto dialogFrame = [&] {
        _dt = kMenuFrame;
        if (dialogs->GetDialogState() == eG2DState_ShowTweenStart) G2DMovie::Show();
        if (dialogs->GetDialogState() == eG2DState_HideTweening) G2DMovie::Set("G2D_hide_callback");
        G2DMovie::Frame();
        Frame();
    };
    const BString2 question = EGlobal::GetMemCardString("ngc_yesno_loadgame_confirm_memcard_body");
    // An empty text would match a dialog with an empty body, and the search below would stop at
    // the wrong one.
    ASSERT_FALSE(question.empty());
    bool asked = false;
    for (int i = 0; i < 200 && !asked; ++i) {
        dialogFrame();
        // The text alone is not enough, since a button counts only once the dialog is fully
        // visible; the state alone would also accept some other message of the manager.
        asked = dialogs->GetDialogState() == eG2DState_Visible && dialogs->GetBody1() == question;
    }
    ASSERT_TRUE(asked);
    G2DMovie::Set("G2D_X_BUTTON");
    // The dialog has to close and the load has to run before the manager posts its answer, so the
    // dialog's frames go on until the menu has removed the manager.
    for (int i = 0; i < 400 && gd->m_pM2MTarget; ++i) dialogFrame();
    EXPECT_EQ(gd->m_pM2MTarget, nullptr) << "the main menu took 34";
    // The request just taken stays readable as the current state, while the menu's own follow-up
    // is already the pending one.
    EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED);
    EXPECT_TRUE(Pending(StateMachineFlow::GAMESTATE_PREGAME)) << "the menu goes on to the saved game";
    EXPECT_EQ(Hub().m_TransitionType, Globs::kTTSavedGame);
    EXPECT_EQ(Hub().m_playerFamilyNumber, 1);
    ASSERT_NE(Hood().GetFamily(1), nullptr);
    EXPECT_EQ(Hood().GetFamily(1)->GetFunds(), savedFunds) << "the neighbourhood is the save's";
}

// The main menu's new game, chosen as the movie reports it and answered
// "yes" on the dialog service's movie: the memory-card manager is asked for,
// or under the developer switch the quick new game.
class MainMenuSelectTest : public MenuFlowTest {
protected:
    // Adds the string tables to the menu's fixture. The base is asked for a fatal failure again,
    // since its early return does not stop this function.
    void SetUp() override
    {
        MenuFlowTest::SetUp();
        if (HasFatalFailure()) return;
        QuickdataImageBuilder texts;
        texts.SetImageName("menu-texts");
        texts.SetLanguageCount(1);
        AddNewUIStringsTable(texts, DemoScreenRows());
        AddUIStringTable(texts, "MemCardStrings", DemoMemCardRows());
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(texts));
    }
};

TEST_F(MainMenuSelectTest, TheNewGamesYesAsksForTheManagerOrUnderTheSwitchTheQuickNewGame)
{
    G2DServiceOnHub dialogs;
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick);
        // The pass before ends with its request still pending, which would make the \"asked
        // first\" check fail.
        StateMachineFlow::ResetForTest();
        ASSERT_NE(GetGameData()->m_pMMUTarget, nullptr);
        const MMUTarget& menu = *GetGameData()->m_pMMUTarget;
        // Empty in the first pass. In the second it holds the switch until the end of the loop
        // body, so it is on both when the choice is made and when the \"yes\" is taken.
        std::optional<DeveloperSwitch> option;
        if (quick) option.emplace("-quicknewgame");
        // Goes through the command table, the way a movie's variable reaches the game, and not
        // straight to the menu target.
        SetVariableCommandTable::Instance()->ExecuteCommand("MMU_Choice", "MMU_Choice", "2");
        EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending()) << "asked first";
        ASSERT_EQ(dialogs->GetDialogState(), eG2DState_ShowTweenStart);
        G2DMovie::Show();
        EXPECT_TRUE(dialogs->GetBody1() == EGlobal::GetMemCardString("ngc_newgame_body"));
        EXPECT_EQ(dialogs->GetSelection(), 0) << "on \"no\"";
        // The selection starts at 0, the \"no\", so one step down is needed before the button; the
        // button alone would decline.
        G2DMovie::Set("G2D_DPAD_DOWN");
        G2DMovie::Set("G2D_X_BUTTON");
        // The answer reaches the menu when the dialog closes, so the request is looked for only
        // after this.
        G2DMovie::Close();
        ASSERT_TRUE(StateMachineFlow::IsFlowRequestPending());
        EXPECT_EQ(StateMachineFlow::GetFlowRequest(),
                  quick ? StateMachineFlow::GAMESTATE_HUD : StateMachineFlow::GAMESTATE_MEMORY_TARGET);
        EXPECT_EQ(menu.GetCurrentMainScreenChoice(), MMU_CREATE_NEW_NEIGHBORHOOD);
        EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
    }
}

}  // namespace
