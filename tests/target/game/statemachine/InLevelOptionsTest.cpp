// The in-level state over lot 1 of the demo world in live play, with the
// engine's background thread and the dialog service answered through its
// movie: the options page opened from the pause menu (request 39), and its
// save and quit through the memory-card manager's question, either saved
// and ended in the main menu or cancelled and back on the same page
// through request 29.
#include "target/game/statemachine/InLevelState.h"

#include "platform/nand/NANDHost.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/M2MTarget.h"
#include "target/game/ui/targets/O2TTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/target/game/ui/targets/OptionsPageWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace in_level_options_test {

using Flow = StateMachineFlow;

constexpr int32_t kMenuState = 9;

class InLevelOptionsFlow final : public StateMachineFlow {
public:
    InLevelOptionsFlow() : StateMachineFlow(0, 0x564F4B53) {}
    ~InLevelOptionsFlow() override { DeleteAllStates(); }
};

class InLevelOptionsTest : public OptionsPageWorld {
protected:
    void SetUp() override
    {
        OptionsPageWorld::SetUp();
        if (HasFatalFailure()) return;
        m_flow.AddState(new StateMachineState(kMenuState));
        m_state = new InLevelStoryState;
        m_flow.AddState(m_state);
        StateMachineManager::GetManager()->AddMachine(&m_flow);
        m_flow.SetNextState(kMenuState, 0.0f);
        Frame();
        m_flow.CallState(13);
        Frame();
        ASSERT_EQ(m_flow.GetCurStateId(), 13);
    }
    void TearDown() override
    {
        StateMachineManager::GetManager()->RemoveAllMachines();
        m_flow.Shutdown();
        GameData* const gd = GetGameData();
        delete gd->m_pPAZTarget;
        gd->m_pPAZTarget = nullptr;
        delete gd->m_pM2MTarget;
        gd->m_pM2MTarget = nullptr;
        delete gd->m_pHUDTarget;
        gd->m_pHUDTarget = nullptr;
        m_flow.DeleteAllStates();
        OptionsPageWorld::TearDown();
    }

    // Posts the request and runs frames until the state has taken it.
    void Request(Flow::eGameState request)
    {
        Flow::SetFlowRequest(request);
        for (int i = 0; i < 10 && Flow::IsFlowRequestPending(); ++i) Frame();
        ASSERT_FALSE(Flow::IsFlowRequestPending()) << "request " << request;
    }
    // The options page opened from the pause menu, its quit taken and the
    // manager's question on show.
    O2TTarget* QuitFromTheOptions()
    {
        Request(Flow::GAMESTATE_PAUSE_MENU);
        Request(Flow::GAMESTATE_PAUSE_MENU_OPTIONS);
        O2TTarget* const page = m_state->GetO2TTarget();
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU_OPTIONS);
        EXPECT_EQ(GetGameData()->m_pPAZTarget, nullptr) << "the page replaces the pause menu";
        if (!page) return nullptr;
        Set("O2T_Quit_Game");
        for (int i = 0; i < 10 && !GetGameData()->m_pM2MTarget; ++i) Frame();
        EXPECT_NE(GetGameData()->m_pM2MTarget, nullptr);
        G2DMovie::Set("M2M_loaded");
        EXPECT_TRUE(RunUntilShown(u"ngc_yesno_savebeforequit_body"));
        EXPECT_EQ(Get("O2T_CancelEnabled"), "0") << "the page holds while the manager asks";
        return page;
    }

    InLevelOptionsFlow m_flow;
    InLevelStoryState* m_state = nullptr;
};

TEST_F(InLevelOptionsTest, ACancelledSaveBringsTheSamePageBackThrough29)
{
    O2TTarget* const page = QuitFromTheOptions();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(Answer({"G2D_DPAD_DOWN", "G2D_DPAD_DOWN", "G2D_X_BUTTON"}));
    for (int i = 0; i < 100 && GetGameData()->m_pM2MTarget; ++i) Frame();
    EXPECT_EQ(GetGameData()->m_pM2MTarget, nullptr);
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU);
    EXPECT_EQ(m_state->GetO2TTarget(), page);
    EXPECT_FALSE(page->IsSaveActive());
    EXPECT_TRUE(Heard(TakeCalls(), "O2T_GameSaveDone"));
    EXPECT_EQ(Get("O2T_CancelEnabled"), "1");
    EXPECT_EQ(NANDGetWriteCountForTest(), 0u);

    // Closed, the page gives the pause menu back.
    Set("O2T_Close_Screen");
    ASSERT_NO_FATAL_FAILURE(Request(Flow::GAMESTATE_PAUSE_MENU));
    EXPECT_EQ(m_state->GetO2TTarget(), nullptr);
    EXPECT_NE(GetGameData()->m_pPAZTarget, nullptr);
}

TEST_F(InLevelOptionsTest, ASavedQuitWritesTheSaveAndLeavesTheLevelForTheMainMenu)
{
    RemoveSave();
    ASSERT_NE(QuitFromTheOptions(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Answer({"G2D_X_BUTTON"}));
    for (int i = 0; i < 600 && Flow::GetCurrentState() != Flow::GAMESTATE_MAINMENU; ++i) Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_MAINMENU);
    EXPECT_TRUE(GetGameData()->m_bMUQuitBackToMainMenu);
    EXPECT_EQ(m_state->GetO2TTarget(), nullptr);
    EXPECT_EQ(GetGameData()->m_pM2MTarget, nullptr);
    EXPECT_GT(NANDGetWriteCountForTest(), 0u);
    bool saved = false;
    ASSERT_EQ(VoksMemCardWrap::HasSavedGame(kSavePort, saved), EMC_SUCCESS);
    EXPECT_TRUE(saved);
}

}  // namespace in_level_options_test
