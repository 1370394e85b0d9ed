// Live mode over lot 1 of the demo world, entered as a new game and run in
// lockstep frames of 42 ms: the frame's order and what stops it, game time,
// free will, the intro hold, drawing, the leaving requests, the mode's
// reset and the data every lot shares.
#include "target/game/app/ELiveMode.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundModeManager.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/SavedHoodWorld.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace {

using InteractorModule::InteractorManager;

// Several expected numbers hang on this length: the game clock moves by 2 in each running frame,
// and the story prompt needs 24 draws to pass a second (24 * 0.042 = 1.008). A change here means
// working those out again.
constexpr float kLiveFrame = 0.042f;

// The loading-screen machine started and waiting for a load, as it is in
// live play.
struct IdleLoadingScreen {
    // The zero-length update after Startup lets the machine settle into waiting before a test has
    // a load requested.
    IdleLoadingScreen()
    {
        machine.Startup();
        machine.Update(0.0f);
    }
    ~IdleLoadingScreen()
    {
        // The machine is shut down while its states still exist; only then are they deleted.
        machine.Shutdown();
        machine.DeleteAllStates();
    }
    LoadingScreenStateMachine machine;
};

// Enters lot 1 and makes live mode the current state of a mode machine owned by the fixture, but
// leaves it uninitialised: a test calls SetInitialized(true) when it wants working frames and
// draws. The hub gets its sprite manager, inset and camera director by hand, and a recording tool
// takes the place of a real one. A test then posts a flag or request, runs Frame or Draw, and
// learns which systems ran from the clock, the counters of house, sprites and tool, and the state
// machines.
class ELiveModeTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before a lot is entered in a half-built world.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(EnterNewGameLotOne());

        Hub().SetCurHouse(1);
        Hub().m_pSpriteMan = new ESpriteRenderMan;
        Hub().m_pPiP = new EPictureInPicture;
        Hub().m_pCameraDirector = new CameraDirector;
        GetGameData()->m_player.Reset(0);
        m_sound = std::make_unique<SoundPlayerOn>();

        // Gives live mode somewhere to go: the test that quits to the main menu ends in this
        // state.
        m_modes.AddState(new DummyMode);
        m_modes.AddState(m_live = new ELiveMode);
        m_modes.SetState(ELiveMode::kId);
        // Tests that only draw never go through Frame, so the frame time has to be set here as
        // well.
        _dt = kLiveFrame;
        _dtlim15 = kLiveFrame;
        UseToolForTest(&m_tool);
    }
    void TearDown() override
    {
        // Live mode is deleted while the sound player and the singletons still exist. The statics
        // outlive the fixture and are therefore reset one by one, and the base world goes last.
        m_modes.DeleteAllStates();
        m_sound.reset();
        CameraManager::GetSingleton()->ResetForTest();
        SequenceManager::ResetForTest();
        InteractorManager::ResetForTest();
        cXObject::ResetStaticsForTest();
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::SetFindBestAction(nullptr);
        Autonomy::ResetForTest();
        m_display.reset();
        SavedHoodWorld::TearDown();
    }

    static cSimulator& Sim() { return *GetSimulator(); }
    // The display, which the inset shows only beside.
    std::optional<LiveDisplay> m_display;
    // Game time in seconds. Since a running frame adds 2, an unchanged value means that no tick
    // took place.
    static int32_t Clock() { return Sim().GetCurrentGameTime().GetSecondsSinceEpoch(); }
    static EHouse& DrawnHouse() { return *EGlobal::GetHouse(); }

    // A live frame as the engine gives it: the frame time set anew.
    void Frame()
    {
        _dt = kLiveFrame;
        m_live->Update();
    }

    std::unique_ptr<SoundPlayerOn> m_sound;
    EGameStateMan m_modes;
    ELiveMode* m_live = nullptr;
    RecordingTool<> m_tool;
};

