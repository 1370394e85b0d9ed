// The personal information panel over lot 1 of the demo world: the movie's
// tab index translated into a tab and handed to the pages, each tab's
// tutorial pop-ups shown through the dialog service one after another,
// marked seen by their last, and the rumble of a roll-over.
#include "target/game/ui/targets/PERTarget.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/CSPTarget.h"
#include "target/game/ui/targets/PRGTarget.h"
#include "target/game/ui/targets/R2LTarget.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace per_target_test {

using Flow = StateMachineFlow;
constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;

class PERTargetTest : public PersonalInfoWorld {
protected:
    // The tabs' tests run without pop-ups: the player switched them off.
    void WithoutPopUps() { Hood().GetGoalAndUnlockData().GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsDisabled); }
    bool Seen(GoalUnlock::TutorialUnlockIndex index)
    {
        return Hood().GetGoalAndUnlockData().IsUnlocked(kTutorial, index);
    }
    // The body of the dialog on show once the service has brought it up;
    // empty when none comes.
    std::u16string Shown()
    {
        for (int i = 0; i < 20; ++i)
            if (const std::u16string body = Frame().body; !body.empty()) return body;
        return u"";
    }
    // Takes the pop-up on show; the body of the one that follows it at once,
    // empty when the service goes idle instead.
    std::u16string TakeAndNext()
    {
        const std::u16string taken = Shown();
        G2DMovie::Set("G2D_X_BUTTON");
        for (int i = 0; i < 100; ++i) {
            const std::u16string body = Frame().body;
            if (Service().GetDialogState() == eG2DState_None) return u"";
            if (Service().GetDialogState() == eG2DState_Visible && body != taken) return body;
        }
        return u"<stuck>";
    }
};

TEST_F(PERTargetTest, TheMovieIndexNamesATabThroughTheTableAndAnIndexOutsideItChangesNothing)
{
    struct Case {
        const char* index;
        uint32_t tab;
    };
    // A start on tab 3 shows what an ignored index leaves.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3},  {"4", 5}, {"5", 6},
                          {"6", 0}, {"3", 3}, {"7", 3}, {"-1", 3}, {"", 0}};
    WithoutPopUps();
    OpenPanel();
    for (const char* variable : {"PER_set_tab", "PER_HoverTab"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << variable << " " << c.index);
            Set(variable, c.index);
            EXPECT_EQ(PERTarget::m_lastTab, c.tab);
        }
    }
}

TEST_F(PERTargetTest, APageLightsItsTabIconWhileItsTabIsShownAndTheLastTabOutlivesThePanel)
{
    struct Case {
        const char* index;
        const char* slot;
        uint32_t lit;
        uint32_t normal;
    };
    const Case cases[] = {
        {"1", "R2L_TabIcon0", R2LTarget::kTabSelectedIcon, R2LTarget::kTabIcon},
        {"2", "CSP_TabIcon0", CSPTarget::CSP_TabSelectedIconIds[0], CSPTarget::CSP_TabIconIds[0]},
        {"3", "CSP_TabIcon1", CSPTarget::CSP_TabSelectedIconIds[1], CSPTarget::CSP_TabIconIds[1]},
        {"4", "CSP_TabIcon2", CSPTarget::CSP_TabSelectedIconIds[2], CSPTarget::CSP_TabIconIds[2]},
        {"5", "PRG_TabIcon0", PRGTarget::kTabSelectedIcon, PRGTarget::kTabIcon},
    };
    WithoutPopUps();
    OpenPanel();
    EXPECT_EQ(Picture("PER_titleIcon"), PERTarget::kTitleIcon);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(Picture(c.slot), c.normal);
        Set("PER_set_tab", c.index);
        EXPECT_EQ(Picture(c.slot), c.lit);
        Set("PER_set_tab", "0");
        EXPECT_EQ(Picture(c.slot), c.normal);
    }

    Set("PER_set_tab", "5");
    m_panel.reset();
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU) << "a panel deleted leads back to the pause menu";
    const PERTarget& next = OpenPanel();
    EXPECT_EQ(PERTarget::m_lastTab, PERTarget::kTabProgress) << "the tab the next panel leaves first";
    EXPECT_EQ(Picture("PRG_TabIcon0"), PRGTarget::kTabIcon);
    EXPECT_EQ(Get("PER_exists"), "loaded");
    EXPECT_EQ(Get("PER_pet_test"), "0");
    EXPECT_TRUE(next.IsMovieLoaded());
}

