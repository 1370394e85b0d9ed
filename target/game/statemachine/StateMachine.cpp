/*
 * Turns the requests that states make of their machine into transitions. SetNextState, CallState
 * and ReturnFromState only store a request; StateMachine::Update carries them out in a fixed
 * order, calls first, then a return, then next-state changes, before the current state updates.
 * StateMachineStatus holds the current position and runs the callbacks of the state there, and
 * whole copies of it on a stack keep suspended callers. SetState and DeleteAllStates act at once,
 * without waiting for an Update. The manager's update and draw calls are static and do nothing
 * while no manager exists.
 */
#include "target/game/statemachine/StateMachine.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/GameData.h"

#include <new>

// ---------------------------------------------------------------- states

void StateMachineState::OwnerSetNextState(int32_t id, float delay)
{
    // A state that was never added to a machine has no parent, so its request is dropped here.
    if (m_parentStateMachine) m_parentStateMachine->SetNextState(id, delay);
}

void StateMachineState::OwnerCallState(int32_t id)
{
    if (m_parentStateMachine) m_parentStateMachine->CallState(id);
}

void StateMachineState::OwnerReturnFromState(int32_t value)
{
    if (m_parentStateMachine) m_parentStateMachine->ReturnFromState(value);
}

int32_t StateMachineState::OwnerGetReturnVal() const
{
    return m_parentStateMachine ? m_parentStateMachine->GetReturnVal() : 0;
}

void StateMachineState::OwnerResetReturnVal()
{
    if (m_parentStateMachine) m_parentStateMachine->ResetReturnVal();
}

uint32_t StateMachineState::SetFlag(uint32_t bits)
{
    // With 2 set, SetFlag(4) returns 2 and leaves 6; UnsetFlag(2) then returns 6 and leaves 4.
    const uint32_t old = m_bitFlags;
    m_bitFlags |= bits;
    return old;
}

uint32_t StateMachineState::UnsetFlag(uint32_t bits)
{
    const uint32_t old = m_bitFlags;
    m_bitFlags &= ~bits;
    return old;
}

// ---------------------------------------------------------------- status

namespace {

// The bracket the framework puts around every virtual call of a state.
template <class Call>
void CallBracketed(StateMachineState* s, uint32_t bit, const char* name, Call call)
{
    s->ClearBaseCallFlag(bit, name);
    call();
    s->CheckBaseCallFlag(bit, name);
}

void StartupState(StateMachineState* s)
{
    CallBracketed(s, StateMachineState::kBaseStartup, "Startup", [s] { s->Startup(); });
}

void ShutdownState(StateMachineState* s)
{
    CallBracketed(s, StateMachineState::kBaseShutdown, "Shutdown", [s] { s->Shutdown(); });
}

void ResetState(StateMachineState* s)
{
    CallBracketed(s, StateMachineState::kBaseReset, "Reset", [s] { s->Reset(); });
}

}  // namespace

void StateMachineStatus::SetState(StateMachineState* s)
{
    // Entering the state that is already current is a restart: only its Reset runs, and its
    // running time and the last state stay as they were.
    if (s == m_pCurState) {
        if (s) ResetState(s);
        return;
    }
    if (m_pCurState) ShutdownState(m_pCurState);
    m_pLastState = m_pCurState;
    // The switch comes after the old Shutdown and before the new Startup, so each callback sees
    // its own state as the current one.
    m_pCurState = s;
    if (!s) return;
    StartupState(s);
    m_fSecondsInCurState = 0.0f;
}

void StateMachineStatus::AddToSecondsBeforeNextState(float seconds)
{
    if (m_fSecondsBeforeNextState <= 0.0f) return;
    m_fSecondsBeforeNextState -= seconds;
    // Clamped to exactly 0.0 because Update tests the delay with ==. A delay of 0.05 at 0.03 a
    // frame goes to 0.02, then to 0.0 rather than -0.01, and the change happens in that second
    // Update.
    if (m_fSecondsBeforeNextState < 0.0f) m_fSecondsBeforeNextState = 0.0f;
}

void StateMachineStatus::ShutdownCurState()
{
    if (!m_pCurState) return;
    ShutdownState(m_pCurState);
    m_pCurState = nullptr;
}

void StateMachineStatus::UpdateCurState(float seconds)
{
    // The pointer is taken once, so both ends of the bracket go to the same state even if its
    // Update changes m_pCurState.
    StateMachineState* const s = m_pCurState;
    if (s) CallBracketed(s, StateMachineState::kBaseUpdate, "Update", [s, seconds] { s->Update(seconds); });
}

void StateMachineStatus::DrawCurState(ERC* rc)
{
    StateMachineState* const s = m_pCurState;
    if (s) CallBracketed(s, StateMachineState::kBaseDraw, "Draw", [s, rc] { s->Draw(rc); });
}

void StateMachineStatus::DrawTopmostCurState(ERC* rc)
{
    StateMachineState* const s = m_pCurState;
    if (s) CallBracketed(s, StateMachineState::kBaseDrawTopmost, "DrawTopmost", [s, rc] { s->DrawTopmost(rc); });
}

