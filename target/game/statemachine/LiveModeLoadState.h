// LiveModeLoadState: what the lot start (state 18) and the house change's
// load (state 3 of 'CHNG') share. Both build the lot m_StoryModeMoveIntoHouseNum
// in numbered stages, one frame each unless a stage carries on at once, and
// wait for long work by polling once a frame: the background routines, the
// resource loader, an asynchronously loading dataset and the memory unit's
// house load. While the game data asks to quit to the main menu no stage
// runs; once the background is idle the pending dataset is let go and the
// state leaves its caller. Application thread only.
#pragma once

#include "target/game/statemachine/StateMachine.h"

#include <cstdint>

class LiveModeLoadState : public StateMachineState {
public:
    // Loaded first: the player tools start once it is resident.
    static constexpr uint32_t kToolsDatasetID = 0xEE691070;
    // Loaded near the end: the lot is finished once it is resident.
    static constexpr uint32_t kLateDatasetID = 0xE574F626;
    // Memory-unit house loads that fail or are quit before the game gives
    // up the lot and goes back to the main menu.
    static constexpr int32_t kMaxHouseLoadAttempts = 3;

    using StateMachineState::StateMachineState;

    bool DatasetPendingAddRefAsync() const { return m_asyncDatasetId != 0; }
    // Lets the pending dataset go without waiting for it.
    void DatasetFinishAddRefAsync();
    uint32_t GetAsyncDatasetId() const { return m_asyncDatasetId; }

    // Steps the lot's sequences (and the house change's unloading) take
    // alike.
    // Music and effects faded out and the sound player told live play stops.
    static void FadeOutSound();
    static void SuspendWeather();
    static void ResumeWeather();
    static void ClearObjectCaches();
    // The lot's shared level data loaded and the lot made the current one,
    // with no drawn house until the background makes it.
    static void EnterLotData();
    static int32_t PrimaryNeighborId();
    // Author mode's simulation mode or live play's, running.
    static void StartSimulator();
    // The player camera's window fitted, the interface updating, live mode
    // no longer setting up.
    static void FinishSettingUp();

protected:
    // The state's own stages: true to run the next one in the same frame.
    virtual bool RunStage() = 0;
    // Leaves the caller once a quit to the main menu has let everything go.
    virtual void Quit() = 0;
    // Stage at the start of each frame's stages, with the stage timing.
    void RunFrame(int32_t numStages, const char* timingName);
    // The entry common to both: no dataset pending, the first stage, the
    // timing of numStages, the house loads counted afresh.
    void ResetStages(int32_t numStages);

    static int32_t Lot();
    static bool BackgroundIdle();
    static bool LoaderIdle();
    bool DatasetResident() const;
    void StartDataset(uint32_t id);
    void ReleaseDataset();
    // Stage 0's start of every frame: the weather held, live mode setting
    // up, the sound player told live play stops.
    static void BeginSettingUp();
    // The player tools started once the pending dataset is resident.
    bool StartToolsWhenResident();
    // Unreferenced resources freed and the preloads of the lot started: its
    // objects, the game's globals and the house's own dataset, which
    // becomes the pending one.
    void StartLotPreloads();
    // The lot's objects referenced, then the preloads let go.
    void ReleaseLotPreloads();
    // Success of the memory unit's load of the house. A failed or quit load
    // is asked for again, up to kMaxHouseLoadAttempts; then the lot is
    // traced and the game goes back to the main menu.
    bool HouseLoaded();

private:
    uint32_t m_asyncDatasetId = 0;
    int32_t m_houseLoadFailures = 0;
};
