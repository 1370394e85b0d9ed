// The demo disc's food panel, loaded by the demo root and played by the
// movie host over a recording target: what it reads once loaded, its
// picture slots and texts, the plate slots and done pressed, cancel, and
// the hide and refresh tweens answering the screen, the refresh asking
// the slots' names again.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoCatalogueMovies.h"
#include "tools/DemoFoodMovie.h"

#include <gtest/gtest.h>

namespace {

class DemoFoodMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override {}
};

TEST_F(DemoFoodMovieTest, ThePlateSlotsAndDonePressCancelIsWrittenAndTheTweensAnswer)
{
    ASSERT_NO_FATAL_FAILURE(LoadScreenMovie("FCI", BuildDemoFCIFiles, {{"FCI_exists", "loaded"}, {"FCI_count", "4"}}));
    ASSERT_FALSE(m_host->reads.empty());
    EXPECT_EQ(m_host->reads.front(), "FCI_exists");
    for (const char* read : {"FCI_count", "FCI_showDone", "FCI_hilite"}) EXPECT_TRUE(WasRead(read)) << read;
    for (const char* slot : {"FCI.FCI_icon", "FCI.FCI_option_icon_00", "FCI.FCI_option_icon_03"})
        EXPECT_NE(Clip(slot), nullptr) << slot;
    EXPECT_FLOAT_EQ(Property("FCI.FCI_option_icon_02", KelProp_X), kDemoFCISlotLeft + 2.0f * kDemoFCISlotPitch + 4.0f);
    for (const char* field : {"FCI.FCI_name0", "FCI.FCI_name3"}) EXPECT_NE(Value(field), nullptr) << field;

    m_host->sets.clear();
    Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("FCI_Choice", "1"));
    Press(KelInputType_Left);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("FCI_Choice", "0"));
    for (int i = 0; i < 4; ++i) Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("FCI_Choice", "done"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("FCI_Choice", "cancel"));

    Call("fciHide");
    Frames(10);
    EXPECT_TRUE(WasSet("FCI_HideCallback"));
    // The refresh comes once the plate has changed: the slots' names ask
    // again, the other of each slot's two fields taking the words.
    const std::string turn = ValueText(Value("FCI.FCI_name0_turn"));
    Call("fciRefresh");
    EXPECT_NE(ValueText(Value("FCI.FCI_name0_turn")), turn);
    Frames(10);
    EXPECT_TRUE(WasSet("FCI_RefreshCallback"));
}

// The food screen's pair as the game drives it: the plate panel takes the
// input until a slot's press shows the grid, which takes the focus, select
// and cancel until it hides again; the panel, left up without input,
// leaves them to it.
TEST_F(DemoFoodMovieTest, ThePlatePanelAndTheGridTakeTheInputInTurn)
{
    KelAuxWorld::SetUp();
    std::vector<BigMemberFile> cat, fci;
    ASSERT_TRUE(BuildDemoCATFiles("CAT", cat).Ok());
    ASSERT_TRUE(BuildDemoFCIFiles("FCI", fci).Ok());
    ASSERT_NO_FATAL_FAILURE(StartScreens({KelAuxFlashEntry("CAT", cat), KelAuxFlashEntry("FCI", fci)},
                                         {{"CAT_exists", "loaded"}, {"FCI_exists", "loaded"}, {"FCI_count", "4"}}));
    Command(kUICmdLoadCustomScreen, "CAT");
    Command(kUICmdLoadCustomScreen, "FCI");
    Frames(4);
    const auto handlesInput = [this](const char* on) {
        const char* const args[] = {kUICmdSetHandlesInput, "FCI", on};
        m_viewer->NewCallFunction2(kUICmdProc, nullptr, 0, nullptr, 3, args);
    };
    m_host->sets.clear();
    Press(KelInputType_Right);
    Press(KelInputType_Left);
    Press(KelInputType('x'));
    EXPECT_EQ(Written("FCI_Choice"), std::vector<std::string>{"0"});

    // The grid shown as the slot's press asks: the panel's focus crosses to
    // its first cell and the grid's neighbours follow; select and cancel
    // are the grid's alone.
    Call("catShow");
    handlesInput("0");
    Frames(2);
    m_host->sets.clear();
    Press(KelInputType_Up);
    Press(KelInputType_Right);
    EXPECT_EQ(Written("CAT_Hi"), (std::vector<std::string>{"0", "1"}));
    Press(KelInputType('x'));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("CAT_Accept"));
    EXPECT_TRUE(WasSet("CAT_Cancel"));
    EXPECT_TRUE(Written("FCI_Choice").empty()) << "the panel takes no key while the grid shows";

    // Hidden again: the focus crosses back to the panel's first slot.
    Call("catHide");
    handlesInput("1");
    Frames(2);
    m_host->sets.clear();
    Press(KelInputType_Right);
    Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_EQ(Written("FCI_Choice"), std::vector<std::string>{"1"});
    EXPECT_TRUE(Written("CAT_Hi").empty());
    EXPECT_FALSE(WasSet("CAT_Accept"));
}

}  // namespace
