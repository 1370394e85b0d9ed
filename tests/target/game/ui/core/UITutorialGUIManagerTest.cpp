// The tutorial pop-ups over the neighbourhood's unlocks: shown only once the
// pop-ups were offered and not switched off, once per tutorial, and the
// answer (a time-out's 3, a close's -1) reported to the caller's callback.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TutorialGUIManager = UISimulatorSupport::TutorialGUIManager;
constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;
constexpr auto kWants = GoalUnlock::kTutorial_WantsPanel;

// The callback is a plain function pointer without a context argument, so its answers go into a
// global that SetUp empties for each test.
std::vector<int> g_answers;
void Record(int selection) { g_answers.push_back(selection); }

class UITutorialGUIManagerTest : public UISimulatorSupportWorld {
protected:
    void SetUp() override
    {
        UISimulatorSupportWorld::SetUp();
        g_answers.clear();
    }
    GoalUnlock& Unlocks() { return m_hood->GetGoalAndUnlockData(); }
    // Sets the unlock that every pop-up waits for; a test that skips it sees none.
    void Offer() { Unlocks().GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsPrompted); }
    // Whether the call put a pop-up on show; the service has none before.
    bool Show(TutorialGUIManager& tutorials, bool grant = false)
    {
        // A dialog left over from an earlier step would make the result true whatever the call
        // did, so the service has to be idle first.
        EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None);
        // With grant set the tutorial is unlocked as soon as it is shown, and later calls are
        // refused; without it the same tutorial can be shown again.
        tutorials.TryCreateTutorialDialog(kWants, "tut_title", "tut_body", true, grant, &Record);
        return (*m_dialogs)->GetDialogState() != eG2DState_None;
    }
};

TEST_F(UITutorialGUIManagerTest, APopUpIsShownOnlyWhenOfferedNotSwitchedOffAndNotYetGranted)
{
    TutorialGUIManager tutorials;
    EXPECT_FALSE(Show(tutorials)) << "pop-ups not offered yet";
    // A refused call must not keep the callback, or a later answer could reach a caller whose
    // pop-up was never shown.
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, nullptr);

    Offer();
    ASSERT_TRUE(Show(tutorials, true));
    EXPECT_TRUE(tutorials.m_TutorialIsActive);
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, &Record);
    EXPECT_TRUE(Unlocks().IsUnlocked(kTutorial, kWants)) << "granted at once";
    const G2DTarget& box = **m_dialogs;
    EXPECT_EQ(Narrow(box.GetTitle()), "tut_title");
    EXPECT_EQ(ShownBody(), "tut_body");
    EXPECT_TRUE(box.IsTimeoutEnabled());
    EXPECT_EQ(G2DMovie::PictureId("G2D_icon"), TutorialGUIManager::kTutorialIconID);
    // The X button is reported as selection 0.
    G2DMovie::Answer("G2D_X_BUTTON");
    EXPECT_EQ(g_answers, std::vector<int>{0});

    EXPECT_FALSE(Show(tutorials)) << "already granted";
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, nullptr) << "the last caller's callback is dropped";

    Unlocks().GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsDisabled);
    // The grant made above is taken back, so that the switched-off unlock alone can be the reason
    // for the refusal.
    Unlocks().SetStatus(kTutorial, kWants, 0);
    EXPECT_FALSE(Show(tutorials)) << "switched off";
}

TEST_F(UITutorialGUIManagerTest, ATimeOutReportsThreeAndACloseMinusOne)
{
    Offer();
    TutorialGUIManager tutorials;
    ASSERT_TRUE(Show(tutorials));
    // Nobody presses a button; the time-out itself ends the dialog, reports 3 and clears the
    // active flag, which lets the next Show start from an idle service.
    G2DMovie::TimeOut();
    EXPECT_EQ(g_answers, std::vector<int>{3});
    EXPECT_FALSE(tutorials.m_TutorialIsActive);
    ASSERT_TRUE(Show(tutorials)) << "not granted by the first";
    G2DMovie::Show();
    // Hiding alone gives no selection. Once the movie reports the close, the callback receives -1,
    // the active flag falls and the service is idle again.
    tutorials.m_UIDialog.HideDialog();
    G2DMovie::Close();
    EXPECT_EQ(g_answers, (std::vector<int>{3, -1})) << "hidden unanswered, reported through the service";
    EXPECT_FALSE(tutorials.m_TutorialIsActive);
    EXPECT_EQ((*m_dialogs)->GetDialogState(), eG2DState_None);
}

}  // namespace