// ---------------------------------------------------------------- machine

StateMachine::StateMachine(int32_t stateId, uint32_t machineId) : StateMachineState(stateId), m_machineId(machineId) {}

StateMachine::~StateMachine()
{
    // The stack holds owning pointers, so the saved copies are deleted one by one before the array
    // is emptied.
    for (int32_t i = 0; i < m_statusStack.GetSize(); ++i) delete m_statusStack[i];
    m_statusStack.RemoveAll();
    m_stateList.RemoveAll();
}

void StateMachine::Shutdown()
{
    m_status.ShutdownCurState();
    StateMachineState::Shutdown();
}

void StateMachine::AddState(StateMachineState* state)
{
    // Only the same object is refused twice. Two states with equal ids are both listed, and
    // FindStateById returns the one added first.
    if (!state || FindState(state)) return;
    m_stateList.Add(state);
    state->SetStateMachine(this);
}

StateMachineState* StateMachine::FindStateById(int32_t id) const
{
    for (int32_t i = 0; i < m_stateList.GetSize(); ++i) {
        if (m_stateList[i]->GetStateId() == id) return m_stateList[i];
    }
    return nullptr;
}

StateMachineState* StateMachine::FindState(const StateMachineState* state) const
{
    for (int32_t i = 0; i < m_stateList.GetSize(); ++i) {
        if (m_stateList[i] == state) return m_stateList[i];
    }
    return nullptr;
}

void StateMachine::SetNextState(int32_t id, float delay)
{
    // The request lives in m_status, so a call made before it runs pushes it along with the
    // caller, and it waits there until the call returns.
    if (StateMachineState* const s = FindStateById(id)) m_status.SetNextState(s, delay);
}

void StateMachine::CallState(int32_t id)
{
    // There is one slot: a second call requested before the next Update replaces the first.
    if (StateMachineState* const s = FindStateById(id)) m_pPendingCall = s;
}

void StateMachine::ReturnFromState(int32_t value)
{
    m_iPendingReturnVal = value;
    m_bPendingReturn = true;
}

int32_t StateMachine::GetCurStateId() const
{
    const StateMachineState* const s = m_status.GetCurState();
    return s ? s->GetStateId() : -1;
}

void StateMachine::DeleteAllStates()
{
    // The state is shut down while its object still exists. The next-state request is cleared as
    // well, or a later Update would enter a deleted state.
    m_status.ShutdownCurState();
    m_status.SetNextState(nullptr, 0.0f);
    m_stateList.DeleteAll();
}

void StateMachine::SetState(StateMachineState* state)
{
    m_status.SetState(state);
    m_iReturnVal = 0;
}

// The caller stays suspended, not shut down, inside the pushed copy with its
// own next-state request and timers. False when the copy cannot be had: the
// call is then dropped and the caller runs on.
bool StateMachine::RunPendingCall()
{
    StateMachineState* const called = m_pPendingCall;
    // Cleared before the called state's Startup runs, so that a call requested there is kept and
    // picked up by the loop in Update.
    m_pPendingCall = nullptr;
    StateMachineStatus* const saved = new (std::nothrow) StateMachineStatus(m_status);
    if (!saved) return false;
    const int32_t depth = m_statusStack.GetSize();
    m_statusStack.Add(saved);
    // An unchanged size means that the copy was not stored, so it is freed here and m_status has
    // not been touched yet.
    if (m_statusStack.GetSize() == depth) {
        delete saved;
        return false;
    }
    StateMachineState* const caller = m_status.GetCurState();
    // With no current state left, SetState below shuts nothing down. It also means that a state
    // calling itself gets a Startup, not just a Reset.
    m_status.StatusReset();
    m_status.SetCallingState(caller);
    SetState(called);
    TraceFlow("state", called->GetStateId());
    return true;
}

// The host's record of the flow, for runs that are compared line by line:
// each state entered, called or next, and each caller a called state
// returned to, with the frame and the value returned.
void StateMachine::TraceFlow(const char* event, int32_t stateId, const char* valueLead, int32_t value) const
{
    if (!(GetFlags() & kFlagAutoTestLog)) return;
    char tail[32] = "";
    if (valueLead) Snprintf(tail, int(sizeof tail), "%s%d", valueLead, int(value));
    // The machine id prints as four characters, high byte first: 0x41424344 comes out as ABCD.
    ULMDbgTrace("%c%c%c%c: %s %d at frame %u%s\n", char(m_machineId >> 24), char(m_machineId >> 16),
                char(m_machineId >> 8), char(m_machineId), event, int(stateId), _framecount, tail);
}

// With no open call there is no caller to go back to: the value is kept for
// GetReturnVal and the returning state runs on as the current state.
void StateMachine::RunPendingReturn()
{
    m_bPendingReturn = false;
    const int32_t depth = m_statusStack.GetSize();
    if (depth > 0) {
        StateMachineState* const returning = m_status.GetCurState();
        // The returning state must be shut down before the assignment below replaces m_status with
        // the caller's copy.
        m_status.ShutdownCurState();
        StateMachineStatus* const saved = m_statusStack[depth - 1];
        m_statusStack.SetSize(depth - 1, m_statusStack.GetAllocSize());
        m_status = *saved;
        delete saved;
        // The restored copy still names the state that preceded the caller, so the state just left
        // is written over it.
        m_status.SetLastState(returning);
        if (const StateMachineState* const caller = m_status.GetCurState())
            TraceFlow("back in state", caller->GetStateId(), " with ", m_iPendingReturnVal);
    }
    m_iReturnVal = m_iPendingReturnVal;
}

