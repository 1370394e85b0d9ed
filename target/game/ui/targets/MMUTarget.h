// MMUTarget: the main-menu screen, which the game data holds while it
// lives. Until the front end lands this is its least stand-in: it shows from
// construction, records how each memory screen the flow ended was told to
// it, and offers one choice, the quick new game, which the player's select
// takes and posts as GAMESTATE_HUD, beside the highlighted top-level choice
// the memory-card manager reads; while it shows, that select also makes its
// controller the player's. The interface's update step gives the live
// menu the player's input through UpdateAll. One main menu lives at a time.
#pragma once

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/app/VoksApp.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

enum MMU_MAIN_SCREEN_CHOICE : int32_t {
    MMU_CONTINUE_EXISTING_NEIGHBORHOOD = 0,
    MMU_CREDIT_CHOICE = 1,
    MMU_CREATE_NEW_NEIGHBORHOOD = 2,
    MMU_MAIN_SCREEN_CHOICE_CARDINAL = 3,
};

class MMUTarget : public UIObjectBase {
public:
    MMUTarget()
    {
        s_pLive = this;
        ++s_Shown;
        // The first controller to press select becomes the player's: the
        // screens of live play push their filters on the player's
        // controller, and without one they get none and read under every
        // tool's.
        if (EVoksApp* const app = EVoksApp::GetApp()) app->SetOkayToMapController1(true);
    }
    ~MMUTarget() override
    {
        if (s_pLive == this) s_pLive = nullptr;
    }

    // true when a load was accepted; false when it or the boot check was
    // cancelled.
    void OnStartGameComplete(bool accepted) { m_startGameResults.push_back(accepted); }
    const std::vector<bool>& GetStartGameResults() const { return m_startGameResults; }

    MMU_MAIN_SCREEN_CHOICE GetCurrentMainScreenChoice() const { return m_CurrentTopLevelChoice; }
    void SetCurrentMainScreenChoice(MMU_MAIN_SCREEN_CHOICE choice) { m_CurrentTopLevelChoice = choice; }

    static void SelectQuickNewGame() { StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD); }

    // The player's select, on any controller, takes the quick new game;
    // not while a filter holds the buttons back (a console message is up).
    static void UpdateAll()
    {
        uint32_t controller = 0;
        if (s_pLive && _pCtrlMan && _pCtrlMan->GetCmdPressedAllCtrl(ECTRL_CMD_SELECT, &controller, kGameFilter))
            SelectQuickNewGame();
    }
    static MMUTarget* GetLive() { return s_pLive; }
    static int32_t CountShown() { return s_Shown; }

private:
    // The bottom of the filter stack: every filter above it applies.
    static constexpr uint32_t kGameFilter = 0;

    std::vector<bool> m_startGameResults;
    MMU_MAIN_SCREEN_CHOICE m_CurrentTopLevelChoice = MMU_CONTINUE_EXISTING_NEIGHBORHOOD;

    static inline MMUTarget* s_pLive = nullptr;
    static inline int32_t s_Shown = 0;
};