TEST_F(PERTargetTest, RelationshipsShowTheSummaryThenTheDetailsOnceClosedAndNothingOnTheNextVisit)
{
    OpenPanel();
    Set("PER_set_tab", "1");
    EXPECT_EQ(Shown(), Keyed("rel_help_summary_body"));
    EXPECT_EQ(MemCardText(Service().GetTitle()), Keyed("rel_help_title"));
    EXPECT_FALSE(Seen(GoalUnlock::kTutorial_Relationships));
    EXPECT_EQ(TakeAndNext(), Keyed("rel_help_body")) << "the next page as the first closes";
    EXPECT_TRUE(Seen(GoalUnlock::kTutorial_Relationships));
    EXPECT_EQ(TakeAndNext(), u"");

    Set("PER_set_tab", "2");
    EXPECT_EQ(TakeAndNext(), u"");
    Set("PER_set_tab", "1");
    EXPECT_EQ(Shown(), u"") << "seen";
}

TEST_F(PERTargetTest, WantsAndFearsShowThreePagesInARowAndOnlyTheThirdMarksTheTutorialSeen)
{
    OpenPanel();
    Set("PER_set_tab", "0");
    const char* const pages[] = {"wf_help_summary_body", "wf_help_summary2_body", "wf_help_body"};
    EXPECT_EQ(Shown(), Keyed(pages[0]));
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(pages[i]);
        EXPECT_EQ(MemCardText(Service().GetTitle()), Keyed("wf_help_title"));
        EXPECT_EQ(Seen(GoalUnlock::kTutorial_WantsFears), i == 2) << "marked as the last page opens";
        EXPECT_EQ(TakeAndNext(), i == 2 ? u"" : Keyed(pages[i + 1]));
    }
    Set("PER_set_tab", "6");
    EXPECT_EQ(PERTarget::m_lastTab, PERTarget::kTabWantsFears);
    EXPECT_EQ(Shown(), u"") << "seen";
}

TEST_F(PERTargetTest, TheCareerTabsTutorialsAreMarkedSeenAsTheyOpenAndProgressHasNone)
{
    struct Case {
        const char* index;
        GoalUnlock::TutorialUnlockIndex tutorial;
        const char* title;
        const char* body;
    };
    const Case cases[] = {
        {"2", GoalUnlock::kTutorial_Career, "career_help_title", "career_help_body"},
        {"3", GoalUnlock::kTutorial_Skills, "skill_help_title", "skill_help_body"},
        {"4", GoalUnlock::kTutorial_Personality, "personality_help_title", "personality_help_body"},
    };
    OpenPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Set("PER_set_tab", c.index);
        EXPECT_EQ(Shown(), Keyed(c.body));
        EXPECT_EQ(MemCardText(Service().GetTitle()), Keyed(c.title));
        EXPECT_TRUE(Seen(c.tutorial));
        EXPECT_EQ(TakeAndNext(), u"") << "one page";
    }
    Set("PER_set_tab", "5");
    EXPECT_EQ(Shown(), u"");

    // Without the display's manager there is no one to show a pop-up.
    m_display.reset();
    EXPECT_FALSE(show_tutorial(GoalUnlock::kTutorial_WantsFears, "wf_help_title", "wf_help_body", true));
    EXPECT_FALSE(Seen(GoalUnlock::kTutorial_WantsFears));
}

TEST_F(PERTargetTest, ARollOverRumblesOnlyWithRumbleOnInTheOptions)
{
    OpenPanel();
    Options().m_bRumble = false;
    Set("PER_Rollover");
    EXPECT_TRUE(m_rumblePad.rumbles.empty());
    Options().m_bRumble = true;
    Set("PER_Rollover");
    EXPECT_EQ(m_rumblePad.rumbles, (std::vector<RumbleRecordingPad::Rumble>{{1.0f, 0.0f, 0.05f, 0.0f}}));
}

}  // namespace per_target_test