TEST_F(ELiveModeTest, EnteringTheModeMakesItTheGameDatasLiveModeAndItsDestructionForgetsIt)
{
    EXPECT_EQ(GetGameData()->m_pLiveMode, m_live);
    EXPECT_EQ(m_modes.GetCurState(), m_live);
    // Entering the mode does not mark it initialised; that is a separate flag, set on its own.
    EXPECT_FALSE(m_live->IsInitialized());
    m_modes.DeleteAllStates();
    EXPECT_EQ(GetGameData()->m_pLiveMode, nullptr);
}

TEST_F(ELiveModeTest, EachReadyFrameAtMediumSpeedRunsOneTickAndTheSystemsThatFollowIt)
{
    m_live->SetInitialized(true);
    EVoksCam* const camera = GameData::GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    RecordingTool<>* const tools = &m_tool;
    // An inset with a minute to show counts each frame's time.
    cXPerson watched(nullptr, nullptr);
    m_display.emplace();
    // The duration is given in milliseconds, 60000 for the minute, whereas GetTime below counts in
    // seconds.
    Hub().m_pPiP->DoPictureInPicture(true, &watched, false, 60000, 1, 0, false, false, nullptr, false);
    for (int32_t frame = 1; frame <= 3; ++frame) {
        const int32_t clock = Clock();
        // Marker values that a working frame replaces. An angle still at 1234 or a game time still
        // at -1 afterwards would mean that the step which writes it was not reached.
        Hub().m_vCameraRotDegrees = 1234.0f;
        _gamedt = -1.0f;
        Frame();
        EXPECT_EQ(Clock(), clock + 2) << "frame " << frame;
        EXPECT_FLOAT_EQ(_gamedt, Sim().GetSpeedMultiplier() * kLiveFrame) << "frame " << frame;
        EXPECT_GT(_gamedt, 0.0f);
        EXPECT_EQ(DrawnHouse().CountUpdates(), frame);
        EXPECT_EQ(Hub().m_pSpriteMan->m_Frames, frame);
        EXPECT_FLOAT_EQ(Hub().m_pPiP->GetTime(), float(frame) * kLiveFrame);
        EXPECT_EQ(tools->m_Updates, frame);
        EXPECT_FLOAT_EQ(tools->m_LastUpdateDt, kLiveFrame);
        EXPECT_EQ(CameraManager::GetSingleton()->GetCamera(), camera);
        EXPECT_EQ(Hub().m_vCameraRotDegrees, camera->GetRotAng()) << "the camera manager updated the camera";
        EXPECT_FLOAT_EQ(_dt, kLiveFrame) << "the simulator's frame time is put back";
    }
    EXPECT_TRUE(GetGameData()->m_bInGamePlay);
    EXPECT_EQ(Hub().GetCam(), camera);
    EXPECT_EQ(Hub()._pCurCameraDirector, Hub().m_pCameraDirector);
}

TEST_F(ELiveModeTest, WhileSettingUpOrPausedGameTimeStandsAndSettingUpHoldsTheToolsAndCamera)
{
    struct Case {
        const char* what;
        bool settingUp;
        bool paused;
        bool toolsRun;
        float toolsTime;
    };
    // A pause stops the clock but not the tools, which still get their update with a time of 0.
    // Setting up keeps them from being called at all, and it decides when both apply.
    const Case cases[] = {
        {"setting up", true, false, false, 0.0f},
        {"paused", false, true, true, 0.0f},
        {"setting up and paused", true, true, false, 0.0f},
    };
    m_live->SetInitialized(true);
    RecordingTool<>* const tools = &m_tool;
    for (const Case& c : cases) {
        m_live->m_bSettingUp = c.settingUp;
        if (c.paused) Sim().Pause();
        tools->m_Updates = 0;
        tools->m_LastUpdateDt = -1.0f;
        Hub().m_vCameraRotDegrees = 1234.0f;
        // The house's counter runs on from case to case, so each frame is measured against the
        // count just before it.
        const int32_t houseUpdates = DrawnHouse().CountUpdates();
        _gamedt = -1.0f;
        Frame();
        EXPECT_EQ(_gamedt, 0.0f) << c.what;
        EXPECT_EQ(DrawnHouse().CountUpdates(), houseUpdates + 1) << c.what << ": the house still updates";
        EXPECT_EQ(tools->m_Updates, c.toolsRun ? 1 : 0) << c.what;
        if (c.toolsRun) {
            EXPECT_EQ(tools->m_LastUpdateDt, c.toolsTime) << c.what;
        }
        EXPECT_EQ(Hub().m_vCameraRotDegrees == 1234.0f, !c.toolsRun) << c.what << ": the camera manager";
        // Undoes the pause, so that the next case starts from a running simulator.
        if (c.paused) Sim().Resume();
    }
}

