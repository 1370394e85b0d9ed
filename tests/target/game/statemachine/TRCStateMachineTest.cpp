// The console-requirement machine over the host's remote library in
// lockstep at 50 Hz: the nunchuk's grace after a reset and its reconnection
// filter, the battery warning's intervals, a lost and found remote, the
// loading screen's fade-in taking a dialog down, and a probe that cannot tell.
#include "target/game/statemachine/TRCStateMachine.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/common/engine/wii/ControllerWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"

namespace {

// Runs the machine on simulated controllers, with real dialog and screen objects behind the global
// pointers. Each Frame updates the controllers before the machines, so a change to the remote is
// seen in the same frame. A change of state takes one frame to be requested and the next to be
// carried out, which explains most of the counts of 2 below.
class TRCStateMachineTest : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        EGlobal::ResetForTest();
        // This interval is static and goes up to 300 after a warning, so it must be put back for
        // each test.
        TRCStateMachine::s_batteryTimeout = 15;
        // The machine finds its dialogs and screens through these globals. They point at members
        // of the fixture, so TearDown has to clear them again.
        GetULMGlobals()->m_pTRCTarget = &m_dialogs;
        GetULMGlobals()->m_pUIScreenManager = &m_screens;
        GetULMGlobals()->m_pG2DTarget = &m_dialogService;
        // The remote starts out connected with its nunchuk, so each test begins with nothing to
        // report.
        Remote(0, 0, true);
        StateMachineManager::Startup();
        StateMachineManager::GetManager()->AddMachine(&m_trc);
        TRCStateMachine::Monitor(true, 0);
        Frame();
    }
    void TearDown() override
    {
        StateMachineManager::Shutdown();
        // The machine is shut down while the globals still point at live objects; they are cleared
        // only afterwards.
        m_trc.Shutdown();
        GetULMGlobals()->m_pTRCTarget = nullptr;
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        GetULMGlobals()->m_pG2DTarget = nullptr;
        CURTarget::Shutdown();
        ControllerWorld::TearDown();
    }

    // One frame: the controllers, then the machines.
    // The root movie reports a screen on its way out gone at its next frame.
    int32_t Frame()
    {
        if (m_screens.IsUIScreenMarkedForUnloading(UIScreenID_TRC)) m_screens.SetVariable(kUIScreenUnloaded, "TRC");
        m_manager.Update();
        StateMachineManager::UpdateMachines(_dt);
        return m_trc.GetCurStateId();
    }
    // Frames until the machine is in state (at most limit); how many ran.
    int RunUntil(int32_t state, int limit)
    {
        // At least one frame runs even if the machine is already in the wanted state. A result of
        // 1 means the very next frame got there, and -1 that the limit ran out.
        for (int n = 1; n <= limit; ++n) {
            if (Frame() == state) return n;
        }
        return -1;
    }
    int32_t Requested() const
    {
        // A request that has not been carried out yet, or -1 for none. This lets a test separate
        // the frame in which the machine decides from the one in which it changes.
        const StateMachineState* const next = m_trc.GetStatus().GetNextState();
        return next ? next->GetStateId() : -1;
    }
    void Battery(uint32_t level)
    {
        // The cast relies on slot 0 holding an EWiiController.
        static_cast<EWiiController&>(Slot(0)).m_WiiPadInfo.battery = level;
    }
    // The player closes the dialog that is up.
    void CloseDialog() { m_dialogs.HideDialog(); }

    TRCTarget m_dialogs;
    UIScreenManager m_screens;
    G2DTarget m_dialogService;
    TRCStateMachine m_trc;
};

