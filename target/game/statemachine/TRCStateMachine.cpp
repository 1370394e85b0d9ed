#include "target/game/statemachine/TRCStateMachine.h"

namespace {
constexpr int32_t kTRCDelayState = 1;
}

void TRCStateMachine::Monitor(bool enable, uint32_t delaySeconds)
{
    StateMachineManager* const manager = StateMachineManager::GetManager();
    StateMachine* const machine = manager ? manager->FindMachineById(kMachineId) : nullptr;
    if (!machine) return;
    enable ? machine->Enable() : machine->Disable();
    if (delaySeconds == 0) return;
    s_delayTimeout = delaySeconds;
    machine->SetNextState(kTRCDelayState, 0.0f);
}