TEST_F(ELiveModeTest, AQuitToTheMainMenuPostedDuringTheFrameStopsItAfterTheSpriteUpdate)
{
    m_live->SetInitialized(true);
    // The hook fires inside the sprite update, in the middle of the frame: what comes before it
    // has already run, and what comes after it must not.
    Hub().m_pSpriteMan->m_pOnUpdateForTest = [] { GetGameData()->m_bMUQuitBackToMainMenu = true; };
    cXPerson watched(nullptr, nullptr);
    m_display.emplace();
    Hub().m_pPiP->DoPictureInPicture(true, &watched, false, 60000, 1, 0, false, false, nullptr, false);
    const int32_t clock = Clock();
    _gamedt = -1.0f;
    Frame();
    EXPECT_EQ(Clock(), clock + 2) << "the tick before the sprites ran";
    EXPECT_EQ(Hub().m_pSpriteMan->m_Frames, 1);
    // Still the marker set before the frame. The stop comes before game time is worked out,
    // whereas a pause or setting up would have written 0.
    EXPECT_EQ(_gamedt, -1.0f) << "no game time";
    EXPECT_EQ(DrawnHouse().CountUpdates(), 0) << "no house update";
    EXPECT_EQ(Hub().m_pPiP->GetTime(), 0.0f) << "no sequences or inset view";
    EXPECT_EQ(m_tool.m_Updates, 0) << "no tools";
}

TEST_F(ELiveModeTest, AQuitToTheMainMenuPostedBeforeTheFrameRunsNothingAndStartsTheLoadingScreen)
{
    IdleLoadingScreen idle;
    LoadingScreenStateMachine& loading = idle.machine;
    // A load already under way would spoil the checks below, which take the request as made by
    // this frame.
    ASSERT_FALSE(LoadingScreenStateMachine::LoadInProgress());
    m_live->SetInitialized(true);
    GetGameData()->m_bMUQuitBackToMainMenu = true;
    const int32_t clock = Clock();
    Frame();
    EXPECT_EQ(Clock(), clock);
    EXPECT_EQ(Hub().m_pSpriteMan->m_Frames, 0);
    EXPECT_TRUE(loading.IsReadyToLoad());
    EXPECT_EQ(loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_main);
    EXPECT_TRUE(m_live->m_bGoingToNeighborhoodMode);
    EXPECT_TRUE(GetGameData()->m_bMUQuitBackToMainMenu) << "kept until the loading screen has faded in";
}

TEST_F(ELiveModeTest, AStoryStartsFirstReadyFrameOnlyResumesTheSimulator)
{
    m_live->SetInitialized(true);
    m_live->m_bStoryModeIntroScreenUp = true;
    // Paused as behind the story's intro screen, so that the frame has something to resume.
    Sim().Pause();
    const int32_t clock = Clock();
    // The first frame is spent on lifting the pause and lowering the intro flag; clock and house
    // stand still. The one after it is an ordinary frame and adds its 2.
    Frame();
    EXPECT_FALSE(Sim().IsPausedAtAll());
    EXPECT_FALSE(m_live->m_bStoryModeIntroScreenUp);
    EXPECT_EQ(Clock(), clock) << "no tick";
    EXPECT_EQ(DrawnHouse().CountUpdates(), 0);
    Frame();
    EXPECT_EQ(Clock(), clock + 2);
}

