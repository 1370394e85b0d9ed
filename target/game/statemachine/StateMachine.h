// The state framework every screen sequence of the game runs on. A state is
// found in its machine by id; a machine is itself a state, so machines nest.
// A requested change takes effect at the machine's next Update, in the order
// old Shutdown, new Startup, new Reset, new Update; a called state runs with
// its caller suspended on the status stack until it returns. The manager
// updates and draws the top-level machines once a frame, in the order added.
// A machine owns its states but destroys them only in DeleteAllStates.
#pragma once

#include "common/base/core/Array.h"

#include <cstdint>

class ERC;
class StateMachine;
class StateMachineManager;

class StateMachineState {
public:
    explicit StateMachineState(int32_t stateId, int32_t nextStateId = -1)
        : m_stateId(stateId), m_nextStateId(nextStateId)
    {
    }
    StateMachineState(const StateMachineState&) = delete;
    StateMachineState& operator=(const StateMachineState&) = delete;
    virtual ~StateMachineState() = default;

    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void Reset() {}
    virtual void Update(float /*seconds*/) {}
    virtual void Draw(ERC* /*rc*/) {}
    virtual void DrawTopmost(ERC* /*rc*/) {}

    int32_t GetStateId() const { return m_stateId; }
    StateMachine* GetStateMachine() const { return m_parentStateMachine; }
    void SetStateMachine(StateMachine* owner) { m_parentStateMachine = owner; }
    int32_t GetStage() const { return m_stage; }
    void SetStage(int32_t stage) { m_stage = stage; }
    void NextStage(int32_t n) { m_stage += n; }
    bool GetStateChangeDoesUpdate() const { return m_bStateChangeDoesUpdate; }

    void OwnerSetNextState(int32_t id, float delay);
    void OwnerCallState(int32_t id);
    void OwnerReturnFromState(int32_t value);
    int32_t OwnerGetReturnVal() const;
    void OwnerResetReturnVal();

    // Both return the bits as they were.
    uint32_t SetFlag(uint32_t bits);
    uint32_t UnsetFlag(uint32_t bits);
    uint32_t GetFlags() const { return m_bitFlags; }
    // On the host the auto-test log traces each state a machine enters.
    void EnableValidateHeapCheck(bool on) { on ? SetFlag(kFlagValidateHeapCheck) : UnsetFlag(kFlagValidateHeapCheck); }
    void EnableAutoTestLog(bool on) { on ? SetFlag(kFlagAutoTestLog) : UnsetFlag(kFlagAutoTestLog); }

    // The framework brackets each virtual call with these. They check
    // nothing: a derived operation that skips its base has no consequence.
    enum BaseCall : uint32_t {
        kBaseStartup = 1,
        kBaseShutdown = 2,
        kBaseReset = 4,
        kBaseUpdate = 8,
        kBaseDraw = 16,
        kBaseDrawTopmost = 32,
    };
    void ClearBaseCallFlag(uint32_t /*bit*/, const char* /*name*/) {}
    void CheckBaseCallFlag(uint32_t /*bit*/, const char* /*name*/) {}

    static constexpr uint32_t kFlagValidateHeapCheck = 1u << 1;
    static constexpr uint32_t kFlagAutoTestLog = 1u << 2;

protected:
    int32_t m_stateId;
    int32_t m_nextStateId;
    StateMachine* m_parentStateMachine = nullptr;
    int32_t m_stage = -1;
    uint32_t m_bitFlags = 0;
    // False keeps the state's Update out of the frame in which it is entered.
    bool m_bStateChangeDoesUpdate = true;
};

// One machine's place in its states: a plain value, pushed whole on a call.
class StateMachineStatus {
public:
    // Reset when s is already current; otherwise the current state's
    // Shutdown, then s's Startup with its seconds from 0.
    void SetState(StateMachineState* s);
    void SetNextState(StateMachineState* s, float delay)
    {
        m_pNextState = s;
        m_fSecondsBeforeNextState = delay;
    }
    void SetCallingState(StateMachineState* s) { m_pCallingState = s; }
    void SetLastState(StateMachineState* s) { m_pLastState = s; }
    StateMachineState* GetCurState() const { return m_pCurState; }
    StateMachineState* GetNextState() const { return m_pNextState; }
    StateMachineState* GetLastState() const { return m_pLastState; }
    StateMachineState* GetCallingState() const { return m_pCallingState; }
    float GetSecondsInCurState() const { return m_fSecondsInCurState; }
    float GetSecondsBeforeNextState() const { return m_fSecondsBeforeNextState; }
    void AddToSecondsInCurState(float seconds) { m_fSecondsInCurState += seconds; }
    // Counts a positive delay down to 0.0; a delay of 0.0 or less stays.
    void AddToSecondsBeforeNextState(float seconds);
    void StatusReset() { *this = StateMachineStatus(); }

