// The game flow between the main menu and live play: the main menu (9), the
// start of a saved or a new game (10 and 12), family creation (11), the
// lot-select map (16), the sibling mode's quick new game (17) and person
// creation called from a level (14). They answer the flow requests the menu
// screens post, drive the loading screen, make and destroy the screens the
// game data holds, and end by switching to live mode and requesting the
// in-level state 13, which returns to the main menu. A called state returns
// 1 when nothing started (the main menu starts over) and 2 when a game was
// left. Application thread; the background routines they post run on the
// background thread while they poll.
#pragma once

#include "target/game/statemachine/LoadingScreen.h"
#include "target/game/statemachine/StateMachineFlow.h"

#include <cstdint>

class LSMTarget;

// Starts a load in the mode unless one is in progress; true once the
// loading screen covers the picture, so the caller may act.
bool VoksLoadCovers(CLoadingScreen::eLoadingScreenMode mode);

// The level's entry that ends states 11, 12 and 16: the interface off, the
// options applied, the player in the house, live mode, a request for 13.
void VoksEnterLevel(StateMachineState& from);

// Posts the default neighbourhood's load with its result cleared first, so
// a routine that never ran reads as failed.
void VoksPostDefaultNeighborhoodLoad();
// Once the load has finished: false when it failed, after telling the
// loading screen to finish, naming the file in the trace and returning 1 to
// the main menu. Nothing is saved then.
bool VoksDefaultNeighborhoodLoaded(StateMachineState& from);

class TheVoksMainMenuState final : public StateMachineFlow {
public:
    static constexpr uint32_t kTag = 0x464D4149;  // 'FMAI'

    TheVoksMainMenuState() : StateMachineFlow(9, kTag) {}
    void Startup() override;
    void Shutdown() override;
    void Reset() override;
    void Update(float seconds) override;
    // Destroys the main-menu and memory screens.
    void LeavingMainMenuCleanup();

private:
    void AnswerRequest();
    // Once the loading screen in the mode covers the menu: the request
    // accepted, the main-menu screen (and with bothScreens the memory
    // screen) destroyed, the state called.
    void LeaveBehindLoad(CLoadingScreen::eLoadingScreenMode mode, int32_t state, bool bothScreens);
};

class PreGameState final : public StateMachineState {
public:
    static constexpr int32_t kNumStages = 3;

    PreGameState() : StateMachineState(10) {}
    void Reset() override;
    void Update(float seconds) override;
    uint32_t GetASyncDatasetID() const { return m_nASyncDatasetID; }

private:
    uint32_t m_nASyncDatasetID = 0;
};

class PreGameSetupState final : public StateMachineFlow {
public:
    static constexpr uint32_t kTag = 0x46505355;  // 'FPSU'

    PreGameSetupState() : StateMachineFlow(12, kTag) {}
    void Startup() override;
    void Reset() override;
    void Update(float seconds) override;

private:
    // A new game's family 1 on lot 1, and the request for family creation.
    static void SetUpNewGame();
};

class NeighborhoodState final : public StateMachineFlow {
public:
    static constexpr uint32_t kTag = 0x4E424844;  // 'NBHD'
    static constexpr uint32_t kMapDatasetID = 0x776CDA75;

    NeighborhoodState() : StateMachineFlow(16, kTag) {}
    ~NeighborhoodState() override;
    void Startup() override;
    void Shutdown() override;
    void Update(float seconds) override;

    const LSMTarget* GetMap() const { return m_pLSMTarget; }

private:
    LSMTarget* m_pLSMTarget = nullptr;
    bool m_datasetLoading = false;
};

class CreateAVokBaseState : public StateMachineFlow {
public:
    static constexpr uint32_t kTag = 0x46444F56;  // 'FDOV'
    static constexpr int32_t kNumStages = 8;
    static constexpr uint32_t kBackOutMovieID = 0xBA2F3A39;

    void Startup() override;
    void Shutdown() override;
    void Reset() override;
    void Update(float seconds) override;
    // The family editor's stage, when it draws one.
    void Draw(ERC* rc) override;

    // "createacrew" for the family editor ("DOV_mode" 6), else "createavok".
    static void GetDatasetName(char* buffer, uint32_t size);
    void OnBackOut();
    bool DOVAccepted() const { return !m_bWaitingForBG && m_bAccepted; }
    bool DOVCanceled() const { return !m_bWaitingForBG && m_bCanceled; }
    bool IsWaitingForBG() const { return m_bWaitingForBG; }
    bool IsWaitingForExit() const { return m_bWaitingForExit; }

protected:
    explicit CreateAVokBaseState(int32_t id) : StateMachineFlow(id, kTag) {}

private:
    // One preparation stage; true to carry on with the next in this frame.
    bool RunPreparationStage();
    void AnswerRequest();

    bool m_bWaitingForBG = false;
    bool m_bWaitingForExit = false;
    bool m_bAccepted = false;
    bool m_bCanceled = false;
};

class PreGameCreateAFamilyState final : public CreateAVokBaseState {
public:
    PreGameCreateAFamilyState() : CreateAVokBaseState(11) {}
    void Reset() override;
    void Update(float seconds) override;
};

class InLevelCreateAVokState final : public CreateAVokBaseState {
public:
    InLevelCreateAVokState() : CreateAVokBaseState(14) {}
    void Reset() override;
    void Update(float seconds) override;
};

class PelmoModeNewGameState final : public StateMachineState {
public:
    PelmoModeNewGameState() : StateMachineState(17) {}
    void Reset() override;
    void Update(float seconds) override;

    static int32_t GetOldLot() { return s_oldLot; }

private:
    // Stage 4: family 1 in the old lot, with a first member, stored as a
    // new game.
    static void PrepareFamily();
    // Stage 9: the neighbourhood saved, the house entered, live mode.
    static void StartGame();

    static inline int32_t s_oldLot = 0;
};
