// The pet points conversion dialog over the pet-point world, driven as its
// movie drives it: the fade in and out, the amount's steps and their cap by
// the funds, what confirming takes from the funds and adds to the family's
// balance, and the tree's answer.
#include "target/game/ui/targets/PPCTarget.h"

#include "tests/target/game/ui/targets/PetPointsWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Flow = StateMachineFlow;
using Dialog = PetPointsDialog;

class PPCTargetTest : public PetPointsWorld {
protected:
    void TearDown() override
    {
        m_dialog.reset();
        PetPointsWorld::TearDown();
    }
    // The dialog over funds Glims, faded in when shown, its sounds so far
    // forgotten.
    PPCTarget& Open(int32_t funds, bool shown = true)
    {
        SetSimulatorFunds(funds);
        m_dialog.reset();
        m_dialog.emplace();
        Set("PPC_loaded");
        m_dialog->Update();
        if (shown) Set("show_callback_PPC");
        Flow::ResetForTest();
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        ForgetSounds();
        return *m_dialog;
    }
    // Right pressed count times while held, then let go.
    void HoldRight(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) Set("PPC_DPAD_RIGHT");
    }
    // The fade out as the movie ends it.
    void FadeOut()
    {
        m_dialog->Update();
        Set("hide_callback_PPC");
    }
    static std::string Glims() { return Text("PPC_Glims"); }

    std::optional<PPCTarget> m_dialog;
};

TEST_F(PPCTargetTest, TheAmountStepsUpWhileHeldAndTheFundsCapIt)
{
    PPCTarget& ppc = Open(12);
    Set("PPC_DPAD_RIGHT");
    EXPECT_EQ(ppc.GetPetPointsToConvert(), 1);
    EXPECT_EQ(Glims(), "5");
    EXPECT_EQ(Text("PPC_Petpoints"), "1");
    EXPECT_EQ(ppc.GetPlusArrow(), Dialog::kArrowHit);
    EXPECT_TRUE(Played(Dialog::kBrowseSound));
    EXPECT_FALSE(Played(Dialog::kErrorSound));
    HoldRight(3);
    EXPECT_EQ(ppc.GetPetPointsToConvert(), 2) << "12 Glims buy two";
    EXPECT_TRUE(Played(Dialog::kErrorSound));

    // A long hold grows the step: 1, 1, 2, 3, 4, 6, 7, 9, 11, 13, 16.
    Open(100000);
    HoldRight(11);
    EXPECT_EQ(m_dialog->GetPetPointsToConvert(), 1 + 1 + 2 + 3 + 4 + 6 + 7 + 9 + 11 + 13 + 16);
    m_dialog->Update();
    EXPECT_EQ(m_dialog->GetPlusArrow(), Dialog::kArrowReady) << "let go, both arrows ready again";
    EXPECT_EQ(m_dialog->GetMinusArrow(), Dialog::kArrowReady);
}

TEST_F(PPCTargetTest, LeftAtZeroIsAnErrorAndKeepsZero)
{
    PPCTarget& ppc = Open(100);
    Set("PPC_DPAD_LEFT");
    EXPECT_EQ(ppc.GetPetPointsToConvert(), 0);
    EXPECT_TRUE(Played(Dialog::kErrorSound));
    EXPECT_EQ(ppc.GetMinusArrow(), Dialog::kArrowHit);
}

TEST_F(PPCTargetTest, CancelWaitsForTheFadeInThenClosesWithoutASound)
{
    PPCTarget& ppc = Open(100, false);
    ASSERT_TRUE(ppc.IsTweenActive());
    Set("PPC_CANCEL");
    m_dialog->Update();
    EXPECT_TRUE(ppc.IsShown()) << "no cancel during the fade in";

    Set("show_callback_PPC");
    Set("PPC_CANCEL");
    FadeOut();
    EXPECT_FALSE(ppc.IsShown());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
}

TEST_F(PPCTargetTest, ConfirmingBuysThePointsWithTheFundsAndTheTreeResumesFalseEitherWay)
{
    Family().SetPetPoints(4);
    const struct {
        const char* what;
        int32_t presses;
        int32_t row;  // the rows below the amount
        int32_t startFunds, funds, points;
        uint32_t sound;
    } cases[] = {
        {"confirming 0 changes nothing", 0, 1, 100, 100, 4, Dialog::kConfirmSound},
        {"confirming 3 of 100 Glims", 3, 1, 100, 85, 7, Dialog::kConfirmSound},
        {"cancelling 3 changes nothing", 3, 2, 85, 85, 7, Dialog::kCancelSound},
    };
    for (const auto& c : cases) {
        Open(c.startFunds);
        for (int32_t i = 0; i < c.presses; ++i) {
            Set("PPC_DPAD_RIGHT");
            m_dialog->Update();  // let go between presses: steps of 1
        }
        for (int32_t i = 0; i < c.row; ++i) Set("PPC_DPAD_DOWN");
        Set("PPC_X");
        Set("PPC_X");  // a second confirm while closing charges nothing more
        FadeOut();
        EXPECT_TRUE(Played(c.sound)) << c.what;
        EXPECT_EQ(GetSimulatorFunds(), c.funds) << c.what;
        EXPECT_EQ(GetVokPetPoints(), c.points) << c.what;
        EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete) << c.what;
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD) << c.what;
    }
    EXPECT_EQ(Family().GetPetPoints(), 7) << "the balance is the family's saved points";
}

}  // namespace
