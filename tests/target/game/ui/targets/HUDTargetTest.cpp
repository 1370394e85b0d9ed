// The live-mode display target: the clock it writes into the interface
// database, the job display the trees drive, its show and hide under the
// tutorial's locks, and the manager it owns on the game data. The movie's
// side is played by the test: every function the display calls is heard.
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "target/game/simulator/core/cSimulator.h"
#include "target/game/ui/core/UIDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture works on the display held in m_display and checks two outputs: the values written to
// UIDB and the calls the movie hears. UIDB outlives a display, so it is reset before and after
// each test, or one test's clock could pass for the next one's.
class HUDTargetTest : public ActionMenuWorld {
protected:
    void SetUp() override
    {
        m_heardPrefix = "";
        ActionMenuWorld::SetUp();
        UIDB::ResetForTest();
        // Drops the calls heard during setup, so a test compares just those it causes; taking the
        // calls also empties the list.
        TakeCalls();
    }
    void TearDown() override
    {
        UIDB::ResetForTest();
        ActionMenuWorld::TearDown();
    }

    void SetClock(int16_t hour, int16_t minute, int16_t second)
    {
        m_sim->SetGlobal(cSimulator::kGlobalHour, hour);
        m_sim->SetGlobal(cSimulator::kGlobalMinute, minute);
        m_sim->SetGlobal(cSimulator::kGlobalSecond, second);
    }
    // Joins the five clock values unpadded, with the 24-hour value last: ten past midnight and
    // seven seconds reads "12:10:7 am 0".
    static std::string Clock()
    {
        const std::u16string meridian = UIDB::UIDBGetString("meridian");
        return std::to_string(UIDB::UIDBGetInt("hours")) + ":" + std::to_string(UIDB::UIDBGetInt("mins")) + ":" +
               std::to_string(UIDB::UIDBGetInt("secs")) + " " + std::string(meridian.begin(), meridian.end()) +
               " " + std::to_string(UIDB::UIDBGetInt("hours24"));
    }
    // A display made afresh at the simulator's clock.
    void NewDisplay()
    {
        // The old display goes before the new one is made, because its end clears the manager
        // pointer on the game data. m_menu stays null afterwards, so a test that calls this
        // reaches the display through Hud().
        m_menu = nullptr;
        m_display.reset();
        m_display.emplace();
    }
};

TEST_F(HUDTargetTest, TheClockIsWrittenAsTheDisplayIsMadeThenEveryThirtyFrames)
{
    // The hours where a 12-hour clock turns: 0 shows as 12 am, 12 as 12 pm and 13 as 1 pm, while
    // hours24 keeps the simulator's hour.
    const struct {
        int16_t hour, minute;
        const char* clock;
    } cases[] = {
        {0, 10, "12:10:7 am 0"},
        {12, 0, "12:0:7 pm 12"},
        {13, 5, "1:5:7 pm 13"},
        {23, 59, "11:59:7 pm 23"},
        {1, 0, "1:0:7 am 1"},
    };
    for (const auto& c : cases) {
        SetClock(c.hour, c.minute, 7);
        NewDisplay();
        EXPECT_EQ(Clock(), c.clock) << "at construction";
    }

    // The clock moves on between construction and the first frame, so 10:45:1 can come only from
    // the update.
    SetClock(9, 30, 0);
    NewDisplay();
    SetClock(10, 45, 1);
    Frame();
    EXPECT_EQ(Clock(), "10:45:1 am 10") << "the first update writes it";
    SetClock(11, 0, 2);
    for (int32_t frame = 0; frame < 29; ++frame) Frame();
    EXPECT_EQ(Clock(), "10:45:1 am 10") << "29 frames later, not yet";
    Frame();
    EXPECT_EQ(Clock(), "11:0:2 am 11");
}

