// StateMachineFlow: the game flow's state machine. Until the game flow lands
// this is its least stand-in: whether a flow request waits to be accepted,
// which is never unless a test says so.
#pragma once

class StateMachineFlow {
public:
    static bool IsFlowRequestPending() { return s_bFlowRequestPending; }
    static void SetFlowRequestPendingForTest(bool pending) { s_bFlowRequestPending = pending; }

private:
    static inline bool s_bFlowRequestPending = false;
};
