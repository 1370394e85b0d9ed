// The in-level state over lot 1 of the demo world in live play, with the
// engine's background thread: the personal information panel opened from
// the pause menu (request 38) over the selected person, and closed by its
// progress page back to the pause menu.
#include "target/game/statemachine/InLevelState.h"

#include "target/game/hub/GameData.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/CSPTarget.h"
#include "target/game/ui/targets/PERTarget.h"
#include "target/game/ui/targets/R2LTarget.h"
#include "tests/target/game/statemachine/InLevelFlowDriver.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

// Named for the file: its program builds its tests as one unit.
namespace in_level_personal_info_test {

using Flow = StateMachineFlow;

class InLevelPersonalInfoTest : public PersonalInfoWorld {
protected:
    void SetUp() override
    {
        PersonalInfoWorld::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(m_level.Enter([this] { Frame(); }));
    }
    void TearDown() override
    {
        m_level.Leave();
        PersonalInfoWorld::TearDown();
    }
    void Request(Flow::eGameState request)
    {
        m_level.Request(request, [this] { Frame(); });
    }

    InLevelFlowDriver m_level;
};

TEST_F(InLevelPersonalInfoTest, Request38OpensThePanelOverTheSelectedPersonAndItsCloseGivesThePauseMenuBack)
{
    Relate(Self(), *Member(1), 30);
    Self().SetNeighborPersonData(CSPTarget::kJobPersonData, 2);
    ASSERT_NO_FATAL_FAILURE(Request(Flow::GAMESTATE_PAUSE_MENU));
    ASSERT_NO_FATAL_FAILURE(Request(Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO));
    GameData* const gd = GetGameData();
    const auto* const panel = dynamic_cast<PERTarget*>(gd->m_pPDSTarget);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gd->m_pPAZTarget, nullptr) << "the panel replaces the pause menu";
    EXPECT_EQ(Get("R2L_TotInv"), "1");
    EXPECT_EQ(panel->GetR2LTarget()->GetRecord(0)->pNeighbor, Member(1));
    EXPECT_EQ(Text("CSP_JobName"), Keyed("job_cook_f"));

    Set("PRG_Cancel");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    for (int i = 0; i < 10 && Flow::IsFlowRequestPending(); ++i) Frame();
    EXPECT_EQ(Flow::GetCurrentState(), Flow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(gd->m_pPDSTarget, nullptr);
    EXPECT_NE(gd->m_pPAZTarget, nullptr);
}

}  // namespace in_level_personal_info_test
