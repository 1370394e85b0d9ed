// The lot start (state 18) and the house change (state 19) in the game flow
// over the demo world's save image, lockstep: the game-flow, memory-unit and
// loading-screen machines every 42 ms, the background routines on the
// engine's background thread behind the test on the stepped clock. A state
// of the test's own stands in for live play's frame: it calls state 18 while
// live mode is not initialised and state 19 when the test asks for a move.
#include "target/game/statemachine/LiveModeChangeHouse.h"
#include "target/game/statemachine/LiveModeInitState.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Background.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/menu/Autonomy.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/MUStateMachine.h"
#include "target/game/statemachine/VoksStateMachine.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/MOTTarget.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/target/game/SavedHoodWorld.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// What live play's frame asks of the flow, and what came back.
struct LivePlayHostCalls {
    // A request for one move: the test sets it and the host state clears it as it makes the call.
    bool changeHouse = false;
    // One value for each call that came back, in order. The tests use its size to tell how far the
    // flow has got.
    std::vector<int32_t> returns;
};

namespace {

// In seconds; the same step goes to _dt, the test's clock and the machines.
constexpr float kLiveFrame = 0.042f;
// Not a state of the game flow: the test's stand-in for live play's frame.
constexpr int32_t kLivePlayHostId = 1013;

// Calls a state of the flow and picks up its value at its own next update, which comes only once
// the called state has returned. It therefore takes one further frame before a result shows in the
// calls record.
class LivePlayHostState final : public StateMachineState {
public:
    explicit LivePlayHostState(LivePlayHostCalls& calls) : StateMachineState(kLivePlayHostId), m_calls(calls) {}
    void Update(float) override
    {
        // The value is collected before anything else is decided, so a state that ends through a
        // quit still has its result recorded. Resetting it keeps the next call from finding an old
        // one.
        if (m_bCalled) {
            m_calls.returns.push_back(OwnerGetReturnVal());
            OwnerResetReturnVal();
            m_bCalled = false;
        }
        const GameData* const gd = GetGameData();
        // After a quit nothing more is called. Without this stop, a lot start that was quit would
        // begin again, as live mode is still not initialised.
        if (gd->m_bMUQuitBackToMainMenu) return;
        if (!gd->m_pLiveMode->IsInitialized()) {
            OwnerCallState(TheVoksStateMachine::kLiveModeInit);
            m_bCalled = true;
        } else if (m_calls.changeHouse) {
            // Cleared before the call, so that one request makes one move and not another when the
            // flow comes back here.
            m_calls.changeHouse = false;
            OwnerCallState(TheVoksStateMachine::kChangeHouse);
            m_bCalled = true;
        }
    }

private:
    // A reference, so the record has to outlive this state; the fixture declares it before the
    // machine that holds the state.
    LivePlayHostCalls& m_calls;
    bool m_bCalled = false;
};

// What one frame left behind.
struct LiveFrame {
    // Stages are taken before and after the machines run, as one frame can pass several. The time
    // slept is what the OS clock moved during the frame; the clock is stepped, so the tests can
    // compare it exactly.
    int32_t flowState;
    int32_t stageBefore;
    int32_t stage;
    bool flowPaused;
    OSTime slept;
};

}  // namespace

