// The demo disc's crafting movie, loaded by the demo root and played by the
// movie host over a recording target: what it reads once loaded, its
// picture slots for the host to draw, the plan cells highlighting and
// accepting, cancel, and the hide and show tweens answering the screen,
// hiding and showing it.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoCraftingMovie.h"

#include <gtest/gtest.h>

namespace {

class DemoCraftingMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override {}
};

TEST_F(DemoCraftingMovieTest, TheCellsHighlightAndAcceptTheTweensAnswerAndCancelIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(LoadScreenMovie("KFT", BuildDemoKFTFiles, {{"KFT_exists", "loaded"}, {"KFT_TotInv", "3"}}));
    ASSERT_FALSE(m_host->reads.empty());
    EXPECT_EQ(m_host->reads.front(), "KFT_exists");
    for (const char* read : {"KFT_TotInv", "KFT_UnavInv", "KFT_SelectedCell"}) EXPECT_TRUE(WasRead(read)) << read;
    for (const char* slot : {"KFT.KFT_TitleIcon", "KFT.KFT_ObjDisp2D", "KFT.KFT_item00", "KFT.KFT_item04",
                             "KFT.KFT_ResourceIcon2", "KFT.KFT_PTSIcon0", "KFT.KFT_MotiveIcon2"})
        EXPECT_NE(Clip(slot), nullptr) << slot;
    EXPECT_FLOAT_EQ(Property("KFT.KFT_item01", KelProp_X),
                    kDemoKFTCellLeft + kDemoKFTCellPitch + (kDemoKFTCellSize - kDemoKFTIconSize) / 2.0f);
    for (const char* field : {"KFT.KFT_title", "KFT.KFT_name", "KFT.KFT_resValue1", "KFT.KFT_ptsName2"})
        EXPECT_NE(Value(field), nullptr) << field;

    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("KFT_Hi", "1"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("KFT_Accept"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("KFT_Cancel"));

    // The list steps aside for placement: hidden as the hide answers,
    // shown at the show's call.
    Call("kftHide");
    Frames(5);
    EXPECT_FLOAT_EQ(Property("KFT", KelProp_Visible), 1.0f) << "during the tween";
    Frames(25);
    EXPECT_TRUE(WasSet("KFT_HideCallback"));
    EXPECT_FLOAT_EQ(Property("KFT", KelProp_Visible), 0.0f);
    Call("kftShow");
    EXPECT_FLOAT_EQ(Property("KFT", KelProp_Visible), 1.0f);
    Frames(30);
    EXPECT_TRUE(WasSet("KFT_ShowCallback"));
}

}  // namespace
