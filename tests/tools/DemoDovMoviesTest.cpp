// The demo disc's screens over the person editor, each loaded by the demo
// root and played by the movie host over a recording target: what each
// reads and reports once loaded, its picture slots for the host, the
// cells' and sliders' focus and presses writing the variables the editor
// and the screens' targets take, and cancel; the editor's screen deaf while
// the editor takes no input.
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoDovMovies.h"
#include "tools/DemoScreenMovies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the person editor's screens in a recording host and checks what each one reads and writes.
// A test loads one screen through Start, or two through StartScreens, then clears m_host->sets so
// that writes made while loading do not count. Key presses and calls then drive the movie, and
// Written and WasSet look through what it wrote since that clear. Because Written keeps the order
// and all values of a variable, the expected lists grow as a test goes on. A test may also change
// m_host->answers while the movies run.
class DemoDovMoviesTest : public ScreenMovieWorld {
protected:
    // Left empty so that a test picks its own loading; the test with two screens calls
    // KelAuxWorld::SetUp itself.
    void SetUp() override {}
    void Start(const char* code, WriteStatus (*build)(const char*, std::vector<BigMemberFile>&))
    {
        LoadScreenMovie(code, build, {});
    }
};

TEST_F(DemoDovMoviesTest, TheEditorsButtonsWriteTheHighlightAndTheChoiceTheArrowsTheSliderAndCancelAndItsCallsAnswer)
{
    // A fatal assertion inside a helper only leaves the helper, so this macro is what stops the
    // test when the screen did not load.
    ASSERT_NO_FATAL_FAILURE(Start("CMU", BuildDemoCMUFiles));
    EXPECT_TRUE(WasRead("CMU_exists"));
    EXPECT_TRUE(WasRead("CMU_init_choices"));
    // Buttons count from 0, so b0_3 lies three pitches below the top one.
    EXPECT_FLOAT_EQ(Property("CMU.b0_3", KelProp_Y), kDemoCMUButtonTop + 3.0f * kDemoCMUButtonPitch);

    m_host->sets.clear();
    Press(KelInputType_Down);
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("CMU_Highlight", "1"));
    // Calling back() on an empty vector is undefined, so the list is checked first.
    ASSERT_FALSE(Written("CMU_Highlight").empty());
    EXPECT_EQ(Written("CMU_Highlight").back(), "2") << "the third button, two down";
    Press(KelInputType('x'));
    EXPECT_EQ(Written("CMU_Choice"), std::vector<std::string>{"2"});
    Press(KelInputType_Left);
    Press(KelInputType_Right);
    // Left writes 0 and right writes 1, in the order pressed.
    EXPECT_EQ(Written("CMU_ArrowOption"), (std::vector<std::string>{"0", "1"}));
    Press(KelInputType('c'));
    EXPECT_EQ(Written("CMU_morphVal_00"), std::vector<std::string>{"100"}) << "the torso slider";
    Press(KelInputType('t'));
    // Cancel shares the choice variable with select and writes -1; the earlier "2" is still listed
    // because nothing was cleared in between.
    EXPECT_EQ(Written("CMU_Choice"), (std::vector<std::string>{"2", "-1"}));

    Call("cmuHide");
    Frames(2);
    EXPECT_TRUE(WasSet("CMU_HideCallback"));
    Call("cmuRefresh", {"22220", "3"});
    Frames(2);
    EXPECT_TRUE(WasSet("CMU_RefreshCallback"));
}

// The editor's questions come up over its screen, loaded after it: while
// the editor answers "DOV_AllowInput" with "0" the screen takes no key, so
// the dialog has the select; once input is back the screen has it again.
TEST_F(DemoDovMoviesTest, WhileTheEditorTakesNoInputItsScreenLeavesTheSelectToTheDialogOverIt)
{
    KelAuxWorld::SetUp();
    std::vector<BigMemberFile> cmu, g2d;
    ASSERT_TRUE(BuildDemoCMUFiles("CMU", cmu).Ok());
    ASSERT_TRUE(BuildDemoG2DFiles("G2D", g2d).Ok());
    ASSERT_NO_FATAL_FAILURE(StartScreens({KelAuxFlashEntry("CMU", cmu), KelAuxFlashEntry("G2D", g2d)},
                                         {{"CMU_exists", "loaded"}, {"G2D_exists", "loaded"}}));
    Command(kUICmdLoadCustomScreen, "CMU");
    Frames(4);
    // Moves the focus to button 1 before the dialog opens, which the last check of this test
    // relies on.
    Press(KelInputType_Down);
    Command(kUICmdLoadWidget, "<scr><scid>G2D</scid></scr>");
    m_host->answers["DOV_AllowInput"] = "0";
    Frames(4);

    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType_Left);
    // The dialog's own write shows that the press did arrive, so the two empty lists below mean
    // the editor's screen ignored it.
    EXPECT_TRUE(WasSet("G2D_X_BUTTON"));
    EXPECT_TRUE(Written("CMU_Choice").empty());
    EXPECT_TRUE(Written("CMU_ArrowOption").empty());

    Command(kUICmdRemoveScreen, "G2D");
    m_host->answers["DOV_AllowInput"] = "1";
    Frames(2);
    // Cleared after input is back, so only the next select can give the choice.
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_EQ(Written("CMU_Choice"), std::vector<std::string>{"1"}) << "the button the first push gave the focus";
}