TEST_F(ELiveModeTest, GlobalThirtyNineDecidesFreeWillOrLeavesItToTheOptions)
{
    struct Case {
        int16_t global;
        bool optionFreeWill;
        bool optionClassic;
        bool freeWill;
        bool classic;
    };
    // -1 leaves both settings to the options. Other values override them: above zero (1, 3) both
    // are on, at zero or below (0, -7) both are off.
    const Case cases[] = {
        {-1, true, false, true, false}, {-1, false, true, false, true}, {3, false, false, true, true},
        {1, false, false, true, true},  {0, true, true, false, false},   {-7, true, true, false, false},
    };
    m_live->SetInitialized(true);
    for (const Case& c : cases) {
        Options().m_bFreeWill = c.optionFreeWill;
        Options().m_bFreeWillClassic = c.optionClassic;
        // Both start as the opposite of what is expected, so a frame that wrote nothing would
        // fail.
        cXObject::SetFreeWill(!c.freeWill);
        cXObject::SetFreeWillClassic(!c.classic);
        Sim().SetGlobal(ELiveMode::kFreeWillGlobal, c.global);
        Frame();
        EXPECT_EQ(cXObject::GetFreeWill(), c.freeWill) << "global " << c.global;
        EXPECT_EQ(cXObject::sFreeWillClassic, c.classic) << "global " << c.global;
    }
}

TEST_F(ELiveModeTest, TheIntroHoldEndsAtOnceExceptAfterAPortalOrMapTransition)
{
    struct Case {
        Globs::TransitionType type;
        bool skipIntro;
        bool held;
    };
    // The two map rows differ only in the skip setting, which ends the hold even for an arrival
    // that would otherwise be held.
    const Case cases[] = {
        {Globs::kTTNewGame, false, false},   {Globs::kTTSavedGame, false, false}, {Globs::kTTViaPortal, false, true},
        {Globs::kTTViaMap, false, true},     {Globs::kTTViaMap, true, false},
    };
    LoadingScreenStateMachine loading;
    m_live->SetInitialized(true);
    CameraDirector* const director = Hub().m_pCameraDirector;
    for (const Case& c : cases) {
        EGlobal::SetTransitionType(c.type);
        Hub().Cheats.m_configSkipLotIntro = c.skipIntro;
        EGlobal::SetUIDrawEnable(false);
        loading.StartLoad(CLoadingScreen::eLoadingScreenMode_to_lot, nullptr);
        // Enabled, and with drawing allowed, so that the lock, the disabling and the halt in
        // drawing can be seen to come from TriggerIntroCamera.
        director->Enable();
        // A hold that ends sets this to 0. One that goes on leaves it at 10 and does not count it
        // down while the family is out of sight.
        m_live->m_waitTimer = 10.0f;
        m_live->SetDontDraw(false);
        m_live->TriggerIntroCamera(director);
        EXPECT_TRUE(director->IsLockedState());
        EXPECT_FALSE(director->IsEnabled());
        ASSERT_TRUE(m_live->m_bDontDraw);
        // The family is not in sight: no drawable for the selected person.
        Frame();
        EXPECT_EQ(m_live->IsRunningIntroCamera(), c.held) << "transition " << c.type;
        EXPECT_EQ(m_live->m_bDontDraw, c.held) << "transition " << c.type;
        EXPECT_EQ(loading.IsLoadComplete(), !c.held) << "transition " << c.type;
        EXPECT_EQ(EGlobal::IsUIDrawEnabled(), !c.held) << "transition " << c.type;
        EXPECT_EQ(m_live->m_waitTimer, c.held ? 10.0f : 0.0f) << "the hold waits for the family";
        // A held case leaves the intro running, so the state is put back before the next one.
        m_live->m_introCameraState = ELiveMode::INTROCAMERA_NONE;
    }
}

