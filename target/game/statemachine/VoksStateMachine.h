// TheVoksStateMachine ('VOKS'): the game flow from power-on to live play,
// each screen sequence one of its states. This much of it: the boot states
// (the health warning 1, the language menu 200, the nunchuk screen 2, the
// pass-through states 3 to 6, the start screen 7), the entry into the
// main menu (8), and the main menu with the states before live play (9 to
// 12, 14, 16, 17). A request for a state the machine does not have is
// ignored, so the flow rests where it is. The application creates the
// machine first and adds it to the manager, whose AddMachine starts it.
// Application thread; the hub's defaults run on the background thread
// while state 8 polls for them.
#pragma once

#include "target/game/statemachine/StateMachineFlow.h"

#include <cstdint>

class TheVoksStateMachine : public StateMachineFlow {
public:
    static constexpr uint32_t kMachineId = 0x564F4B53;  // 'VOKS'
    enum State : int32_t {
        kHealthWarning = 1,
        kNunchukRequired = 2,
        kMemCardCheck = 3,
        kOvMovie = 4,
        kQuarnelLogo = 5,
        kIntroMovie = 6,
        kStartScreen = 7,
        kEnterMainMenu = 8,
        kMainMenu = 9,
        kPreGame = 10,
        kPreGameCreateAFamily = 11,
        kPreGameSetup = 12,
        kInLevelCreateAVok = 14,
        kNeighborhood = 16,
        kPelmoModeNewGame = 17,
        kLiveModeInit = 18,
        kChangeHouse = 19,
        kChooseLanguage = 200,
    };

    TheVoksStateMachine() : StateMachineFlow(0, kMachineId) {}
    ~TheVoksStateMachine() override { DeleteAllStates(); }

    // Adds the states, rebuilds the hub's substitution texts, stops the hub
    // listening to the controller and asks for state 1.
    void Startup() override;
    // Nothing, timers included, in a frame the game data holds back.
    void Update(float seconds) override;
    void Draw(ERC* rc) override;
    // Also destroys the main-menu screen the game data holds.
    void Shutdown() override;
};