TEST_F(DemoDovMoviesTest, TheGridReadsItsCountFillsEachCellAndWritesTheHighlightTheChoiceAndCancel)
{
    ASSERT_NO_FATAL_FAILURE(Start("CGR", BuildDemoCGRFiles));
    EXPECT_TRUE(WasRead("CGR_TotInv"));
    EXPECT_TRUE(WasRead("CGR_firstSelect"));
    // Each of the 16 cells is asked for once, as a pair holding the same number twice.
    EXPECT_EQ(Written("CGR_ShadToItem").size(), 16u);
    for (const char* filled : {"0,0", "7,7", "15,15"}) EXPECT_TRUE(WasSet("CGR_ShadToItem", filled)) << filled;
    for (const char* slot : {"CGR.CGR_item00", "CGR.CGR_item09", "CGR.CGR_item15"})
        EXPECT_EQ(SlotType(slot), "CCR2D") << slot;
    // Rows are four cells wide, so cell 5 is row 1, column 1: one pitch from the left, plus the
    // picture's inset of 6.
    EXPECT_FLOAT_EQ(Property("CGR.CGR_item05", KelProp_X), kDemoCGRCellLeft + kDemoCGRCellPitch + 6.0f);

    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("CGR_Hi", "1"));
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("CGR_Hi", "5")) << "the cell under it";
    Press(KelInputType('x'));
    EXPECT_EQ(Written("CGR_Hit"), std::vector<std::string>{"1"});
    Press(KelInputType('t'));
    // Select writes 1 and cancel writes 0 to the same variable.
    EXPECT_EQ(Written("CGR_Hit"), (std::vector<std::string>{"1", "0"}));
}

TEST_F(DemoDovMoviesTest, ThePersonalityRowsWriteTheirAxesTheSignButtonTheExportAndDoneAndCancelTheNav)
{
    ASSERT_NO_FATAL_FAILURE(Start("CPR", BuildDemoCPRFiles));
    for (const char* read :
         {"DOV_cpr_outgoingVal", "DOV_cpr_niceVal", "DOV_cpr_playfulVal", "DOV_cpr_neatVal", "DOV_cpr_activeVal"})
        EXPECT_TRUE(WasRead(read)) << read;
    for (const char* field : {"CPR.CPR_title", "CPR.CPR_DOV_cpr_textShy", "CPR.CPR_DOV_cpr_textActive"})
        EXPECT_NE(Value(field), nullptr) << field;

    // Along the first row, outgoing, then down to nice.
    m_host->sets.clear();
    // Two steps from value 0 reach value 2; moving down keeps that column, so the next row also
    // gives 2.
    Press(KelInputType_Right);
    Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_EQ(Written("DOV_cpr_outgoingVal"), std::vector<std::string>{"2"});
    EXPECT_TRUE(WasSet("DOV_cpr_Rollover"));
    Press(KelInputType_Down);
    Press(KelInputType('x'));
    EXPECT_EQ(Written("DOV_cpr_niceVal"), std::vector<std::string>{"2"});
    // Nice is row 1, so four steps down lead to row 5, just past the five rows of values.
    for (int i = 0; i < 4; ++i) Press(KelInputType_Down);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("DOV_cpr_exportDone")) << "the sign button, under the first values";
    Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("DOV_nav", "next"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("DOV_nav", "prev"));
}

TEST_F(DemoDovMoviesTest, TheChooserReadsItsFirstCellAndWritesTheBrowseTheAcceptAndCancel)
{
    ASSERT_NO_FATAL_FAILURE(Start("CHT", BuildDemoCHTFiles));
    EXPECT_TRUE(WasRead("CHT_InitCell"));
    for (const char* slot : {"CHT.CHT_TitleIcon", "CHT.CHT_TypeIcon0", "CHT.CHT_TypeIcon6"})
        EXPECT_EQ(SlotType(slot), "CCR2D") << slot;
    m_host->sets.clear();
    // The focus starts on cell 0, so six steps visit cells 1 to 6.
    for (int cell = 1; cell < 7; ++cell) {
        Press(KelInputType_Right);
        EXPECT_TRUE(WasSet("CHT_CurrCell", std::to_string(cell))) << cell;
    }
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("CHT_Accept"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("DOV_nav", "prev"));
}

}  // namespace