TEST_F(TRCStateMachineTest, APulledNunchukShowsOnlyPastThreeSecondsFromReadyThenItsReturnFilters)
{
    Remote(0, 0, false);
    // 3 s since the reset is 150 frames; the 151st passes it and the
    // request shows at the next frame.
    for (int i = 0; i < 150; ++i) ASSERT_EQ(Frame(), TRCStateMachine::kReady) << "frame " << i;
    EXPECT_EQ(RunUntil(TRCStateMachine::kNunchukDisconnect, 5), 2);
    EXPECT_TRUE(m_dialogs.IsShowing());

    // The A button is held as the nunchuk comes back, so there is a command for the filter to
    // hide.
    Remote(0, KPAD_BUTTON_A, true);
    Frame();
    EXPECT_EQ(Requested(), TRCStateMachine::kNunchukReconnect);
    Frame();
    ASSERT_EQ(m_trc.GetCurStateId(), TRCStateMachine::kNunchukReconnect);
    EXPECT_FALSE(m_dialogs.IsShowing()) << "leaving state 3 took the message down";
    // From here the two halves of Frame are run separately, so the masks can be read after the
    // controllers have updated but before the machine leaves the state.
    m_manager.Update();
    EXPECT_EQ(Slot(0).GetFilterMask(0), 0xFFFFFFFFu) << "the filter hides every command";
    EXPECT_EQ(Slot(0).GetBtnDownMask(0), 0u);
    StateMachineManager::UpdateMachines(_dt);
    EXPECT_EQ(m_trc.GetCurStateId(), TRCStateMachine::kReady) << "the dialog has closed";
    EXPECT_EQ(Slot(0).GetFilterMask(0), 0u) << "the filter went with the state";
}

TEST_F(TRCStateMachineTest, TheNunchukMessageWaitsOutAnotherMessage)
{
    Remote(0, 0, false);
    m_trc.SetNextState(TRCStateMachine::kBatteryLow, 0.0f);
    // 300 frames are 6 s, twice the nunchuk's grace, so its message is overdue the whole time and
    // only the open dialog holds it back.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Frame(), TRCStateMachine::kBatteryLow) << "frame " << i;
    CloseDialog();
    // The first frame sees the dialog closed and asks for ready, the second enters ready and at
    // once asks for the nunchuk message, and the third shows it.
    EXPECT_EQ(RunUntil(TRCStateMachine::kNunchukDisconnect, 5), 3) << "back to ready, then the nunchuk";
}

TEST_F(TRCStateMachineTest, ALowBatteryWarnsOnceThenAfter300SecondsAndAfter15OnceItRose)
{
    // One-second frames make the frame counts below read as seconds.
    _dt = 1.0f;
    Battery(PAD_BATTERY_LEVEL_LOW);
    // The 16th second is the first one past 15, and the request made then is carried out in the
    // 17th frame.
    EXPECT_EQ(RunUntil(TRCStateMachine::kBatteryLow, 30), 17) << "past 15 s, shown a frame later";
    EXPECT_EQ(m_dialogs.number_of_selections, 1) << "the battery message's one option";
    EXPECT_EQ(TRCStateMachine::s_batteryTimeout, 300u);
    CloseDialog();
    EXPECT_EQ(Frame(), TRCStateMachine::kBatteryLow) << "its update sees the dialog gone";
    EXPECT_EQ(Frame(), TRCStateMachine::kReady);
    // The interval counts from the warning, three frames back: past 300 s
    // at its 301st second, shown a frame later.
    EXPECT_EQ(RunUntil(TRCStateMachine::kBatteryLow, 400), 299);
    CloseDialog();
    RunUntil(TRCStateMachine::kReady, 3);

    // The better reading shortens the interval but does not restart the clock, so the next warning
    // comes after 13 frames and not 17.
    Battery(PAD_BATTERY_LEVEL_MEDIUM);
    Frame();
    EXPECT_EQ(TRCStateMachine::s_batteryTimeout, 15u);
    // Four seconds since the second warning: past 15 s after twelve more.
    Battery(PAD_BATTERY_LEVEL_CRITICAL);
    EXPECT_EQ(RunUntil(TRCStateMachine::kBatteryLow, 30), 13);
}