    void ShutdownCurState();
    void UpdateCurState(float seconds);
    void DrawCurState(ERC* rc);
    void DrawTopmostCurState(ERC* rc);

private:
    StateMachineState* m_pCurState = nullptr;
    StateMachineState* m_pNextState = nullptr;
    StateMachineState* m_pLastState = nullptr;
    StateMachineState* m_pCallingState = nullptr;
    float m_fSecondsBeforeNextState = 0.0f;
    float m_fSecondsInCurState = 0.0f;
};

class StateMachine : public StateMachineState {
public:
    StateMachine(int32_t stateId, uint32_t machineId);
    // Frees the machine's own containers; the states are DeleteAllStates'.
    ~StateMachine() override;

    // Shuts the current state down.
    void Shutdown() override;
    void Update(float seconds) override;
    void Draw(ERC* rc) override;
    void DrawTopmost(ERC* rc) override;

    void AddState(StateMachineState* state);
    StateMachineState* FindStateById(int32_t id) const;
    StateMachineState* FindState(const StateMachineState* state) const;
    // The states in the order they were added; null outside 0..count-1.
    int32_t GetStateCount() const { return m_stateList.GetSize(); }
    StateMachineState* GetStateAt(int32_t index) const
    {
        return index >= 0 && index < m_stateList.GetSize() ? m_stateList[index] : nullptr;
    }
    // An id no state has is ignored, leaving any earlier request in place.
    void SetNextState(int32_t id, float delay);
    void CallState(int32_t id);
    void ReturnFromState(int32_t value);
    int32_t GetReturnVal() const { return m_iReturnVal; }
    void ResetReturnVal() { m_iReturnVal = 0; }
    int32_t GetCurStateId() const;
    float GetTimeInState() const { return m_status.GetSecondsInCurState(); }
    float GetFrameDeltaTime() const { return m_fDeltaSeconds; }
    uint32_t GetMachineId() const { return m_machineId; }
    const StateMachineStatus& GetStatus() const { return m_status; }
    int32_t GetCallDepth() const { return m_statusStack.GetSize(); }

    void Enable() { m_bEnabled = true; }
    void Disable() { m_bEnabled = false; }
    bool IsEnabled() const { return m_bEnabled; }
    void PauseUpdate() { m_bPauseUpdate = true; }
    void UnpauseUpdate() { m_bPauseUpdate = false; }
    bool IsPausedUpdate() const { return m_bPauseUpdate; }

    // The one place states are destroyed. The call stack and a pending call
    // are left as they are.
    void DeleteAllStates();
    void SetState(StateMachineState* state);

    StateMachineManager* GetManager() const { return m_parentStateMachineManager; }
    void SetManager(StateMachineManager* manager) { m_parentStateMachineManager = manager; }

private:
    bool RunPendingCall();
    void RunPendingReturn();
    void TraceFlow(const char* event, int32_t stateId, const char* valueLead = nullptr, int32_t value = 0) const;

    uint32_t m_machineId;
    StateMachineManager* m_parentStateMachineManager = nullptr;
    bool m_bPauseUpdate = false;
    float m_fDeltaSeconds = 0.0f;
    TArray<StateMachineState*> m_stateList;
    StateMachineStatus m_status;
    // One owned copy of the caller's status per open call, innermost last.
    TArray<StateMachineStatus*> m_statusStack;
    StateMachineState* m_pPendingCall = nullptr;
    bool m_bPendingReturn = false;
    int32_t m_iPendingReturnVal = 0;
    int32_t m_iReturnVal = 0;
    bool m_bEnabled = true;
};

// Updates and draws the top-level machines, which it neither shuts down nor
// destroys.
class StateMachineManager {
public:
    StateMachineManager(const StateMachineManager&) = delete;
    StateMachineManager& operator=(const StateMachineManager&) = delete;

    static void Startup();
    static void Shutdown();
    static StateMachineManager* GetManager() { return s_pStateMachineManager; }
    // Leaves no manager, as before start-up.
    static void ResetForTest() { Shutdown(); }

    // Appends a machine not yet listed and starts it.
    StateMachine* AddMachine(StateMachine* machine);
    StateMachine* FindMachineById(uint32_t tag) const;
    StateMachine* FindMachine(const StateMachine* machine) const;
    void RemoveAllMachines() { m_machineList.RemoveAll(); }

    static void UpdateMachines(float seconds);
    static void DrawMachines(ERC* rc);
    static void DrawTopmostMachines(ERC* rc);

private:
    StateMachineManager() = default;
    ~StateMachineManager() = default;

    TArray<StateMachine*> m_machineList;

    static inline StateMachineManager* s_pStateMachineManager = nullptr;
};
