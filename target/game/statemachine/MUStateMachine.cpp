// The memory-unit machine's states. Return values between them: 2 for a job
// that succeeded, 1 for one that failed, 0 while none has returned. Both
// jobs look at the storage's answer: a load or save that did not succeed
// comes back as a failure for the requester to see.
#include "target/game/statemachine/MUStateMachine.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/level/EHouse.h"

#include <new>

namespace {

StateMachine* GameFlowMachine()
{
    StateMachineManager* const manager = StateMachineManager::GetManager();
    return manager ? manager->FindMachineById(MUStateMachine::kGameFlowMachineId) : nullptr;
}

void PauseGameFlow(bool pause)
{
    if (StateMachine* const flow = GameFlowMachine()) pause ? flow->PauseUpdate() : flow->UnpauseUpdate();
}

// The resting state, which starts one job at a time and collects its answer. Both happen in the
// same Update, told apart by the owner's return value: 2 or 1 means that a job has just ended, 0
// that a waiting request may be taken.
class MUStatesProcessRequests final : public StateMachineState {
public:
    enum eReturnOperation : int32_t { eReturnOperation_None = 0, eReturnOperation_LAST = 1 };

    MUStatesProcessRequests() : StateMachineState(MUStateMachine::kProcessRequests) {}
    void Update(float) override
    {
        const int32_t returned = OwnerGetReturnVal();
        if (returned == MUStateMachine::kReturnSuccess || returned == MUStateMachine::kReturnFailure) {
            // The numbers cross over: return value 2 becomes result 1 (success) and return value 1
            // becomes result 2 (failed). A plain cast would swap the two outcomes.
            MUStateMachine::m_result =
                returned == MUStateMachine::kReturnSuccess ? eMUResult_Success : eMUResult_Failed;
            PauseGameFlow(false);
            // Left in place, the old value would bring every later update into this branch and no
            // request would start again. A request that is already waiting is taken on the next
            // update.
            OwnerResetReturnVal();
            return;
        }
        m_returnOperation = eReturnOperation_None;
        const eMURequest request = MUStateMachine::m_pendingRequest;
        if (request != eMURequest_loadHouse && request != eMURequest_transitionAutoSaveExisting) return;
        MUStateMachine::m_resultRequest = request;
        MUStateMachine::m_pendingRequest = eMURequest_None;
        PauseGameFlow(true);
        // Only a house load keeps the game flow held. For a save the hold is lifted again before
        // the job is called, so the game flow runs on beside it.
        if (request == eMURequest_loadHouse) {
            OwnerCallState(MUStateMachine::kLoadHouse);
        } else {
            PauseGameFlow(false);
            OwnerCallState(MUStateMachine::kTransitionAutoSaveExisting);
        }
    }

    eReturnOperation m_returnOperation = eReturnOperation_None;
};

// Loads the house between two short waits, moving at most one step per update. With updates of
// 1/60 s the first sets the time to 0.01, the second brings it to about -0.007, the third loads
// and the fourth returns. Longer frames do not shorten this: a job takes at least four updates.
class MUStatesLoadHouse final : public StateMachineState {
public:
    enum eReturnOperation : int32_t {
        eReturnOperation_None = 0,
        eReturnOperation_halfTime = 1,
        eReturnOperation_loadInfo = 2,
        eReturnOperation_2ndHalfTime = 3,
        eReturnOperation_retryError = 4,
        eReturnOperation_LAST = 5,
    };

    MUStatesLoadHouse() : StateMachineState(MUStateMachine::kLoadHouse) {}
    // The state object is used again for later jobs, and a finished one leaves the step at
    // 2ndHalfTime. Without this reset the next job would return without loading anything.
    void Reset() override
    {
        m_returnOperation = eReturnOperation_None;
        m_bLoadFailed = false;
    }
    void Update(float seconds) override
    {
        const int32_t returned = OwnerGetReturnVal();
        if (returned == MUStateMachine::kReturnSuccess && m_returnOperation == eReturnOperation_retryError) {
            m_returnOperation = eReturnOperation_None;
            OwnerResetReturnVal();
        }
        if (returned != 0) return;
        switch (m_returnOperation) {
        case eReturnOperation_None:
            m_returnOperation = eReturnOperation_halfTime;
            m_fMinimumDisplayTime = 0.01f;
            break;
        case eReturnOperation_halfTime:
            m_fMinimumDisplayTime -= seconds;
            // Half of the 0.01 s passes before the load and the rest after it. At 1/240 s the time
            // goes 0.01, 0.0058, 0.0017, and the load runs on the following update.
            if (m_fMinimumDisplayTime <= 0.005f) m_returnOperation = eReturnOperation_loadInfo;
            break;
        case eReturnOperation_loadInfo: {
            const EHouse* const house = EGlobal::GetHouse();
            // Without a house, lot 0 is asked for. The outcome is only noted here and reaches the
            // caller after the second wait.
            m_bLoadFailed = VoksMemCardWrap::LoadHouse(house ? house->GetLotNum() : 0) != EMC_SUCCESS;
            m_returnOperation = eReturnOperation_2ndHalfTime;
            break;
        }
        case eReturnOperation_2ndHalfTime:
            m_fMinimumDisplayTime -= seconds;
            if (m_fMinimumDisplayTime <= 0.0f)
                OwnerReturnFromState(m_bLoadFailed ? MUStateMachine::kReturnFailure : MUStateMachine::kReturnSuccess);
            break;
        default: break;
        }
    }