// Runs the real machines by hand, frame by frame, with a host state in live play's place. Live
// mode, the application object and the three machines are members that global pointers or the
// manager refer to, so TearDown detaches them before they are destroyed.
class LiveModeStartTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        m_sound = std::make_unique<SoundPlayerOn>();
        // The background, the memory-unit machine and the flow requests keep static state, which
        // an earlier test in the same process may have left behind.
        BackgroundImpl::ResetForTest();
        ASSERT_TRUE(_pBackground->Init());
        MUStateMachine::ResetForTest();
        StateMachineFlow::ResetForTest();
        _pApp = &m_app;
        GameData* const gd = GetGameData();
        // Live mode belongs to the fixture; the global data only borrows it until TearDown clears
        // the pointer.
        gd->m_pLiveMode = &m_live;
        // A new game's first lot, as the pre-game states leave it.
        Hub().m_TransitionType = Globs::kTTNewGame;
        GameData::SetSelectedFamily(1);
        gd->PlayerEnterHouse();
        StateMachineManager::Startup();
        StateMachineManager* const machines = StateMachineManager::GetManager();
        machines->AddMachine(&m_voks);
        machines->AddMachine(&m_mu);
        machines->AddMachine(&m_loading);
        m_voks.AddState(new LivePlayHostState(m_calls));
        // The flow starts in the host state, whose first update finds live mode not initialised
        // and calls the lot start. No test has to ask for it.
        m_voks.SetNextState(kLivePlayHostId, 0.0f);
        LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
        // The people's choices, as the hub's start-up installs them.
        Autonomy::Install();
        cXPerson::SetInteractionTest(&ObjTestZad::TestForImmediateAction);
    }
    void TearDown() override
    {
        // The manager lets go of the machines before they are shut down one by one, and the
        // background stops after the states that post work to it.
        StateMachineManager::Shutdown();
        m_voks.Shutdown();
        m_mu.Shutdown();
        m_loading.Shutdown();
        if (_pBackground) _pBackground->Shutdown();
        // This has to follow the background's shutdown, as its thread would otherwise still be
        // alive and be reported here.
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        BackgroundImpl::ResetForTest();
        InteractorModule::ShutdownInteractorModule();
        GameData* const gd = GetGameData();
        // The lot start makes the display and leaves it in the global data, so the fixture deletes
        // it. In tests that quit before it was made the pointer is null and the delete does
        // nothing.
        delete gd->m_pHUDTarget;
        gd->m_pHUDTarget = nullptr;
        gd->m_pLiveMode = nullptr;
        MUStateMachine::ResetForTest();
        StateMachineFlow::ResetForTest();
        // These hooks are static and would carry over into tests that expect none.
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::SetFindBestAction(nullptr);
        Autonomy::ResetForTest();
        m_sound.reset();
        SavedHoodWorld::TearDown();
    }

    // Time is moved forward before the machines update, so all of them see the new frame's time.
    // The state and stage are read afterwards and show where the frame ended, not each stage it
    // passed.
    LiveFrame Frame()
    {
        LiveFrame f{};
        f.stageBefore = CurrentStage();
        const OSTime start = OSGetTime();
        _dt = kLiveFrame;
        m_clock.m_now += kLiveFrame;
        m_movies.Frame();
        StateMachineManager::UpdateMachines(kLiveFrame);
        f.slept = OSGetTime() - start;
        f.flowState = m_voks.GetCurStateId();
        f.stage = CurrentStage();
        f.flowPaused = m_voks.IsPausedUpdate();
        return f;
    }
    // The stage of the lot start or of the house change's load; -1 outside.
    int32_t CurrentStage() const
    {
        // The lot start keeps its stage itself. The house change is a machine inside a state, so
        // its stage has to be fetched from its inner state, and only while that is the house load;
        // its other states read as -1.
        const StateMachineState* const s = m_voks.GetStatus().GetCurState();
        if (!s) return -1;
        if (s->GetStateId() == TheVoksStateMachine::kLiveModeInit) return s->GetStage();
        const auto* const change = dynamic_cast<const LiveModeChangeHouseStateMachine*>(s);
        const StateMachineState* const inner = change ? change->GetStatus().GetCurState() : nullptr;
        return inner && inner->GetStateId() == LiveModeChangeHouseStateMachine::kLoadHouse ? inner->GetStage() : -1;
    }
    int32_t ChangeHouseState() const
    {
        // The cast gives null for a state that is not the house change, and also when there is no
        // current state, so both read as -1.
        const auto* const change =
            dynamic_cast<const LiveModeChangeHouseStateMachine*>(m_voks.GetStatus().GetCurState());
        return change ? change->GetCurStateId() : -1;
    }
    // Frames until the flow has returned `count` values (at most limit).
    std::vector<LiveFrame> RunUntilReturns(size_t count, int limit = 400)
    {
        // The count is the total since set-up, not a number of further returns: after the lot
        // start, a test waits for 2 to see a move end. The limit stops a stuck flow, so the caller
        // must check the returns afterwards.
        std::vector<LiveFrame> frames;
        while (m_calls.returns.size() < count && int(frames.size()) < limit) frames.push_back(Frame());
        // Empty if the count had already been reached.
        return frames;
    }
    // The quit to the main menu posted once the running stage sequence
    // stands at `stage`; frames until the flow has its value back. No later
    // stage runs: the house the background made is never set up.
    void QuitAtStage(int32_t stage)
    {
        RunUntilStage(stage);
        ASSERT_EQ(CurrentStage(), stage);
        // Taken relative to the returns so far, so the helper serves the first call and a later
        // one alike.
        const size_t returned = m_calls.returns.size();
        GetGameData()->m_bMUQuitBackToMainMenu = true;
        const std::vector<LiveFrame> frames = RunUntilReturns(returned + 1, 10);
        // The first frame leaves the running state, the second lets the host state collect the
        // value. A limit of ten leaves room to see a slower exit fail here.
        ASSERT_EQ(frames.size(), 2u) << "out in the frame of the quit, back in the caller the next";
        EXPECT_EQ(frames.front().slept, OSMillisecondsToTicks(16)) << "one wait for the background";
        ASSERT_NE(Hub()._pCurHouse, nullptr);
        // The background did make the house, but the stage that would set it up was never reached.
        EXPECT_EQ(Hub()._pCurHouse->CountInits(), 0);
    }
    // Frames until the running stage sequence stands at `stage`.
    std::vector<LiveFrame> RunUntilStage(int32_t stage, int limit = 400)
    {
        // This stops only at a stage where some frame ends. Stages 19 to 21 run in one frame, so
        // waiting for 20 would use up the whole limit; callers therefore check the stage where it
        // matters.
        std::vector<LiveFrame> frames;
        while (CurrentStage() != stage && int(frames.size()) < limit) frames.push_back(Frame());
        return frames;
    }

    OSTestWorld m_world{24};
    IrisLogoMovies m_movies;
    std::unique_ptr<SoundPlayerOn> m_sound;
    EApp m_app;
    ELiveMode m_live;
    // Declared before the flow machine, so it is destroyed after the state that holds a reference
    // to it.
    LivePlayHostCalls m_calls;
    TheVoksStateMachine m_voks;
    MUStateMachine m_mu;
    LoadingScreenStateMachine m_loading;
};

