// StateMachineFlow: the game flow's state machine. Until the game flow lands
// this is its least stand-in: it keeps the requests posted to it, oldest
// first, and accepts none.
#pragma once

#include <cstdint>
#include <vector>

class StateMachineFlow {
public:
    enum eGameState : int32_t {
        GAMESTATE_NONE = 0,
        GAMESTATE_WARDROBE = 8,
        GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1 = 32,
    };

    static void SetFlowRequest(eGameState state) { s_Requests.push_back(state); }
    static bool IsFlowRequestPending() { return !s_Requests.empty(); }

    static void ResetForTest() { s_Requests.clear(); }
    static inline std::vector<eGameState> s_Requests;
};
