// MMUTarget: the main-menu screen, which the game data holds while it
// lives. Until the front end lands this is its least stand-in: it shows from
// construction, records how each memory screen the flow ended was told to
// it, and offers one choice, the quick new game, which the player's select
// takes and posts as GAMESTATE_HUD. The interface's update step gives the
// live menu the player's input through UpdateAll. One main menu lives at a
// time.
#pragma once

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

class MMUTarget : public UIObjectBase {
public:
    MMUTarget()
    {
        s_pLive = this;
        ++s_Shown;
    }
    ~MMUTarget() override
    {
        if (s_pLive == this) s_pLive = nullptr;
    }

    // true when a load was accepted; false when it or the boot check was
    // cancelled.
    void OnStartGameComplete(bool accepted) { m_startGameResults.push_back(accepted); }
    const std::vector<bool>& GetStartGameResults() const { return m_startGameResults; }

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

    static inline MMUTarget* s_pLive = nullptr;
    static inline int32_t s_Shown = 0;
};