TEST_F(LiveModeStartTest, TheLotStartBuildsLotOneAndReturnsZeroWithLiveModeInitialised)
{
    const std::vector<LiveFrame> frames = RunUntilReturns(1);
    // The host state calls the lot start again for as long as live mode is not initialised, so a
    // single value also shows that the first call was enough.
    ASSERT_EQ(m_calls.returns, std::vector<int32_t>{0});
    EXPECT_TRUE(m_live.IsInitialized());
    EXPECT_FALSE(m_live.m_bSettingUp);
    ASSERT_NE(Hub()._pCurHouse, nullptr);
    EXPECT_EQ(Hub()._pCurHouse->GetLotNum(), 1);
    EXPECT_EQ(Hood().GetHouseNumber(), 1);
    EXPECT_GT(GetObjectModule()->GetNumPeople(), 0);
    EXPECT_TRUE(InteractorModule::InteractorManager::GetSingleton()->IsInitialized());
    EXPECT_NE(GetGameData()->m_pHUDTarget, nullptr);
    EXPECT_TRUE(GetGameData()->m_bUpdateWalls);
    EXPECT_NE(Halomark::GetHalomark(), nullptr);
    EXPECT_TRUE(g_pBoxX->m_bSoundEnabled);
    // A story start leaves the simulator paused for live play's first frame.
    EXPECT_TRUE(m_live.m_bStoryModeIntroScreenUp);
    // The pause comes late in the start: at stage 19 the simulator is still running, as the stage
    // seventeen test finds.
    EXPECT_TRUE(GetSimulator()->IsPaused());
    EXPECT_EQ(m_live.GetIntroCameraState(), ELiveMode::INTROCAMERA_TRIGGERED);
    EXPECT_FALSE(m_loading.IsLoadComplete()) << "outside author mode the intro hold ends the loading screen";
}

