// LiveModeInitState: state 18 of the game flow, the lot start. Live mode
// calls it on its first frame while it is not initialised; over 33 stages
// (0 to 32, many frames, the loading screen covering them) it loads the
// datasets, has the memory unit load the house, runs the heavy house work on
// the background thread, starts the simulator and enters the lot, then marks
// live mode initialised and returns 0 to its caller. A quit to the main menu
// returns 0 as well. Application thread only.
#pragma once

#include "target/game/statemachine/LiveModeLoadState.h"

#include <cstdint>

class LiveModeInitState final : public LiveModeLoadState {
public:
    static constexpr int32_t kStateId = 18;
    static constexpr int32_t kNumStages = 33;
    // Where the author mode's selected person is looked for a place from.
    static constexpr int32_t kAuthorStartTile = 5;

    LiveModeInitState() : LiveModeLoadState(kStateId) {}

    // Fades the sound out and starts at stage 0 with the stage timing.
    void Reset() override;
    void Update(float seconds) override;

private:
    bool RunStage() override;
    void Quit() override { OwnerReturnFromState(0); }
    void SelectPlayer() const;
    void EnterLot() const;
    void Finish();
};