TEST_F(HUDTargetTest, TheJobDisplaySendsItsModeOnlyWhenItChangesAndModeZeroClearsIt)
{
    EXPECT_FALSE(Hud().GetHUDMode());
    // The arguments are mode, level and player number, but the movie is sent the player number
    // before the mode and no level: (3, 4, 2) becomes "setHUDMode 2 3".
    EXPECT_TRUE(Hud().RequestHUD(3, 4, 2));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"setHUDMode 2 3"});
    EXPECT_TRUE(Hud().GetHUDMode());
    EXPECT_EQ(Hud().GetHUDJobLevel(), 4);

    // With mode and level unchanged the request still succeeds, but the new player number 9 is
    // dropped and 2 stays.
    EXPECT_TRUE(Hud().RequestHUD(3, 4, 9));
    EXPECT_TRUE(TakeCalls().empty()) << "the same mode and level";
    EXPECT_EQ(Hud().GetJobActivePlayerNum(), 2);

    EXPECT_TRUE(Hud().RequestHUD(0, 7, 5));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"setHUDMode 0 0"});
    EXPECT_EQ(Hud().GetHUDJobLevel(), 0) << "mode 0 clears the level whatever was passed";
    EXPECT_EQ(Hud().GetJobActivePlayerNum(), 0);
    EXPECT_FALSE(Hud().ApplyMotiveCurveArray(0, 1)) << "no curves without a level";

    int32_t control = 0;
    EXPECT_TRUE(Hud().AddHUDControl(6, 0, control));
    EXPECT_EQ(control, 6);
    EXPECT_TRUE(Hud().ManageHUD(5, 7, 0)) << "an unknown operation";
    EXPECT_TRUE(TakeCalls().empty());
}

// The display movie's state stays hidden: hiding calls nothing; showing
// calls "showHud" once the first update has set the tutorial stage that
// locks nothing, and stage 0 before it locks the show.
TEST_F(HUDTargetTest, ShowAndHideFollowTheTutorialLocksAndTheHiddenState)
{
    NewDisplay();
    TakeCalls();
    EXPECT_TRUE(Hud().ManageHUD(0, 0, 0));
    EXPECT_TRUE(TakeCalls().empty()) << "stage 0 locks the show";
    // The first update moves the tutorial off stage 0; whatever it calls is discarded before
    // hiding and showing are tried again.
    Frame();
    TakeCalls();
    EXPECT_TRUE(Hud().ManageHUD(0, 1, 0));
    EXPECT_TRUE(TakeCalls().empty()) << "hiding a hidden display calls nothing";
    EXPECT_TRUE(Hud().ManageHUD(0, 0, 0));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"showHud"});
    EXPECT_EQ(Hud().GetHUDState(), HUDTarget::kHUDHidden) << "no movie tells it otherwise";
}

TEST_F(HUDTargetTest, TheDisplayOwnsItsManagerOnTheGameDataAndTheMainMenuEndsItsVisibility)
{
    EXPECT_EQ(GetGameData()->m_pH2DTarget, Hud().GetH2DTarget());
    EXPECT_TRUE(Hud().ShouldHUDBeVisible());
    EXPECT_TRUE(H2DTarget::ShouldH2DBeVisible());
    // Kept in a local because the display is gone when the pad is searched for this filter again.
    const int32_t filter = Hud().GetFilterId();
    ASSERT_GE(m_pad.GetFilterIndex(uint32_t(filter)), 0);
    EXPECT_EQ(m_pad.GetFilterEntry(m_pad.GetFilterIndex(uint32_t(filter))).m_filterMask,
              m_pad.GetCmdButtonMask(ECTRL_CMD_SPEED_TIME) | m_pad.GetCmdButtonMask(ECTRL_CMD_SLOW_TIME));

    Hud().GotoMainMenu();
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_MAINMENU);
    EXPECT_FALSE(Hud().ShouldHUDBeVisible());
    EXPECT_FALSE(H2DTarget::ShouldH2DBeVisible()) << "a transition pending";
    EXPECT_FALSE(Hud().IsMenuAvailable());
    // Clears the pending request, so that the last check fails visibility for want of a display
    // and not because of the transition.
    StateMachineFlow::ResetForTest();

    m_menu = nullptr;
    m_display.reset();
    EXPECT_EQ(GetGameData()->m_pH2DTarget, nullptr);
    EXPECT_EQ(m_pad.GetFilterIndex(uint32_t(filter)), -1) << "its filter went with it";
    EXPECT_FALSE(H2DTarget::ShouldH2DBeVisible()) << "no display";
}

}  // namespace