TEST_F(LiveModeStartTest, TheFlowTraceNamesEachStageInTheFrameItCompletes)
{
    TraceCapture capture;
    std::vector<std::string> seen;
    for (int frame = 0; frame < 400 && m_calls.returns.empty(); ++frame) {
        // Tracing is on in odd frames only, so the same run shows both that the lines come and
        // that they stay away when it is off.
        FlowTrace::SetOnForTest(frame % 2 == 1);
        const LiveFrame f = Frame();
        std::vector<std::string> lines;
        // Taking the capture each frame ties the lines to the frame that wrote them; other traces
        // are passed over by their prefix.
        for (const std::string& text : capture.Take()) {
            if (text.rfind("flow: ", 0) == 0) lines.push_back(text);
        }
        std::vector<std::string> expected;
        // Outside the lot start the stage reads -1: before it nothing is
        // done, after its return everything is.
        const int32_t done = f.stage >= 0 ? f.stage : f.stageBefore < 0 ? 0 : 33;
        // A frame that goes from 19 to 22 expects lines for 19, 20 and 21. One that enters from -1
        // counts from 0, and one that returns counts up to 32. With tracing off the loop adds
        // nothing and the frame must be silent.
        for (int32_t stage = std::max(f.stageBefore, 0); FlowTrace::IsOn() && stage < done; ++stage) {
            char line[96];
            std::snprintf(line, sizeof line, "flow: frame %u LiveModeInitState stage %d done\n", unsigned(_framecount),
                          int(stage));
            expected.push_back(line);
        }
        EXPECT_EQ(lines, expected) << "frame " << frame << " from stage " << f.stageBefore;
        seen.insert(seen.end(), lines.begin(), lines.end());
    }
    // The switch is static, so it must not stay on for the next test.
    FlowTrace::SetOnForTest(false);
    ASSERT_EQ(m_calls.returns.size(), 1u);
    // Without this the comparison could pass on empty lists in every frame.
    EXPECT_FALSE(seen.empty());
}

TEST_F(LiveModeStartTest, TheHouseLoadHoldsTheFlowFiveFramesAndAFrameThatPollsTwiceSleeps32Ms)
{
    const std::vector<LiveFrame> frames = RunUntilReturns(1);
    ASSERT_EQ(m_calls.returns.size(), 1u);
    int32_t held = 0;
    for (const LiveFrame& f : frames) {
        // The flow counts as held when its updates are paused at the end of the frame. All such
        // frames must stand at stage 9.
        if (!f.flowPaused) continue;
        ++held;
        EXPECT_EQ(f.stage, 9) << "only the house load holds the flow";
    }
    EXPECT_EQ(held, 5);
    // Stages 19 to 21 run in one frame, each end of them a poll.
    int32_t twoPolls = 0;
    for (const LiveFrame& f : frames) {
        // Picked by where the frame began, because stages 20 and 21 are never seen at a frame's
        // end.
        if (f.stageBefore != 19) continue;
        ++twoPolls;
        EXPECT_EQ(f.stage, 22);
        // Two polls of 16 ms each.
        EXPECT_EQ(f.slept, OSMillisecondsToTicks(32));
    }
    // Makes sure the loop did meet such a frame, as its checks would otherwise pass unseen.
    EXPECT_EQ(twoPolls, 1);
}

TEST_F(LiveModeStartTest, StageSeventeenRunsTheSimulatorInLivePlayAndResumesTheWeather)
{
    // Stage 18 posts the house's set-up at once: the frame ends at 19.
    RunUntilStage(19);
    ASSERT_EQ(CurrentStage(), 19);
    EXPECT_EQ(GetSimulator()->GetMode(), cSimulator::kZadMode);
    EXPECT_FALSE(GetSimulator()->IsPaused());
    EXPECT_EQ(GetSimulator()->GetGlobal(24), 0);
    EXPECT_FALSE(Globs::pWeatherManager->IsSuspended());
    // The first test finds this flag cleared by the end of the start.
    EXPECT_TRUE(m_live.m_bSettingUp) << "set up until stage 21";
}

