// TRCStateMachine: watches the player's remote and puts up the console's
// required system messages (remote or nunchuk disconnected, low battery).
// For now the machine carries its tag and the arming call the game flow
// uses while screens that must not be interrupted are up; its watching
// states join with the console-requirement screens.
#pragma once

#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

class TRCStateMachine : public StateMachine {
public:
    static constexpr uint32_t kMachineId = 0x54524353;  // 'TRCS'
    static constexpr int32_t kStateId = 7;

    TRCStateMachine() : StateMachine(kStateId, kMachineId) {}

    // Arms or disarms the machine found in the manager; a non-zero delay
    // suspends its watching for that many seconds. No machine, no effect.
    static void Monitor(bool enable, uint32_t delaySeconds);

    static inline uint32_t s_delayTimeout = 0;
};
