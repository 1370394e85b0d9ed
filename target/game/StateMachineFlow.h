// StateMachineFlow: the game flow's state machine. Until the game flow lands
// this is its least stand-in: whether a flow request waits to be accepted,
// which is never unless a test says so, and the requests posted to it,
// oldest first, none of which it accepts.
#pragma once

#include <cstdint>
#include <vector>

class StateMachineFlow {
public:
    static bool IsFlowRequestPending() { return s_bFlowRequestPending; }
    static void SetFlowRequestPendingForTest(bool pending) { s_bFlowRequestPending = pending; }

private:
    static inline bool s_bFlowRequestPending = false;

public:
    // The states the simulator asks for.
    enum eGameState : int32_t {
        GAMESTATE_NONE = 0,
        GAMESTATE_WARDROBE = 8,
        GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1 = 32,
    };
    static void SetFlowRequest(eGameState state) { s_Requests.push_back(state); }
    static void ResetRequestsForTest() { s_Requests.clear(); }
    static inline std::vector<eGameState> s_Requests;
};