TEST_F(TRCStateMachineTest, ALostRemoteShowsItsMessageAndItsReturnAsksForReadyAtOnce)
{
    WPADSetConnectedForHost(0, false, 0);
    EXPECT_EQ(RunUntil(TRCStateMachine::kCoreDisconnect, 3), 2);
    EXPECT_TRUE(m_dialogs.IsShowing());
    // The message offers the player no option, so it stays up through the ten frames below until
    // the remote answers.
    EXPECT_EQ(m_dialogs.number_of_selections, 0);
    EXPECT_FALSE(m_trc.GetControllerStatus(0).coreConnected);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(), TRCStateMachine::kCoreDisconnect);

    Remote(0, 0, true);
    Frame();
    EXPECT_EQ(Requested(), TRCStateMachine::kReady) << "in the first frame that answers";
    EXPECT_EQ(Frame(), TRCStateMachine::kReady);
    EXPECT_FALSE(m_dialogs.IsShowing());
}

TEST_F(TRCStateMachineTest, TheLoadingScreensFadeInTakesADialogDownEvenWhenDisarmed)
{
    WPADSetConnectedForHost(0, false, 0);
    RunUntil(TRCStateMachine::kCoreDisconnect, 3);
    TRCStateMachine::Monitor(false, 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(m_dialogs.IsShowing()) << "a disarmed machine keeps a dialog that is up";

    // This machine is not added to the manager, so its clock moves only when it is updated here,
    // and the fade-in lasts until LoadStarted is called.
    LoadingScreenStateMachine loading;
    loading.Startup();
    loading.Update(_dt);
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_main);
    Frame();
    EXPECT_EQ(m_trc.GetCurStateId(), TRCStateMachine::kReady) << "within the fade-in's first frame";
    EXPECT_FALSE(m_dialogs.IsShowing());
    EXPECT_FALSE(m_trc.IsEnabled());

    // Arming again does not override the fade-in: the remote is still missing, yet no message is
    // requested.
    TRCStateMachine::Monitor(true, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), TRCStateMachine::kReady) << "nothing is watched during the fade-in";
    loading.LoadStarted();
    EXPECT_EQ(RunUntil(TRCStateMachine::kCoreDisconnect, 3), 2) << "the remote is still gone";
}

TEST_F(TRCStateMachineTest, ABusyProbeOrAPendingDialogTransitionChangesNothing)
{
    // The probe is busy before the remote drops and comes back without its nunchuk, so neither
    // change can be read.
    WPADSetBusyForHost(0, true);
    WPADSetConnectedForHost(0, false, 0);
    WPADSetConnectedForHost(0, true, 0);
    // 300 frames are 6 s, well past the 3 s after which a missing nunchuk would be reported.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Frame(), TRCStateMachine::kReady);
    EXPECT_EQ(m_trc.GetPadType(), TRCStateMachine::kNoPadType);
    EXPECT_EQ(m_trc.GetControllerStatus(0).extensionType, 1u) << "the last good probe's";

    // The missing nunchuk can now be read, and from here it is the dialog still loading that holds
    // the message back.
    WPADSetBusyForHost(0, false);
    UIDialog busy;
    busy.body = u"Busy";
    busy.SpawnDialog();
    ASSERT_TRUE(m_dialogService.HasPendingTransition()) << "the dialog is still loading";
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Frame(), TRCStateMachine::kReady);
    G2DMovie::Show();
    // Showing the dialog ends the transition. The grace ran out long ago, so just the request and
    // the change remain.
    EXPECT_EQ(RunUntil(TRCStateMachine::kNunchukDisconnect, 3), 2);
}

TEST_F(TRCStateMachineTest, ADelayedArmingWaitsItsSecondsBeforeWatching)
{
    WPADSetConnectedForHost(0, false, 0);
    TRCStateMachine::Monitor(true, 3);
    EXPECT_EQ(Frame(), TRCStateMachine::kDelay);
    // The frame that entered the delay left its clock at 0. At 0.02 s a frame, 150 frames make 3
    // s, the 151st passes it and the 152nd enters ready.
    EXPECT_EQ(RunUntil(TRCStateMachine::kReady, 200), 152) << "past 3 s in the state, then a frame";
    EXPECT_EQ(TRCStateMachine::s_delayTimeout, 0u);
    // Ready's update already runs in the frame that enters it, so the lost remote is noticed
    // without another frame's wait.
    EXPECT_EQ(Requested(), TRCStateMachine::kCoreDisconnect) << "watching again in that frame";
}

}  // namespace
