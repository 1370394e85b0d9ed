/*
 * Polls the controller on channel 0 and raises a dialog when the remote is gone, its battery is
 * low or the nunchuk is missing. Each Update first lets the base machine carry out the request
 * left by the previous poll, then UpdateControllers probes again and may request another state.
 * The states show their dialogs in Startup and hide them in Shutdown, so leaving a state by any
 * route takes its message down. Polling is suspended during a loading-screen fade-in, a pending
 * dialog transition and the delay state.
 */
#include "target/game/statemachine/TRCStateMachine.h"

#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/wii/EWiiControllerManager.h"
#include "platform/wpad/WPAD.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/targets/TRCTarget.h"
#include "target/game/ui/targets/UITargets.h"

namespace {

constexpr uint32_t kNunchukDevType = 1;
constexpr float kNunchukGraceSeconds = 3.0f;
// The battery has to be watched this long before a low reading warns. A warning raises the wait to
// 300, and a reading above low puts it back to 15.
constexpr uint32_t kBatteryTimeout = 15;
constexpr uint32_t kBatteryTimeoutAfterWarning = 300;

TRCTarget* Dialogs() { return GetULMGlobals()->m_pTRCTarget; }

void HideDialog(_PADDataType kind)
{
    if (TRCTarget* const dialogs = Dialogs()) dialogs->HideDialog(kind, 0);
}

class TRCState : public StateMachineState {
public:
    using StateMachineState::StateMachineState;

protected:
    void Go(int32_t id) { OwnerSetNextState(id, 0.0f); }
    // Back to watching once the dialog is gone.
    void ReadyWhenClosed()
    {
        if (!IsTRCShowing()) Go(TRCStateMachine::kReady);
    }
};

// Has no Update of its own: UpdateControllers ends it by requesting kReady once a probe finds the
// controller again.
class TRCCoreDisconnectState final : public TRCState {
public:
    TRCCoreDisconnectState() : TRCState(TRCStateMachine::kCoreDisconnect) {}
    void Startup() override
    {
        if (IsTRCShowing()) HideDialog(PAD_DATA_TYPE_CORE);
        if (TRCTarget* const dialogs = Dialogs()) dialogs->ShowCoreDialog(0);
    }
    void Shutdown() override
    {
        if (IsTRCShowing()) HideDialog(PAD_DATA_TYPE_CORE);
    }
};

class TRCNunchukDisconnectState final : public TRCState {
public:
    TRCNunchukDisconnectState() : TRCState(TRCStateMachine::kNunchukDisconnect) {}
    void Startup() override
    {
        if (EVibrate* const rumble = GetULMGlobals()->m_pVibrate) rumble->StopAllVibration();
        // A dialog that is already up is left alone, so the nunchuk message does not replace it.
        if (TRCTarget* const dialogs = Dialogs(); dialogs && !dialogs->IsShowing()) {
            dialogs->ShowExtensionDialog(PAD_DATA_TYPE_NUNCHUK, 0);
        }
    }
    void Shutdown() override { HideDialog(PAD_DATA_TYPE_NUNCHUK); }
};

// Every command of the player's controller is held back while the message
// closes, so the press that dismissed it does not reach the game.
class TRCNunchukReconnectState final : public TRCState {
public:
    // The controller is looked up once, when TRCStateMachine::Startup creates the state. Without
    // one the state still runs but installs no filter.
    TRCNunchukReconnectState()
        : TRCState(TRCStateMachine::kNunchukReconnect), m_pCtrl(_pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr)
    {
    }
    void Startup() override
    {
        if (m_pCtrl) m_filterId = m_pCtrl->AddFilter(0xFFFFFFFFu, "TRCNunchukReconnectState", 100);
    }
    // The request is carried out at the machine's next Update, so the filter stays in force until
    // then.
    void Update(float) override { ReadyWhenClosed(); }
    void Shutdown() override
    {
        HideDialog(PAD_DATA_TYPE_NUNCHUK);
        if (m_pCtrl && m_filterId != 0) m_pCtrl->RemoveFilter(m_filterId);
        // An id of 0 means that no filter is held, so a repeated Shutdown removes nothing twice.
        m_filterId = 0;
    }

private:
    EController* m_pCtrl;
    uint32_t m_filterId = 0;
};

class TRCBatteryLowState final : public TRCState {
public:
    TRCBatteryLowState() : TRCState(TRCStateMachine::kBatteryLow) {}
    void Startup() override
    {
        if (TRCTarget* const dialogs = Dialogs()) dialogs->ShowBatteryLowDialog(0);
    }
    void Update(float) override { ReadyWhenClosed(); }
    void Shutdown() override
    {
        // The dialog may still be up here, for instance when the controller disappears and
        // kCoreDisconnect takes over.
        if (IsTRCShowing()) HideDialog(PAD_DATA_TYPE_CORE);
    }
};

}  // namespace