TEST_F(LiveModeStartTest, WithoutAHouseAtStageThirtyOneSoundStaysOffAndNothingWaits)
{
    // Stage 30 is the last point before stage 31 at which the test can step in between frames.
    RunUntilStage(30);
    ASSERT_EQ(CurrentStage(), 30);
    Hub().ClearCurHouse();
    const LiveFrame f = Frame();
    // The frame passes both 30 and 31. No time slept means that neither of them polled the
    // background.
    EXPECT_EQ(f.stage, 32);
    EXPECT_EQ(f.slept, 0);
    RunUntilReturns(1);
    // A missing house costs the sound but not the start: it still ends with zero and live mode
    // initialised.
    EXPECT_EQ(m_calls.returns, std::vector<int32_t>{0});
    EXPECT_FALSE(g_pBoxX->m_bSoundEnabled);
    EXPECT_TRUE(m_live.IsInitialized());
}

TEST_F(LiveModeStartTest, InAuthorModeThePersonStandsNearTheStartTileAndTheLoadingScreenEndsAtStageThirty)
{
    // Set before the first frame, so the whole start runs in author mode.
    GameData::SetAuthorMode(true);
    RunUntilStage(19);
    EXPECT_EQ(GetSimulator()->GetMode(), cSimulator::kAuthorMode);
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    ASSERT_NE(person, nullptr);
    const CTilePt tile = person->GetCTilePt();
    EXPECT_EQ(tile.GetX(), 5);
    EXPECT_EQ(tile.GetY(), 5);
    EXPECT_EQ(tile.GetLevel(), 1);

    RunUntilStage(30);
    ASSERT_EQ(CurrentStage(), 30);
    // Checked on both sides of a single frame, which pins the end of the loading screen to the
    // work done from stage 30 on.
    EXPECT_FALSE(m_loading.IsLoadComplete());
    Frame();
    EXPECT_TRUE(m_loading.IsLoadComplete());
    EXPECT_FALSE(m_live.m_bDontDraw);
    // In the story start the intro camera has been triggered by this point; here there is none to
    // hold the screen.
    EXPECT_FALSE(m_live.IsRunningIntroCamera());
    RunUntilReturns(1);
    EXPECT_EQ(m_calls.returns, std::vector<int32_t>{0});
}

TEST_F(LiveModeStartTest, InAuthorModeATakenStartTileSendsThePersonToANeighbouringTile)
{
    GameData::SetAuthorMode(true);
    // The house is loaded; the person is placed at stage 16.
    RunUntilStage(14);
    ASSERT_EQ(CurrentStage(), 14);
    ObjectModule* const module = GetObjectModule();
    ASSERT_GE(module->GetNumPeople(), 2);
    cXPerson* const other = module->GetPeople(1);
    // The start tile is taken by somebody else before the selected person is placed, which is why
    // the run stops at stage 14 with the people loaded.
    other->Place(FTilePt(5, 5), 1, nullptr, 0);
    ASSERT_EQ(other->GetCTilePt().GetX(), 5);
    ASSERT_EQ(other->GetCTilePt().GetY(), 5);
    RunUntilStage(19);
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    ASSERT_NE(person, nullptr);
    // If the selected person were the one just placed, the tile checks below would prove nothing.
    ASSERT_NE(person, other);
    const CTilePt tile = person->GetCTilePt();
    // Together the three checks leave the eight tiles around the start: (4, 6) passes, while (5,
    // 5) and (7, 5) fail.
    EXPECT_FALSE(tile.GetX() == 5 && tile.GetY() == 5);
    EXPECT_LE(std::abs(tile.GetX() - 5), 1);
    EXPECT_LE(std::abs(tile.GetY() - 5), 1);
}

TEST_F(LiveModeStartTest, ThreeFailedHouseLoadsGoBackToTheMainMenu)
{
    // Stage 8 ends just before the load at stage 9, so the lot number can still be spoilt in time
    // for the first attempt.
    RunUntilStage(8);
    ASSERT_EQ(CurrentStage(), 8);
    // The memory unit cannot load a house of lot 0.
    Hub()._pCurHouse->SetLotNum(0);
    const std::vector<LiveFrame> frames = RunUntilReturns(1);
    // The value is zero, just as after a good start; only the quit flag and live mode tell the two
    // apart.
    ASSERT_EQ(m_calls.returns, std::vector<int32_t>{0});
    EXPECT_TRUE(GetGameData()->m_bMUQuitBackToMainMenu);
    EXPECT_FALSE(m_live.IsInitialized());
    int32_t loads = 0;
    bool held = false;
    for (const LiveFrame& f : frames) {
        // Counts where a hold begins, not its frames: off, on, on, off, on makes two loads.
        if (f.flowPaused && !held) ++loads;
        held = f.flowPaused;
    }
    EXPECT_EQ(loads, 3);
}