    eReturnOperation m_returnOperation = eReturnOperation_None;
    float m_fMinimumDisplayTime = 0.0f;
    bool m_bLoadFailed = false;
};

// Calls state 3 for the save itself and hands its answer up. When the save succeeds, state 3
// returns 2, this state reads that and returns 2 in turn, and state 0 records eMUResult_Success.
class MUStatesTransitionAutoSaveExisting final : public StateMachineState {
public:
    enum eReturnOperation : int32_t {
        eReturnOperation_None = 0,
        eReturnOperation_saveNewGame = 1,
        eReturnOperation_saveFailed = 2,
        eReturnOperation_yesOrQuit = 3,
        eReturnOperation_LAST = 4,
    };

    MUStatesTransitionAutoSaveExisting() : StateMachineState(MUStateMachine::kTransitionAutoSaveExisting) {}
    void Update(float) override
    {
        const int32_t returned = OwnerGetReturnVal();
        if (returned == 0) {
            OwnerCallState(MUStateMachine::kTransitionSaveExistingGame);
            m_returnOperation = eReturnOperation_saveNewGame;
        } else if (returned == MUStateMachine::kReturnSuccess) {
            if (m_returnOperation == eReturnOperation_saveNewGame) OwnerReturnFromState(MUStateMachine::kReturnSuccess);
            else if (m_returnOperation == eReturnOperation_saveFailed || m_returnOperation == eReturnOperation_yesOrQuit)
                OwnerResetReturnVal();
        } else if (returned == MUStateMachine::kReturnFailure && m_returnOperation == eReturnOperation_saveNewGame) {
            // A failed save is passed up, or the machine would wait here for
            // good with the failure unread.
            OwnerReturnFromState(MUStateMachine::kReturnFailure);
        }
    }

    eReturnOperation m_returnOperation = eReturnOperation_None;
};

class MUStatesTransitionSaveExistingGame final : public StateMachineState {
public:
    enum eReturnOperation : int32_t {
        eReturnOperation_None = 0,
        eReturnOperation_saveFailedOk = 1,
        eReturnOperation_retryError = 2,
        eReturnOperation_LAST = 3,
    };

    MUStatesTransitionSaveExistingGame() : StateMachineState(MUStateMachine::kTransitionSaveExistingGame) {}
    void Reset() override { m_returnOperation = eReturnOperation_None; }
    void Update(float) override
    {
        const int32_t returned = OwnerGetReturnVal();
        // The save is done within this one update: SaveGame gives its answer directly, so the
        // state returns to its caller straight away.
        if (returned == 0 && m_returnOperation == eReturnOperation_None) {
            const MemoryDevicePort_t cache(DEVICE_CACHE, SAVENUM_EXCLUSIVE);
            const bool saved = VoksMemCardWrap::SaveGame(cache, false) == EMC_SUCCESS;
            OwnerReturnFromState(saved ? MUStateMachine::kReturnSuccess : MUStateMachine::kReturnFailure);
        } else if (returned == MUStateMachine::kReturnSuccess) {
            if (m_returnOperation == eReturnOperation_saveFailedOk) {
                OwnerReturnFromState(MUStateMachine::kReturnFailure);
            } else if (m_returnOperation == eReturnOperation_retryError) {
                m_returnOperation = eReturnOperation_None;
                OwnerResetReturnVal();
            }
        }
    }

    eReturnOperation m_returnOperation = eReturnOperation_None;
    float m_minimumDisplayTime = 0.0f;
};

}  // namespace

MUStateMachine::~MUStateMachine()
{
    DeleteAllStates();
}

// The states are added without a check for existing ones, so a second Startup needs a Shutdown in
// between. Reset comes last because it asks for state 0, which must have been added by then.
void MUStateMachine::Startup()
{
    VoksMemCardWrap::Init();
    StateMachine::Startup();
    AddState(new MUStatesProcessRequests);
    AddState(new MUStatesLoadHouse);
    AddState(new MUStatesTransitionAutoSaveExisting);
    AddState(new MUStatesTransitionSaveExistingGame);
    Reset();
}

void MUStateMachine::Shutdown()
{
    StateMachine::Shutdown();
    DeleteAllStates();
}

// The request and the result are static and are not touched here, so a request posted before a
// reset is still picked up by state 0 afterwards.
void MUStateMachine::Reset()
{
    StateMachine::Reset();
    SetNextState(kProcessRequests, 0.0f);
}

void MUStateMachine::Update(float seconds)
{
    StateMachine::Update(seconds);
}

void MUStateMachine::Draw(ERC* rc)
{
    if (GetGameData()->m_bPreDrawStatus) StateMachine::Draw(rc);
}

eMURequest MUStateMachine::MURequest(eMURequest request)
{
    if (m_pendingRequest != eMURequest_None) return eMURequest_None;
    // An unknown value must not get into the slot: state 0 would ignore it without clearing it,
    // and every later request would then be refused.
    if (request != eMURequest_loadHouse && request != eMURequest_transitionAutoSaveExisting) return eMURequest_None;
    m_pendingRequest = request;
    m_result = eMUResult_None;
    m_resultRequest = eMURequest_None;
    return request;
}

// Reading does not use the result up, so repeated polls give the same answer until the next
// accepted request clears it.
eMUResult MUStateMachine::MUPollForResult(eMURequest request)
{
    return m_resultRequest == request ? m_result : eMUResult_None;
}

void MUStateMachine::ResetForTest()
{
    m_pendingRequest = eMURequest_None;
    m_resultRequest = eMURequest_None;
    m_result = eMUResult_None;
}
