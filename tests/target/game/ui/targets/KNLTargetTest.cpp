// The kennel dialog over the pet-point world, driven as its movie drives
// it: the days' steps and their caps by the balance and the fortnight,
// cancelling at any time, and what a confirmed stay takes from the
// family's balance and answers the tree.
#include "target/game/ui/targets/KNLTarget.h"

#include "tests/target/game/ui/targets/PetPointsWorld.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Flow = StateMachineFlow;
using Dialog = PetPointsDialog;

// The tests press the movie's variables through Set and then read back the days, the sounds, the
// balance, the tree's return code and the flow request. A choice is followed through by FadeOut,
// so the return code and the flow request are checked after it.
class KNLTargetTest : public PetPointsWorld {
protected:
    void TearDown() override
    {
        m_dialog.reset();
        PetPointsWorld::TearDown();
    }
    // The dialog over a balance of points, faded in when shown, its sounds
    // so far forgotten.
    KNLTarget& Open(int32_t points, bool shown = true)
    {
        Family().SetPetPoints(points);
        m_dialog.reset();
        m_dialog.emplace();
        Set("KNL_loaded");
        m_dialog->Update();
        if (shown) Set("show_callback_KNL");
        // Cleared after the opening steps, so whatever a test finds comes from its own input.
        // kGlobalEngaged stands for a tree not yet answered.
        Flow::ResetForTest();
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        ForgetSounds();
        return *m_dialog;
    }
    void FadeOut()
    {
        // A frame passes between the choice and the movie's report that the fade has ended.
        m_dialog->Update();
        Set("hide_callback_KNL");
    }

    std::optional<KNLTarget> m_dialog;
};

TEST_F(KNLTargetTest, TheBalanceAndTheFortnightCapTheDays)
{
    // At 50 points a day, 120 points pay for two whole days, shown as 100; 1000 would pay for
    // twenty, but the fortnight stops at 14. With no points the first press is already refused.
    const struct {
        int32_t points, presses, days;
    } cases[] = {{0, 1, 0}, {120, 6, 2}, {1000, 12, 14}};
    for (const auto& c : cases) {
        KNLTarget& knl = Open(c.points);
        for (int32_t i = 0; i < c.presses; ++i) Set("KNL_DPAD_RIGHT");
        EXPECT_EQ(knl.GetDaysToDitchPet(), c.days) << c.points;
        EXPECT_TRUE(Played(Dialog::kErrorSound)) << c.points;
        EXPECT_EQ(Text("KNL_Glims"), std::to_string(c.days * KNLTarget::GetCostPerDay())) << c.points;
    }

    // The update ends the run of right presses, so the left steps start again from one.
    m_dialog->Update();
    for (int32_t i = 0; i < 3; ++i) Set("KNL_DPAD_LEFT");
    EXPECT_EQ(m_dialog->GetDaysToDitchPet(), 14 - 4) << "left steps grow as right ones do: 1, 1, 2";
    Open(1000);
    Set("KNL_DPAD_LEFT");
    EXPECT_EQ(m_dialog->GetDaysToDitchPet(), 0);
    EXPECT_TRUE(Played(Dialog::kBrowseSound));
    EXPECT_FALSE(Played(Dialog::kErrorSound)) << "left at 0 days is no error";
}

TEST_F(KNLTargetTest, WithNoPointsOKIsRefusedAndOnlyCancelCloses)
{
    KNLTarget& knl = Open(0);
    Set("KNL_DPAD_RIGHT");
    Set("KNL_DPAD_DOWN");
    // The refused right press has already played the error sound; kept, it would satisfy the check
    // on OK below.
    ForgetSounds();
    Set("KNL_X");
    knl.Update();
    EXPECT_TRUE(Played(Dialog::kErrorSound));
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "the dialog stays";
    EXPECT_TRUE(knl.IsShown());

    // The first down reached OK, this one reaches cancel.
    Set("KNL_DPAD_DOWN");
    Set("KNL_X");
    FadeOut();
    EXPECT_TRUE(Played(Dialog::kCancelSound));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
}

TEST_F(KNLTargetTest, CancelWorksDuringTheFadeIn)
{
    KNLTarget& knl = Open(500, false);
    ASSERT_TRUE(knl.IsTweenActive());
    Set("KNL_CANCEL");
    EXPECT_TRUE(Played(Dialog::kCancelSound));
    // The fade-in ends after the cancel was given, and the cancel must survive it.
    Set("show_callback_KNL");
    FadeOut();
    EXPECT_FALSE(knl.IsShown());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
    EXPECT_EQ(GetVokPetPoints(), 500);
}

TEST_F(KNLTargetTest, AConfirmedStayIsChargedAndResumesTheTreeTrue)
{
    KNLTarget& knl = Open(200);
    // An update after each press keeps every step at one day. Three presses in a row would step 1,
    // 1, 2 and ask for four days.
    for (int32_t i = 0; i < 3; ++i) {
        Set("KNL_DPAD_RIGHT");
        knl.Update();
    }
    Set("KNL_DPAD_DOWN");
    // Pressed twice before the fade: a second charge would take another 150.
    Set("KNL_X");
    Set("KNL_X");
    FadeOut();
    EXPECT_TRUE(Played(Dialog::kConfirmSound));
    EXPECT_EQ(KNLTarget::GetUserEnteredDays(), 3);
    EXPECT_EQ(GetVokPetPoints(), 50) << "three days of 50 out of 200, once";
    EXPECT_EQ(Family().GetPetPoints(), 50);
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);

    Open(200);
    EXPECT_EQ(KNLTarget::GetUserEnteredDays(), 0) << "each dialog starts with no days";
}

}  // namespace