bool IsTRCShowing()
{
    // A screen marked for unloading already counts as gone, so the waiting states need not stay
    // until it is really unloaded.
    const UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    return screens && !screens->IsUIScreenUnloaded(UIScreenID_TRC) &&
           !screens->IsUIScreenMarkedForUnloading(UIScreenID_TRC);
}

void TRCStateMachine::Monitor(bool enable, uint32_t delaySeconds)
{
    StateMachineManager* const manager = StateMachineManager::GetManager();
    StateMachine* const machine = manager ? manager->FindMachineById(kMachineId) : nullptr;
    if (!machine) return;
    enable ? machine->Enable() : machine->Disable();
    // A delay of 0 leaves the current state alone. Monitor(true, 5) enters kDelay at the next
    // Update and polls again only after more than 5 seconds there. If the machine is disabled, the
    // request waits until it is enabled.
    if (delaySeconds == 0) return;
    s_delayTimeout = delaySeconds;
    machine->SetNextState(kDelay, 0.0f);
}

void TRCStateMachine::Startup()
{
    StateMachine::Startup();
    for (ControllerStatus& status : mControllerStatus) status = ControllerStatus();
    // Must follow the loop above, which replaces each whole entry, notification bits included.
    EnableNotification(PAD_DATA_TYPE_CORE, 0);
    EnableNotification(PAD_DATA_TYPE_NUNCHUK, 0);
    // The states are built only if absent, so a second Startup without a Shutdown adds no
    // duplicates.
    if (!FindStateById(kReady)) {
        // kReady and kDelay are plain states; what they do is decided in Update and
        // UpdateControllers by their ids.
        AddState(new StateMachineState(kReady));
        AddState(new StateMachineState(kDelay));
        AddState(new TRCCoreDisconnectState);
        AddState(new TRCNunchukDisconnectState);
        AddState(new TRCNunchukReconnectState);
        AddState(new TRCBatteryLowState);
    }
    SetNextState(kReady, 0.0f);
}

void TRCStateMachine::Shutdown()
{
    // This ends the current state first, hiding its dialog and removing its filter, before the
    // states are deleted.
    StateMachine::Shutdown();
    DeleteAllStates();
}

void TRCStateMachine::Reset()
{
    StateMachine::Reset();
    s_batteryTimeout = kBatteryTimeout;
    m_checkBatteryDelay = 0.0f;
    m_checkNunchukDelay = 0.0f;
    SetNextState(kReady, 0.0f);
}

void TRCStateMachine::Update(float seconds)
{
    // A request alone would wait for an update that neither the fade-in nor
    // the disarming lets run: the dialog is taken down at once instead.
    if (LoadingScreenStateMachine::IsFadingIn()) {
        const TRCTarget* const dialogs = Dialogs();
        if (!dialogs || !dialogs->IsShowing()) return;
        // Replaces any request still waiting, so that a dialog asked for earlier does not appear
        // once the fade-in ends.
        SetNextState(kReady, 0.0f);
        if (StateMachineState* const ready = FindStateById(kReady)) SetState(ready);
        return;
    }
    // The base Update makes this test too, but the counters and the polling below must also stop
    // while disabled.
    if (!IsEnabled()) return;
    StateMachine::Update(seconds);
    m_checkBatteryDelay += _dt;
    m_checkNunchukDelay += _dt;
    const G2DTarget* const dialogService = GetULMGlobals()->m_pG2DTarget;
    if (dialogService && dialogService->HasPendingTransition()) return;
    if (GetCurStateId() == kDelay) {
        if (GetTimeInState() > float(s_delayTimeout)) {
            s_delayTimeout = 0;
            SetNextState(kReady, 0.0f);
        }
        return;
    }
    UpdateControllers(0);
}