void StateMachine::Update(float seconds)
{
    StateMachineState::Update(seconds);
    // Requests and timers stand still while the machine is disabled or paused, and resume with the
    // values they had.
    if (!m_bEnabled || m_bPauseUpdate) return;

    m_fDeltaSeconds = seconds;
    // Added before any transition, so the frame's time goes to the old state and a newly started
    // one has 0 in its first Update.
    m_status.AddToSecondsInCurState(seconds);
    bool changed = false;

    while (m_pPendingCall) changed = RunPendingCall() || changed;
    // A restored caller is not Reset: it simply runs on this frame.
    if (m_bPendingReturn) RunPendingReturn();

    // Counted after calls and returns, so only the delay of the status now in force runs down; a
    // suspended caller's delay is frozen.
    m_status.AddToSecondsBeforeNextState(seconds);
    // A Startup that asks for another state with no delay is followed at once.
    while (m_status.GetNextState() && m_status.GetSecondsBeforeNextState() == 0.0f) {
        StateMachineState* const next = m_status.GetNextState();
        // The request is cleared before SetState, since clearing it afterwards would wipe one made
        // by the new state's Startup.
        m_status.SetNextState(nullptr, 0.0f);
        // This bypasses StateMachine::SetState, which zeroes the return value, so a value handed
        // back by a called state survives the change.
        m_status.SetState(next);
        changed = true;
        TraceFlow("state", next->GetStateId());
    }

    StateMachineState* const cur = m_status.GetCurState();
    // Only the state finally reached is Reset. If A asks for B and B's Startup asks for C, the
    // order is A Shutdown, B Startup, B Shutdown, C Startup, C Reset.
    if (changed && cur) ResetState(cur);
    if (changed && cur && !cur->GetStateChangeDoesUpdate()) return;
    m_status.UpdateCurState(seconds);
}

void StateMachine::Draw(ERC* rc)
{
    StateMachineState::Draw(rc);
    // Pausing stops updates only; a paused machine still draws its current state.
    if (m_bEnabled) m_status.DrawCurState(rc);
}

void StateMachine::DrawTopmost(ERC* rc)
{
    if (!GetGameData()->m_bPreDrawStatus) return;
    StateMachineState::DrawTopmost(rc);
    if (m_bEnabled) m_status.DrawTopmostCurState(rc);
}

// ---------------------------------------------------------------- manager

void StateMachineManager::Startup()
{
    if (!s_pStateMachineManager) s_pStateMachineManager = new (std::nothrow) StateMachineManager();
}

void StateMachineManager::Shutdown()
{
    delete s_pStateMachineManager;
    s_pStateMachineManager = nullptr;
}

StateMachine* StateMachineManager::AddMachine(StateMachine* machine)
{
    // The argument is returned in every case, so the result does not tell whether the machine was
    // listed.
    if (!machine || FindMachine(machine)) return machine;
    const int32_t count = m_machineList.GetSize();
    m_machineList.Add(machine);
    if (m_machineList.GetSize() == count) return machine;
    machine->SetManager(this);
    // Runs once the machine is listed and knows its manager, so its Startup can rely on both.
    machine->Startup();
    return machine;
}

StateMachine* StateMachineManager::FindMachineById(uint32_t tag) const
{
    for (int32_t i = 0; i < m_machineList.GetSize(); ++i) {
        if (m_machineList[i]->GetMachineId() == tag) return m_machineList[i];
    }
    return nullptr;
}

StateMachine* StateMachineManager::FindMachine(const StateMachine* machine) const
{
    for (int32_t i = 0; i < m_machineList.GetSize(); ++i) {
        if (m_machineList[i] == machine) return m_machineList[i];
    }
    return nullptr;
}

void StateMachineManager::UpdateMachines(float seconds)
{
    StateMachineManager* const m = s_pStateMachineManager;
    if (!m) return;
    // The size is read again on each pass, so a machine added during an Update is itself updated
    // in the same frame.
    for (int32_t i = 0; i < m->m_machineList.GetSize(); ++i) m->m_machineList[i]->Update(seconds);
}

void StateMachineManager::DrawMachines(ERC* rc)
{
    StateMachineManager* const m = s_pStateMachineManager;
    if (!m) return;
    for (int32_t i = 0; i < m->m_machineList.GetSize(); ++i) m->m_machineList[i]->Draw(rc);
}

void StateMachineManager::DrawTopmostMachines(ERC* rc)
{
    StateMachineManager* const m = s_pStateMachineManager;
    if (!m) return;
    for (int32_t i = 0; i < m->m_machineList.GetSize(); ++i) m->m_machineList[i]->DrawTopmost(rc);
}
