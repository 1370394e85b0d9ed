// The save-and-quit questions over lot 1 with the family's first member
// selected, answered through the dialog service's movie: the chain of
// questions and backing out of it, the death confirmation in the root's
// place, the saves it posts, the neighbourhood's question and a failed
// save's new start.
#include "target/game/ui/targets/SVQTarget.h"

#include "target/game/simulator/object/Motives.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace svq_target_test {

using Flow = StateMachineFlow;
using Questions = SVQTarget;

const std::vector<const char*> kFirst = {"G2D_X_BUTTON"};
const std::vector<const char*> kSecond = {"G2D_DPAD_DOWN", "G2D_X_BUTTON"};
const std::vector<const char*> kThird = {"G2D_DPAD_DOWN", "G2D_DPAD_DOWN", "G2D_X_BUTTON"};
const std::vector<const char*> kBackOut = {"G2D_CANCEL_BUTTON"};

const std::u16string kRoot = u"pause_save_quit_body";
const std::u16string kConfirm = u"pause_quit_body";
const std::u16string kNeighborhood = u"pause_neighborhood_body";

class SVQTargetTest : public PersonalInfoWorld {
protected:
    void TearDown() override
    {
        m_questions.reset();
        GetULMGlobals()->m_pauseMenuLockout = false;
        PersonalInfoWorld::TearDown();
    }
    Questions& Open(SVQMode mode)
    {
        Flow::ResetForTest();
        Questions& q = m_questions.emplace(mode);
        return q;
    }
    // The question with body on show, then the presses that answer it and
    // frames until the answer is taken: a request posted, the dialog gone
    // or another question on show. The request, -1 for none.
    int32_t Ask(const std::u16string& body, const std::vector<const char*>& presses)
    {
        EXPECT_TRUE(RunUntilShown(body)) << "waiting for " << std::string(body.begin(), body.end());
        for (const char* press : presses) G2DMovie::Set(press);
        for (int i = 0; i < 100 && !Flow::IsFlowRequestPending(); ++i) {
            const FlowFrame& f = Frame();
            if (Service().GetDialogState() == eG2DState_None || (!f.body.empty() && f.body != body)) break;
        }
        return Flow::IsFlowRequestPending() ? int32_t(Flow::GetFlowRequest()) : -1;
    }
    // Frames until the dialog service has put its last dialog away.
    void Settle()
    {
        for (int i = 0; i < 100 && Service().GetDialogState() != eG2DState_None; ++i) Frame();
        ASSERT_EQ(Service().GetDialogState(), eG2DState_None);
    }

    std::optional<Questions> m_questions;
};

TEST_F(SVQTargetTest, QuitThenBackingOutAsksTheRootAgainAndASecondBackOutLeavesForThePauseMenu)
{
    const Questions& q = Open(SVQ_QuitToMainMenu);
    ASSERT_TRUE(RunUntilShown(kRoot));
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"pause_save", u"pause_quit", u"pause_save_and_quit"}));
    EXPECT_EQ(Picture("G2D_icon"), Questions::kSaveQuitIcon);
    EXPECT_TRUE(Heard(TakeCalls(), "O2T_GameSaveStart"));
    EXPECT_EQ(Ask(kRoot, kSecond), -1);
    EXPECT_EQ(Ask(kConfirm, kBackOut), -1);
    EXPECT_EQ(q.GetBackoutState(), SVQState_End);
    EXPECT_EQ(Ask(kRoot, kBackOut), int32_t(Flow::GAMESTATE_PAUSE_MENU));

    // "no" to the confirmation goes back to the root too.
    Open(SVQ_QuitToMainMenu);
    Ask(kRoot, kSecond);
    EXPECT_EQ(Ask(kConfirm, kFirst), -1);
    EXPECT_TRUE(RunUntilShown(kRoot));
    EXPECT_EQ(Ask(kRoot, kSecond), -1);
    EXPECT_EQ(Ask(kConfirm, kSecond), int32_t(Flow::GAMESTATE_MAINMENU));
}

