// The demo disc's options page movie, loaded by the demo root and played by
// the movie host over a recording target: what it reads and reports once
// loaded, the tabs taking the focus and the press, a slider's and a
// switch's values, and cancel asking the page's leave check, whose answer
// closes the page.
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoO2TMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoO2TMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> o2t;
        ASSERT_TRUE(BuildDemoO2TFiles("O2T", o2t).Ok());
        StartScreens({KelAuxFlashEntry("O2T", o2t)}, {{"O2T_exists", "loaded"}, {"MSS_exists", "loaded"}});
        Command(kUICmdLoadCustomScreen, "O2T");
        Frames(4);
    }
};

TEST_F(DemoO2TMovieTest, OnceLoadedItReadsWhatItShowsAndMakesTheAudioTabCurrent)
{
    ASSERT_FALSE(m_host->reads.empty());
    EXPECT_EQ(m_host->reads.front(), "O2T_exists");
    for (const char* read : {"O2T_music_vol", "O2T_sfx_vol", "O2T_screen_x", "O2T_Vibrate", "O2T_CancelEnabled",
                             "MSS_exists", "MSS_entries"})
        EXPECT_TRUE(WasRead(read)) << read;
    EXPECT_TRUE(WasSet("O2T_CurrTab", "0"));
    EXPECT_TRUE(WasSet("O2T_TabsReady", "0"));
    for (const char* field : {"O2T.O2T_title", "O2T.O2T_tab", "O2T.O2T_label1", "O2T.O2T_label6"})
        EXPECT_NE(Value(field), nullptr) << field;
}

TEST_F(DemoO2TMovieTest, TheTabsSlidersAndSwitchesWriteThePagesVariables)
{
    m_host->sets.clear();
    Press(KelInputType_Right);
    EXPECT_TRUE(WasSet("O2T_HoverTab", "1"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("O2T_CurrTab", "1"));
    Press(KelInputType_Down);
    EXPECT_TRUE(WasSet("O2T_Rollover"));
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("O2T_music_vol", "0.5")) << "the music slider's middle";
    Press(KelInputType_Right);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("O2T_music_vol", "1.0"));
    // Down from the third column to the rumble's row of two: its last.
    for (int i = 0; i < 3; ++i) Press(KelInputType_Down);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("O2T_Vibrate", "0")) << "rumble off";
    Press(KelInputType_Left);
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("O2T_Vibrate", "1"));
}

TEST_F(DemoO2TMovieTest, CancelAsksTheLeaveCheckAndItsAnswerClosesThePage)
{
    m_host->sets.clear();
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("O2T_SettingsSave"));
    EXPECT_FALSE(WasSet("O2T_Close_Screen")) << "the page answers first";
    m_viewer->NewCallFunction("O2T_SettingsSaveDone", nullptr, 0, nullptr, 0);
    EXPECT_TRUE(WasSet("O2T_Close_Screen"));
}

}  // namespace
