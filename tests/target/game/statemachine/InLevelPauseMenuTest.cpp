// The in-level state over lot 1 of the demo world in live play, with the
// engine's background thread and the dialog service answered through its
// movie: the pause menu's save and quit row opening the save-and-quit
// questions (request 40), whose "save and quit" writes the save through the
// memory-card manager and leaves for the main menu, and whose death
// confirmation leaves without one.
#include "target/game/statemachine/InLevelState.h"

#include "platform/nand/NANDHost.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/SVQTarget.h"
#include "target/game/ui/targets/UITargets.h"
#include "tests/target/game/statemachine/InLevelFlowDriver.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

// Named for the file: its program builds its tests as one unit.
namespace in_level_pause_menu_test {

using Flow = StateMachineFlow;

class InLevelPauseMenuTest : public PersonalInfoWorld {
protected:
    void SetUp() override
    {
        PersonalInfoWorld::SetUp();
        if (HasFatalFailure()) return;
        PAZTarget::ResetForTest();
        ASSERT_NO_FATAL_FAILURE(m_level.Enter([this] { Frame(); }));
    }
    void TearDown() override
    {
        m_level.Leave();
        PAZTarget::ResetForTest();
        PersonalInfoWorld::TearDown();
    }
    void Request(Flow::eGameState request) { m_level.Request(request, [this] { Frame(); }); }
    // The pause menu's save and quit row chosen; the questions come up.
    SVQTarget* ChooseSaveAndQuit()
    {
        Request(Flow::GAMESTATE_PAUSE_MENU);
        EXPECT_NE(GetGameData()->m_pPAZTarget, nullptr);
        Set("PAZ_SetCurrTab", "8");
        Set("PAZ_TabSelected");
        for (int i = 0; i < 10 && Flow::IsFlowRequestPending(); ++i) Frame();
        EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT);
        EXPECT_EQ(GetGameData()->m_pPAZTarget, nullptr) << "the questions replace the menu";
        return m_level.m_state->GetSVQTarget();
    }
    void RunToTheMainMenu()
    {
        for (int i = 0; i < 600 && Flow::GetCurrentState() != Flow::GAMESTATE_MAINMENU; ++i) Frame();
        EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_MAINMENU);
        EXPECT_TRUE(GetGameData()->m_bMUQuitBackToMainMenu);
        EXPECT_EQ(m_level.m_state->GetSVQTarget(), nullptr);
    }

    InLevelFlowDriver m_level;
};

TEST_F(InLevelPauseMenuTest, SaveAndQuitWritesTheSaveAndLeavesTheLevelForTheMainMenu)
{
    RemoveSave();
    const SVQTarget* const questions = ChooseSaveAndQuit();
    ASSERT_NE(questions, nullptr);
    EXPECT_EQ(questions->GetMode(), SVQ_QuitToMainMenu);
    ASSERT_TRUE(RunUntilShown(u"pause_save_quit_body"));
    for (const char* press : {"G2D_DPAD_DOWN", "G2D_DPAD_DOWN", "G2D_X_BUTTON"}) G2DMovie::Set(press);
    for (int i = 0; i < 100 && !GetGameData()->m_pM2MTarget; ++i) Frame();
    ASSERT_NE(GetGameData()->m_pM2MTarget, nullptr) << "the save goes to the memory-card manager";
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), SVQTarget::kSaveAndQuitSource);
    G2DMovie::Set("M2M_loaded");
    RunToTheMainMenu();
    EXPECT_GT(NANDGetWriteCountForTest(), 0u);
    bool saved = false;
    ASSERT_EQ(VoksMemCardWrap::HasSavedGame(kSavePort, saved), EMC_SUCCESS);
    EXPECT_TRUE(saved);
}

TEST_F(InLevelPauseMenuTest, WithDeathImminentTheConfirmationsYesLeavesWithoutASave)
{
    RemoveSave();
    Self().GetPerson()->SetMotive(Motives::kHunger, -100.0f);
    ASSERT_NE(ChooseSaveAndQuit(), nullptr);
    ASSERT_TRUE(RunUntilShown(u"pause_quit_body"));
    for (const char* press : {"G2D_DPAD_DOWN", "G2D_X_BUTTON"}) G2DMovie::Set(press);
    RunToTheMainMenu();
    EXPECT_EQ(GetGameData()->m_pM2MTarget, nullptr);
    EXPECT_EQ(NANDGetWriteCountForTest(), 0u);
}

}  // namespace in_level_pause_menu_test
