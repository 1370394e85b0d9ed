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
    void Offer() { Unlocks().GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsPrompted); }
    bool Show(TutorialGUIManager& tutorials, bool grant = false)
    {
        const size_t before = UIDialog::Spawns().size();
        tutorials.TryCreateTutorialDialog(kWants, "tut_title", "tut_body", true, grant, &Record);
        return UIDialog::Spawns().size() > before;
    }
};

TEST_F(UITutorialGUIManagerTest, APopUpIsShownOnlyWhenOfferedNotSwitchedOffAndNotYetGranted)
{
    TutorialGUIManager tutorials;
    EXPECT_FALSE(Show(tutorials)) << "pop-ups not offered yet";
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, nullptr);

    Offer();
    ASSERT_TRUE(Show(tutorials, true));
    EXPECT_TRUE(tutorials.m_TutorialIsActive);
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, &Record);
    EXPECT_TRUE(Unlocks().IsUnlocked(kTutorial, kWants)) << "granted at once";
    const UIDialogRequest& box = UIDialog::Spawns().back().request;
    EXPECT_EQ(Narrow(box.title), "tut_title");
    EXPECT_EQ(Narrow(box.body), "tut_body");
    EXPECT_EQ(box.timeoutEnabled, 1);
    EXPECT_EQ(box.m_iconShaderId, TutorialGUIManager::kTutorialIconID);

    EXPECT_FALSE(Show(tutorials)) << "already granted";
    EXPECT_EQ(tutorials.m_pTutorialDialogCallback, nullptr) << "the last caller's callback is dropped";

    Unlocks().GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsDisabled);
    Unlocks().SetStatus(kTutorial, kWants, 0);
    EXPECT_FALSE(Show(tutorials)) << "switched off";
}

TEST_F(UITutorialGUIManagerTest, ATimeOutReportsThreeAndACloseMinusOne)
{
    Offer();
    TutorialGUIManager tutorials;
    ASSERT_TRUE(Show(tutorials));
    UIDialog::Spawns().back().request.m_cbFtor(3);
    EXPECT_FALSE(tutorials.m_TutorialIsActive);
    ASSERT_TRUE(Show(tutorials)) << "not granted by the first";
    UIDialog::Spawns().back().request.m_cbFtorDialogClosed();
    EXPECT_EQ(g_answers, (std::vector<int>{3, -1}));
    EXPECT_FALSE(tutorials.m_TutorialIsActive);
}

}  // namespace