TEST_F(ELiveModeTest, DrawIsSilentUntilInitialisedWhateverTheDontDrawFlagSays)
{
    // An inset on an object the lot does not hold forgets it when drawn.
    cXPerson stray(nullptr, nullptr);
    m_display.emplace();
    Hub().m_pPiP->DoPictureInPicture(true, &stray, false, 0, 1, 0, false, false, nullptr, false);
    // Drawing is allowed here, so only the missing initialisation can be what keeps the house
    // undrawn.
    m_live->SetDontDraw(false);
    m_live->Draw(nullptr);
    EXPECT_EQ(DrawnHouse().CountDraws(), 0);
    EXPECT_EQ(Hub().m_pSpriteMan->m_OrderTableDraws, 0);

    m_live->SetInitialized(true);
    m_live->SetDontDraw(true);
    m_live->Draw(nullptr);
    EXPECT_EQ(DrawnHouse().CountDraws(), 0);
    EXPECT_EQ(Hub().m_pPiP->GetObject(), &stray) << "the inset was not drawn";

    // With both conditions met, one call draws house, sprites and inset, and each count goes from
    // 0 to 1.
    m_live->SetDontDraw(false);
    m_live->Draw(nullptr);
    EXPECT_EQ(DrawnHouse().CountDraws(), 1);
    EXPECT_EQ(Hub().m_pSpriteMan->m_OrderTableDraws, 1);
    EXPECT_EQ(Hub().m_pPiP->GetObject(), nullptr) << "the inset was drawn";
    EXPECT_EQ(Hub().GetCam(), GameData::GetPlayerCamera());

    m_live->m_bSettingUp = true;
    m_live->Draw(nullptr);
    EXPECT_EQ(DrawnHouse().CountDraws(), 1) << "no camera while a lot is assembled";
}

TEST_F(ELiveModeTest, TheStoryPromptTogglesOnTheFirstDrawPastEachSecond)
{
    m_live->SetInitialized(true);
    m_live->SetDontDraw(false);
    m_live->m_bStoryModeIntroScreenUp = true;
    // 23 frames of 42 ms are 0.966 s, the 24th passes the second.
    for (const bool shown : {true, false, true}) {
        for (int32_t frame = 1; frame <= 23; ++frame) {
            m_live->Draw(nullptr);
            ASSERT_EQ(m_live->IsStoryPromptShown(), shown) << "frame " << frame;
        }
        m_live->Draw(nullptr);
        EXPECT_EQ(m_live->IsStoryPromptShown(), !shown);
    }
    // Three rounds of 24 draws make 72, so no frame left the house out, whether the prompt was
    // shown or hidden.
    EXPECT_EQ(DrawnHouse().CountDraws(), 72) << "the lot is drawn under the prompt";
}

TEST_F(ELiveModeTest, TheLotStartAndTheHouseChangeAreCallsOfTheGameFlowMachine)
{
    StateMachineManager::Startup();
    // Bare states under the ids that live mode calls take the place of the real flow, so a call
    // shows as the current state id. State 0 is the caller they return to.
    StateMachine flow(0, TheVoksStateMachine::kMachineId);
    for (const int32_t id : {0, ELiveMode::kLiveModeInitState, ELiveMode::kChangeHouseState})
        flow.AddState(new StateMachineState(id));
    StateMachineManager::GetManager()->AddMachine(&flow);
    flow.SetState(flow.FindStateById(0));

    // The mode is not initialised yet, so this frame only asks for the lot start. The flow machine
    // takes the request up in its own Update.
    Frame();
    flow.Update(kLiveFrame);
    EXPECT_EQ(flow.GetCurStateId(), ELiveMode::kLiveModeInitState);
    EXPECT_EQ(Hub().m_pSpriteMan->m_Frames, 0) << "nothing runs before the lot start";

    // Ends the called state as a finished lot start would, so that the next call again begins from
    // state 0.
    flow.ReturnFromState(0);
    flow.Update(kLiveFrame);
    ASSERT_EQ(flow.GetCurStateId(), 0);
    m_live->SetInitialized(true);
    // This flag turns leaving into a change of house. Without it the same request quits to the
    // main menu, as LeavingWithoutAStoryTransferQuitsToTheMainMenu shows.
    Hub().m_bStoryModeTransferHouses = true;
    m_live->SetGoingToNeighborhoodMode(true);
    Frame();
    flow.Update(kLiveFrame);
    EXPECT_EQ(flow.GetCurStateId(), ELiveMode::kChangeHouseState);

    // The machine is a local that the manager only points to, so it is withdrawn before the
    // manager shuts down. Its states were made with new and are deleted last.
    StateMachineManager::GetManager()->RemoveAllMachines();
    StateMachineManager::Shutdown();
    flow.DeleteAllStates();
}

