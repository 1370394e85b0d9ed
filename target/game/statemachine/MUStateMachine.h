// MUStateMachine ('MUST'): the two save-storage jobs the game flow needs in
// the middle of play, loading the current house from the save image and
// saving the running game into the memory-card cache. A game-flow state
// posts a request with MURequest and polls MUPollForResult; the machine runs
// the job as called states over several frames, holding the game-flow
// machine ('VOKS') still while a house is replaced. The application adds it
// right after 'VOKS', so within a frame it updates second. Application
// thread only.
#pragma once

#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

enum eMURequest : int32_t {
    eMURequest_None = 0,
    eMURequest_loadHouse = 1,
    eMURequest_transitionAutoSaveExisting = 2,
    eMURequest_LAST = 3,
};

enum eMUResult : int32_t {
    eMUResult_None = 0,
    eMUResult_Success = 1,
    eMUResult_Failed = 2,
    eMUResult_Quit = 3,
};

class MUStateMachine : public StateMachine {
public:
    static constexpr uint32_t kMachineId = 0x4D555354;         // 'MUST'
    static constexpr uint32_t kGameFlowMachineId = 0x564F4B53;  // 'VOKS'
    enum State : int32_t {
        kProcessRequests = 0,
        kLoadHouse = 1,
        kTransitionAutoSaveExisting = 2,
        kTransitionSaveExistingGame = 3,
    };
    // What the job states return to their caller.
    static constexpr int32_t kReturnSuccess = 2;
    static constexpr int32_t kReturnFailure = 1;

    MUStateMachine() : StateMachine(0, kMachineId) {}
    ~MUStateMachine() override;

    // Tells the storage about the save, adds the four states and asks for
    // state 0.
    void Startup() override;
    void Shutdown() override;
    void Reset() override;
    void Update(float seconds) override;
    // Only while the game data's pre-draw status is set.
    void Draw(ERC* rc) override;

    // Takes request 1 or 2 when none is waiting, clearing the last result;
    // the request, or eMURequest_None (nothing changed).
    static eMURequest MURequest(eMURequest request);
    // The result when it belongs to this request, else eMUResult_None.
    static eMUResult MUPollForResult(eMURequest request);
    // No request and no result, as at start-up.
    static void ResetForTest();

    static inline eMURequest m_pendingRequest = eMURequest_None;
    static inline eMURequest m_resultRequest = eMURequest_None;
    static inline eMUResult m_result = eMUResult_None;
};