TEST_F(LiveModeStartTest, AStoryMoveDemolishesSavesUnloadsAndLoadsTheNewLotThenReturnsTwo)
{
    RunUntilReturns(1);
    ASSERT_TRUE(m_live.IsInitialized());
    // Kept to compare after the move, as the display must be the same object and not a new one.
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    ASSERT_NE(hud, nullptr);
    // The display's panels, made over its first updates.
    H2DTarget* const manager = hud->GetH2DTarget();
    ASSERT_NE(manager, nullptr);
    while (manager->GetDeferredLoadCounter() < H2DTarget::kPanelsDone) manager->Update();
    MOTTarget& motives = *manager->GetMOTTarget();
    // The bars are opened and drawn first so that no update is pending; a pending one after the
    // move can then only have come from it.
    LiveDisplay::OpenMotives(motives);
    motives.UpdateMotiveBars(false);
    ASSERT_FALSE(motives.IsForceUpdatePending()) << "the bars drawn for the person";
    Hub().m_StoryModeMoveIntoHouseNum = 2;
    m_calls.changeHouse = true;

    std::vector<int32_t> states;
    bool levelDataDropped = false;
    // Runs its own frames because the inner state and the lot data have to be looked at after each
    // one; both change back before the move returns.
    for (int i = 0; i < 400 && m_calls.returns.size() < 2; ++i) {
        Frame();
        const int32_t state = ChangeHouseState();
        // Notes a state only when it differs from the last, so frames reading 0, 0, 1, 1 give 0,
        // 1. Readings of -1 outside the house change are left out.
        if (state >= 0 && (states.empty() || states.back() != state)) states.push_back(state);
        // Zero capacity lasts only between the two lots, so it is remembered here and not looked
        // for at the end.
        if (SAnimator2::WallPartArray().capacity() == 0) levelDataDropped = true;
    }
    // The zero is the lot start's value, the two is the finished move's.
    ASSERT_EQ(m_calls.returns, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 3}));
    GameData* const gd = GetGameData();
    EXPECT_TRUE(gd->m_bCenterOnSelected);
    EXPECT_EQ(gd->m_iCenterOnSelectedDelayFrames, 1) << "centred one frame later";
    EXPECT_FALSE(gd->m_bMUQuitBackToMainMenu);
    ASSERT_NE(Hub()._pCurHouse, nullptr);
    EXPECT_EQ(Hub()._pCurHouse->GetLotNum(), 2);
    EXPECT_EQ(Hood().GetHouseNumber(), 2);
    EXPECT_EQ(GetGameData()->m_pHUDTarget, hud) << "the display stays through the move";
    EXPECT_TRUE(motives.IsForceUpdatePending()) << "the new lot's start redraws the motives at once";
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_HUD);
    EXPECT_FALSE(m_live.m_bDontDraw);
    EXPECT_FALSE(m_live.m_bSettingUp);
    EXPECT_EQ(GetSimulator()->GetMode(), cSimulator::kZadMode);
    EXPECT_TRUE(levelDataDropped) << "the shared lot data is let go between the lots";
    EXPECT_GE(SAnimator2::WallPartArray().capacity(), 192u) << "and taken again";
}