TEST_F(SVQTargetTest, SaveAndSaveAndQuitPostTheSaveWithTheirSources)
{
    const struct {
        const std::vector<const char*>* presses;
        int32_t source;
    } cases[] = {{&kFirst, Questions::kSaveSource}, {&kThird, Questions::kSaveAndQuitSource}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        UIDB::UIDBSetInt("MEM_source", 0);
        Open(SVQ_QuitToMainMenu);
        EXPECT_EQ(Ask(kRoot, *c.presses), int32_t(Flow::GAMESTATE_PAUSE_MENU_GAME_SAVE));
        EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), c.source);
    }
}

TEST_F(SVQTargetTest, WithDeathImminentOrTheMenuLockedOnlyTheConfirmationIsAskedWithNoSave)
{
    for (const bool death : {true, false}) {
        SCOPED_TRACE(death ? "death" : "lockout");
        Self().GetPerson()->SetMotive(Motives::kHunger, death ? -100.0f : 50.0f);
        GetULMGlobals()->m_pauseMenuLockout = !death;
        UIDB::UIDBSetInt("MEM_source", 0);
        Open(SVQ_QuitToMainMenu);
        EXPECT_EQ(Ask(kConfirm, kFirst), int32_t(Flow::GAMESTATE_PAUSE_MENU)) << "no";
        Open(SVQ_QuitToMainMenu);
        EXPECT_EQ(Ask(kConfirm, kBackOut), int32_t(Flow::GAMESTATE_PAUSE_MENU)) << "backed out";
        Open(SVQ_QuitToMainMenu);
        EXPECT_EQ(Ask(kConfirm, kSecond), int32_t(Flow::GAMESTATE_MAINMENU)) << "yes";
        EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), 0) << "nothing saved";
    }
}

TEST_F(SVQTargetTest, TheNeighbourhoodsYesGivesBackOnePauseReferenceAndNoGoesBackToThePauseMenu)
{
    Open(SVQ_QuitToNeighborhoodScreen);
    ASSERT_TRUE(RunUntilShown(kNeighborhood));
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"no", u"yes"}));
    EXPECT_EQ(Picture("G2D_icon"), Questions::kNeighborhoodIcon);
    EXPECT_EQ(Ask(kNeighborhood, kFirst), int32_t(Flow::GAMESTATE_PAUSE_MENU));
    Questions& q = Open(SVQ_QuitToNeighborhoodScreen);
    EXPECT_EQ(Ask(kNeighborhood, kSecond), int32_t(Flow::GAMESTATE_PAUSE_MENU_NEIGHBORHOOD));
    ASSERT_NO_FATAL_FAILURE(Settle());

    // The dialog service holds a pause reference of its own while it shows:
    // the answers are counted with none on show.
    H2DTarget::ResetPauseCountForTest();
    H2DTarget::IncPause(false);
    H2DTarget::IncPause(false);
    for (const int selection : {0, 1}) {
        SCOPED_TRACE(selection);
        Flow::ResetForTest();
        TakeCalls();
        UIAUDIO::Instance()->ResetForTest();
        q.OnNeighborhoodDialogClose(selection);
        EXPECT_EQ(H2DTarget::GetPauseCount(), 2 - selection);
        EXPECT_EQ(Flow::GetFlowRequest(),
                  selection == 1 ? Flow::GAMESTATE_PAUSE_MENU_NEIGHBORHOOD : Flow::GAMESTATE_PAUSE_MENU);
        EXPECT_EQ(Heard(TakeCalls(), "O2T_GameSaveDone"), selection == 1);
    }
    H2DTarget::ResetPauseCountForTest();
}

TEST_F(SVQTargetTest, ASavesEndAsksAgainFromTheStartWhateverItsResult)
{
    for (const SVQMode mode : {SVQ_QuitToMainMenu, SVQ_QuitToNeighborhoodScreen}) {
        const std::u16string& root = mode == SVQ_QuitToMainMenu ? kRoot : kNeighborhood;
        Questions& q = Open(mode);
        Ask(root, mode == SVQ_QuitToMainMenu ? kFirst : kBackOut);
        Flow::ResetForTest();
        TakeCalls();
        q.OnSaveGameComplete(false);
        const std::vector<std::string> calls = TakeCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "O2T_GameSaveDone") << "the movie told first";
        EXPECT_TRUE(RunUntilShown(root));
        EXPECT_EQ(q.GetBackoutState(), SVQState_End);
    }
}

}  // namespace svq_target_test