TEST_F(ELiveModeTest, LeavingWithoutAStoryTransferQuitsToTheMainMenu)
{
    m_live->SetInitialized(true);
    // The lot must hold objects to begin with, or the count of 0 after leaving would prove
    // nothing.
    ASSERT_GT(GetObjectModule()->GetNumObjects(), 0);
    // A sound of no object, waiting to load: only silencing all drops it.
    GetSoundPlayer()->PlayBySource(0x1234u, 0, 0, false);
    m_live->SetGoingToNeighborhoodMode(true);
    Frame();
    EXPECT_FALSE(GetGameData()->m_bInGamePlay);
    EXPECT_TRUE(GetGameData()->m_bQuitGamePlay);
    EXPECT_EQ(m_modes.GetCurState()->GetState(), DummyMode::kId);
    EXPECT_EQ(GetObjectModule()->GetNumObjects(), 0);
    EXPECT_EQ(Sim().GetMode(), cSimulator::kNotRunning);
    EXPECT_TRUE(Sim().IsPausedAtAll());
    EXPECT_FALSE(m_live->m_bGoingToNeighborhoodMode);
    EXPECT_TRUE(GetSoundPlayer()->Queue().empty()) << "everything silenced";
}

TEST_F(ELiveModeTest, ANeighbourhoodRequestSavesTheLotAndStartsTheLoadingScreenToALot)
{
    IdleLoadingScreen idle;
    LoadingScreenStateMachine& loading = idle.machine;
    m_live->SetInitialized(true);
    // A number other than the current house, so that the 1 found afterwards must have been written
    // by the frame.
    Hub().m_NeighborhoodHouseNum = 9;
    Hub().m_bGotoNeighborhoodMode = true;
    Frame();
    EXPECT_EQ(Hub().m_NeighborhoodHouseNum, 1);
    EXPECT_FALSE(Hub().m_bGotoNeighborhoodMode);
    EXPECT_TRUE(m_live->m_bGoingToNeighborhoodMode);
    EXPECT_TRUE(loading.IsReadyToLoad());
    EXPECT_EQ(loading.GetMode(), CLoadingScreen::eLoadingScreenMode_to_lot);

    Hub().m_bGotoTransportMode = true;
    // The first request left this flag raised. It is lowered so that the transport request meets a
    // mode that is not already leaving.
    m_live->SetGoingToNeighborhoodMode(false);
    Frame();
    EXPECT_FALSE(Hub().m_bGotoTransportMode);
    EXPECT_EQ(Sim().GetMode(), cSimulator::kNotRunning);
    EXPECT_TRUE(Sim().IsPausedAtAll());
}

