// The demo disc's food panel, loaded by the demo root and played by the
// movie host over a recording target: what it reads once loaded, its
// picture slots and texts, the plate slots and done pressed, cancel, and
// the hide and refresh tweens answering the screen.
#include "tests/tools/ScreenMovieWorld.h"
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
    Call("fciRefresh");
    Frames(10);
    EXPECT_TRUE(WasSet("FCI_RefreshCallback"));
}

}  // namespace