TEST_F(LiveModeStartTest, AFailedAutoSaveLeavesTheOldLotDemolishedAndGoesToTheMainMenu)
{
    RunUntilReturns(1);
    ASSERT_TRUE(m_live.IsInitialized());
    // Makes the count of zero at the end mean that the objects were removed, not that there were
    // none.
    ASSERT_GT(GetObjectModule()->GetNumObjects(), 0);
    // The save of the neighbourhood needs the options record.
    delete Hub().m_pOptionsRecon;
    // The pointer is cleared so that the save finds no record and nothing deletes it a second
    // time.
    Hub().m_pOptionsRecon = nullptr;
    Hub().m_StoryModeMoveIntoHouseNum = 2;
    m_calls.changeHouse = true;
    RunUntilReturns(2);
    // A move that breaks off returns one, where a finished move returns two.
    ASSERT_EQ(m_calls.returns, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(GetGameData()->m_bMUQuitBackToMainMenu);
    // The objects are gone but the house is still lot 1, which places the stop after the
    // demolition and before the unloading.
    EXPECT_EQ(GetObjectModule()->GetNumObjects(), 0);
    ASSERT_NE(Hub()._pCurHouse, nullptr) << "the lot was not unloaded";
    EXPECT_EQ(Hub()._pCurHouse->GetLotNum(), 1);
}

TEST_F(LiveModeStartTest, TheToolsStartUpGivesPlayerZeroTheDirectToolAtTheSelectedPersonAtTheNextUpdate)
{
    RunUntilReturns(1);
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    ASSERT_NE(person, nullptr);
    InteractorModule::InteractorManager* const tools = InteractorModule::InteractorManager::GetSingleton();
    // The lot start has already started the tools, so they are shut down first to watch the
    // start-up from nothing. The manager object itself outlives this, and the same pointer is used
    // throughout.
    InteractorModule::ShutdownInteractorModule();
    EXPECT_EQ(tools->GetPlayerInteractorType(0), -1);
    EXPECT_FALSE(tools->IsInitialized());

    InteractorModule::InitializeInteractorModule();
    EXPECT_EQ(tools->GetPlayerInteractorType(0), -1) << "asked for, started at the tools' next update";
    // A step of zero time is enough, as the request is taken up by the update itself and not after
    // a delay.
    tools->Update(0.0f);
    ASSERT_EQ(tools->GetPlayerInteractorType(0), InteractorModule::DIRECT_INTERACTOR);
    // The stick tool stands where the person does on the ground, in world
    // axes (tile y along world x).
    const EVec3 at = person->GetLocation().ToWorldSpace3();
    // A person at the origin would match a tool that had never been placed.
    EXPECT_NE(at, EVec3(0.0f));
    EXPECT_EQ(tools->GetPlayerInteractor(0, -1)->GetPos(), at);

    InteractorModule::ShutdownInteractorModule();
    EXPECT_EQ(tools->GetPlayerInteractor(0, -1), nullptr);
    InteractorModule::InteractorManager::ResetForTest();
}

TEST_F(LiveModeStartTest, AQuitToTheMainMenuDuringTheLotStartLeavesWithZeroOnceTheBackgroundIsIdle)
{
    // Stage 11 has just posted the house load to the background.
    QuitAtStage(12);
    // The same value as a completed start. The quit flag then keeps the host state from calling
    // the start again, although live mode is not initialised.
    EXPECT_EQ(m_calls.returns, std::vector<int32_t>{0});
    EXPECT_FALSE(m_live.IsInitialized());
}

TEST_F(LiveModeStartTest, AQuitToTheMainMenuDuringTheHouseChangeLeavesWithOneOnceTheBackgroundIsIdle)
{
    // The lot start must have finished first, as the host state looks at a requested move only
    // once live mode is initialised.
    RunUntilReturns(1);
    Hub().m_StoryModeMoveIntoHouseNum = 2;
    m_calls.changeHouse = true;
    while (ChangeHouseState() != LiveModeChangeHouseStateMachine::kLoadHouse && m_calls.returns.size() < 2) Frame();
    // Stage 10 has just posted the house load to the background.
    QuitAtStage(11);
    // The quit gives the same one as a failed save, so the caller sees either as a move that did
    // not finish.
    EXPECT_EQ(m_calls.returns, (std::vector<int32_t>{0, 1}));
}

namespace {

TEST_F(LiveModeStartTest, InLivePlayAPickFromADemoObjectsMenuIsQueuedAndThePersonWalksToTheObject)
{
    RunUntilReturns(1);
    ASSERT_TRUE(m_live.IsInitialized());
    cXPerson* const person = EGlobal::GetSelectedPerson();
    ASSERT_NE(person, nullptr);
    cXObject* target = nullptr;
    // Takes the first object with one of the three demo ids; which of them it is does not matter
    // to what follows.
    for (cXObject* o = GetObjectModule()->GetFirst(); o && !target; o = o->GetNext()) {
        const int32_t guid = o->GetGUID();
        const bool demo = guid == demo_world::kHungerObjectGUID || guid == demo_world::kComfortObjectGUID ||
                          guid == demo_world::kFunObjectGUID;
        if (demo) target = o;
    }
    ASSERT_NE(target, nullptr) << "a demo object on the lot";
    // Objects' drawables are the level's; the lot's least level makes none,
    // so the test makes the one the pointer finds.
    IVokInstance made;
    made.SetXOb(target);
    // The level's own drawable is used where there is one, and the test's only where the object
    // has none.
    IVokInstance* const drawable =
        target->GetBaseIVokInstance() ? target->GetBaseIVokInstance()->GetVokInstance() : &made;

    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    ASSERT_NE(hud, nullptr);
    // The player record makes its menu at its reset, which this flow skips.
    FlashPiMenu own;
    FlashPiMenu* const menu = GameData::GetPlayerPiMenu() ? GameData::GetPlayerPiMenu() : &own;
    TNodeList<IVokInstance*> under(false);
    under.AddTail(drawable);
    EXPECT_TRUE(menu->CreateObjectMenuFromObjList(under));
    // Copies the actions from the first level of the menu; deeper submenus are not visited.
    std::vector<Interaction> items;
    for (const ActionMenu::MenuItem* item = hud->GetActionMenu()->GetRoot().GetSubMenu(); item;
         item = item->GetNext())
        items.push_back(item->GetAction());
    ASSERT_EQ(items.size(), 1u) << "the object's one demo interaction";
    EXPECT_EQ(items[0].GetStackObject(), target);
    EXPECT_EQ(items[0].GetPerson(), person);

    // The queue has to start empty, both for the count of one below and because the frame loop
    // ends when it is empty again.
    ASSERT_EQ(person->CountActions(true), 0);
    EXPECT_TRUE(menu->ChooseAction(target, &items[0], true));
    ASSERT_EQ(person->CountActions(true), 1);
    EXPECT_EQ(person->GetIndAction(0, true)->GetStackObject(), target);

    // Live play's frames from here: the story start's first frame resumes
    // the simulator, and the person's wait for input starts the pick.
    const CTilePt start = person->GetCTilePt();
    const CTilePt at = target->GetCTilePt();
    // The larger of the two axis distances, so a diagonal neighbour counts as one tile away: from
    // (2, 3) to (5, 4) is 3. The level is not compared.
    auto distance = [&at](const CTilePt& p) { return std::max(std::abs(p.mX - at.mX), std::abs(p.mY - at.mY)); };
    // Otherwise the arrival check would hold from the first frame without a step taken.
    ASSERT_GT(distance(start), 1) << "the person starts away from the object";
    int32_t frames = 0;
    int32_t firstRunning = -1;
    bool arrived = false;
    // Forty-odd tiles at a walk's 1.8 tiles a second, at the half speed the
    // game starts in, and the use after.
    constexpr int32_t kMaxFrames = 6000;
    // Ends when the queue is empty or the limit is reached. Six thousand frames of 0.042 s are 252
    // s, against about 45 s for forty tiles at 0.9 tiles a second.
    for (; frames < kMaxFrames && person->CountActions(true) > 0; ++frames) {
        _dt = kLiveFrame;
        // Live mode is updated directly and not through Frame(), so the flow's machines stand
        // still here.
        m_live.Update();
        if (person->GetCurrentInteractionStackObject() != target) continue;
        if (firstRunning < 0) firstRunning = frames;
        // Remembered once true, so where the person goes afterwards does not matter. Within one
        // tile is enough, as the person need not stand on the object.
        arrived = arrived || distance(person->GetCTilePt()) <= 1;
    }
    // Reaching the limit means that the action was still queued and never finished.
    EXPECT_LT(frames, kMaxFrames) << "the action ends";
    EXPECT_GE(firstRunning, 0);
    EXPECT_LE(firstRunning, 2) << "the pick runs from the next ticks on";
    EXPECT_TRUE(arrived) << "the person walked from " << int(start.mX) << "," << int(start.mY) << " to the object at "
                         << int(at.mX) << "," << int(at.mY) << "; stands at " << int(person->GetCTilePt().mX) << ","
                         << int(person->GetCTilePt().mY);
}

}  // namespace