TEST_F(ELiveModeTest, LeavingTheModeFadesTheSoundAndTakesTheLotDown)
{
    m_live->SetInitialized(true);
    m_live->SetDontDraw(false);
    // Shared data, halomarks and interactors are set up first, so that the null pointers and the
    // zero capacity found later show a teardown and not something that was never there.
    ELiveMode::LoadLevelGlobalData();
    Halomark::StartupAll();
    InteractorModule::InitializeInteractorModule();
    Frame();
    ASSERT_NE(Hub().GetCam(), nullptr);

    // Leaves the current mode without deleting it, which is why m_live can still be read in the
    // last checks.
    m_modes.KillState();
    // The load mode ends the music fade at once; the effects fade runs on.
    const cSoundModeManager* const modes = cSoundModeManager::GetInstance();
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->m_fadeMusicDelta, ELiveMode::kSoundFadeTime);
    EXPECT_TRUE(modes->m_fadeOutSFX);
    EXPECT_EQ(modes->m_fadeSFXDelta, int(ELiveMode::kSoundFadeTime));
    EXPECT_EQ(GetSoundPlayer()->GetGameMode(), ELiveMode::kLeavingSoundMode);
    EXPECT_EQ(EIFloor::m_sCeilingShader, nullptr);
    EXPECT_EQ(SAnimator2::WallPartArray().capacity(), 0u);
    EXPECT_EQ(Halomark::GetHalomark(), nullptr);
    EXPECT_FALSE(InteractorManager::GetSingleton()->IsInitialized());
    EXPECT_EQ(Hub().GetCam(), nullptr);
    EXPECT_TRUE(GetWeatherManager()->IsSuspended());
    EXPECT_EQ(EGlobal::GetHouse(), nullptr);
    EXPECT_FALSE(m_live->IsInitialized());
    EXPECT_TRUE(m_live->m_bDontDraw);
}

// Needs no lot: it fills the shader manager with bare shaders under the ids that live mode asks
// for and follows their reference counts. A load must take one reference to each however often it
// is called, and an unload must give back that one and no more.
class LevelGlobalDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        _shaderman.Init("shaders");
        for (const uint32_t id : ELiveMode::kLevelShaderIDs) {
            auto* const shader = new ERShader;
            ASSERT_TRUE(_shaderman.AddResource(shader, id));
            // Kept in the order of the id list, so an index into Refs names the same shader before
            // and after a load.
            m_shaders.push_back(shader);
        }
        // Left out of m_shaders: the ceiling shader is followed through the static pointer in
        // EIFloor and not by its count.
        ASSERT_TRUE(_shaderman.AddResource(new ERShader, EIFloor::kCeilingShaderID));
    }
    void TearDown() override
    {
        // Runs while the shader manager still holds the shaders, and also clears up after a test
        // that stopped half way. After a completed test it is one more unload, which changes
        // nothing.
        ELiveMode::UnloadLevelGlobalData();
        _shaderman.Shutdown();
    }
    std::vector<int16_t> Refs() const
    {
        std::vector<int16_t> refs;
        for (const ERShader* shader : m_shaders) refs.push_back(shader->GetNumRefs());
        return refs;
    }

    std::vector<ERShader*> m_shaders;
};

TEST_F(LevelGlobalDataTest, TheSharedDataIsHeldOnceAndAnUnloadGivesBackOnlyWhatWasTaken)
{
    const std::vector<int16_t> before = Refs();
    // Cleared first, so that the 1 below can only come from the loading.
    gbGarbageCollectThisFrame = 0;
    ELiveMode::LoadLevelGlobalData();
    // The second call must find the data already held: the counts below are up by one, not by two.
    ELiveMode::LoadLevelGlobalData();
    EXPECT_EQ(gbGarbageCollectThisFrame, 1) << "the movie runtime collects";
    EXPECT_NE(EIFloor::m_sCeilingShader, nullptr);
    // At least 192, as a container may reserve more than it is asked for. After the unload the
    // capacity itself must be 0, so the memory is given back and not merely emptied.
    EXPECT_GE(SAnimator2::WallPartArray().capacity(), 192u);
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(Refs()[i], before[i] + 1) << "shader " << i;

    ELiveMode::UnloadLevelGlobalData();
    EXPECT_EQ(Refs(), before);
    EXPECT_EQ(EIFloor::m_sCeilingShader, nullptr);
    EXPECT_EQ(SAnimator2::WallPartArray().capacity(), 0u);
    // The loading screen holds two of them: a second unload must not take
    // its references.
    ELiveMode::UnloadLevelGlobalData();
    EXPECT_EQ(Refs(), before);
}

}  // namespace
