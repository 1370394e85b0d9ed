// LiveModeChangeHouseStateMachine ('CHNG'): state 19 of the game flow, which
// live mode calls when a story mode moves the family to another lot. Its
// four states demolish the current lot behind the loading screen, auto-save
// the neighbourhood into the save image, unload the lot and load the new one
// in 27 stages (0 to 26); the machine then returns 2 to its caller. It
// returns 1 when the auto-save fails or is quit, or when the game quits to
// the main menu during the load; either way the game data then asks for the
// main menu, and the last good save stays on the card. The states are made
// each time the machine is entered and deleted when it is left.
// Application thread only.
#pragma once

#include "target/game/statemachine/LiveModeLoadState.h"
#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

class LiveModeChangeHouseStateMachine final : public StateMachine {
public:
    static constexpr int32_t kStateId = 19;
    static constexpr uint32_t kMachineId = 0x43484E47;  // 'CHNG'
    enum State : int32_t {
        kDemolishHouse = 0,
        kSaveHouse = 1,
        kUnloadHouse = 2,
        kLoadHouse = 3,
    };
    // What the caller is given back.
    static constexpr int32_t kReturnNewLot = 2;
    static constexpr int32_t kReturnMainMenu = 1;

    LiveModeChangeHouseStateMachine() : StateMachine(kStateId, kMachineId) {}
    ~LiveModeChangeHouseStateMachine() override { DeleteAllStates(); }

    // Records the selected person as the one moving, then adds the states.
    void Startup() override;
    // Starts at the demolition each time the game flow calls the machine.
    void Reset() override;
    void Shutdown() override;

    // Back to the caller with 1, the game data asking for the main menu.
    void ReturnToMainMenu();
};

class ChangeHouseDemolishHouse final : public StateMachineState {
public:
    ChangeHouseDemolishHouse() : StateMachineState(LiveModeChangeHouseStateMachine::kDemolishHouse) {}
    void Reset() override;
    void Update(float seconds) override;
};

class ChangeHouseSaveHouse final : public StateMachineState {
public:
    ChangeHouseSaveHouse() : StateMachineState(LiveModeChangeHouseStateMachine::kSaveHouse) {}
    void Reset() override;
    void Update(float seconds) override;
};

class ChangeHouseUnloadHouse final : public StateMachineState {
public:
    ChangeHouseUnloadHouse() : StateMachineState(LiveModeChangeHouseStateMachine::kUnloadHouse) {}
    void Reset() override;
    void Update(float seconds) override;
};

class ChangeHouseLoadHouse final : public LiveModeLoadState {
public:
    static constexpr int32_t kNumStages = 27;

    ChangeHouseLoadHouse() : LiveModeLoadState(LiveModeChangeHouseStateMachine::kLoadHouse) {}
    void Reset() override;
    void Update(float seconds) override;

private:
    bool RunStage() override;
    void Quit() override;
    void ShowLot() const;
    void Finish();
};