void TRCStateMachine::EnableNotification(_PADDataType kind, int32_t channel)
{
    // Each kind has its own bit, so a kind with value 2 uses mask 4. An invalid channel is
    // ignored.
    if (ValidChannel(channel)) mControllerStatus[channel].typeNotification |= 1u << kind;
}

void TRCStateMachine::DisableNotification(_PADDataType kind, int32_t channel)
{
    if (ValidChannel(channel)) mControllerStatus[channel].typeNotification &= ~(1u << kind);
}

bool TRCStateMachine::GetNotificationEnabled(_PADDataType kind, int32_t channel) const
{
    return ValidChannel(channel) && (mControllerStatus[channel].typeNotification & (1u << kind)) != 0;
}

void TRCStateMachine::UpdateControllers(int32_t channel)
{
    if (!ValidChannel(channel)) return;
    // Preset so that a type from an earlier probe is not taken for a current one if this probe
    // writes none.
    mPadType = kNoPadType;
    const int32_t probe = WPADProbe(channel, &mPadType);
    ControllerStatus& status = mControllerStatus[channel];
    const bool coreWatched = GetNotificationEnabled(PAD_DATA_TYPE_CORE, channel);
    // Read once, before any request: the tests below judge the state the machine is in, not one
    // requested during this pass.
    const int32_t state = GetCurStateId();

    if (probe == WPAD_ERR_NO_CONTROLLER) {
        // The state test avoids requesting kCoreDisconnect again on every frame the controller
        // stays away, which would keep resetting it.
        if (coreWatched && state != kCoreDisconnect) {
            status.coreConnected = false;
            SetNextState(kCoreDisconnect, 0.0f);
        }
        return;
    }
    // A probe that cannot tell leaves everything for this frame.
    if (probe != WPAD_ERR_NONE) return;

    status.vitalStats = EWiiControllerManager::GetWPADInfo(channel);
    if (coreWatched && !status.coreConnected) {
        SetNextState(kReady, 0.0f);
        m_checkBatteryDelay = 0.0f;
        // Restarting the counter gives a controller that has just come back more than 3 seconds
        // before a missing nunchuk is reported.
        m_checkNunchukDelay = 0.0f;
    }
    status.coreConnected = true;

    const bool batteryDue = state == kReady && coreWatched && m_checkBatteryDelay > float(s_batteryTimeout);
    const bool batteryLow = status.vitalStats.battery <= PAD_BATTERY_LEVEL_LOW;
    if (batteryDue && batteryLow) {
        SetNextState(kBatteryLow, 0.0f);
        // Zeroed along with the longer wait, so the next warning is more than 300 seconds away
        // unless the battery reads above low in between.
        m_checkBatteryDelay = 0.0f;
        s_batteryTimeout = kBatteryTimeoutAfterWarning;
    } else if (!batteryLow) {
        s_batteryTimeout = kBatteryTimeout;
    }

    const bool nunchuk = mPadType == kNunchukDevType;
    if (state == kReady && GetNotificationEnabled(PAD_DATA_TYPE_NUNCHUK, channel) &&
        m_checkNunchukDelay > kNunchukGraceSeconds && !nunchuk) {
        SetNextState(kNunchukDisconnect, 0.0f);
    } else if (nunchuk && state == kNunchukDisconnect) {
        // The disconnect message is left through kNunchukReconnect rather than straight to kReady,
        // so that the input filter is in place while it closes.
        SetNextState(kNunchukReconnect, 0.0f);
    }
    status.extensionType = mPadType;
    status.extensionConnected = mPadType != 0;
}
