// The demo disc's person switcher and fire-code meter movies, loaded by the
// demo root and played by the movie host over a recording target that
// answers the grid's counts: the switcher hidden until shown, showing the
// cells the counts say with a key for each and the picture slots inside
// them, the highlight it reports and paints, its callbacks a few frames
// after its calls, and select and cancel only while it takes the buttons;
// the meter's gauge hidden until shown, its slots where the meter's
// reflows put them.
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoFCMMovie.h"
#include "tools/DemoH2DMovie.h"
#include "tools/DemoSWSMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoSWSMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> h2d, sws;
        ASSERT_TRUE(BuildDemoH2DFiles("H2D", h2d).Ok());
        ASSERT_TRUE(BuildDemoSWSFiles("SWS", sws).Ok());
        // Four columns of 2, 0, 8 and 1 actions, the selected person second;
        // the heads-up display under the switcher, loaded first as in live
        // play and taking input.
        StartScreens({KelAuxFlashEntry("H2D", h2d), KelAuxFlashEntry("SWS", sws)},
                     {{"H2D_exists", "loaded"},
                      {"SWS_exists", "loaded"},
                      {"SWS_vok_count", "4"},
                      {"SWS_highlight_start", "1"},
                      {"SWS_act_count_0", "2"},
                      {"SWS_act_count_1", "0"},
                      {"SWS_act_count_2", "8"},
                      {"SWS_act_count_3", "1"},
                      {"SWS_act_count_4", "-1"},
                      {"SWS_act_count_5", "-1"}});
        Command(kUICmdLoadCustomScreen, "H2D");
        Command(kUICmdLoadCustomScreen, "SWS");
        Frames(4);
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdSetHandlesInput, "H2D", "1");
    }
    static bool CellShown(int32_t column, int32_t row)
    {
        const std::string path = "SWS.c" + std::to_string(column) + std::to_string(row);
        return Property(path.c_str(), KelProp_Visible) == 1.0f;
    }
    void TakeInput(bool on)
    {
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdSetHandlesInput, "SWS", on ? "1" : "0");
    }
};

TEST_F(DemoSWSMovieTest, ItReportsItselfLoadedAndStaysHiddenUntilShown)
{
    EXPECT_TRUE(WasRead("SWS_exists"));
    EXPECT_TRUE(WasSet("SWS_loaded"));
    EXPECT_FLOAT_EQ(Property("SWS", KelProp_Visible), 0.0f);
    EXPECT_TRUE(Written("SWS_rgKey").empty());
    EXPECT_EQ(SlotType("SWS.c00.SWS_sn00"), "CCR2D");
    EXPECT_EQ(SlotType("SWS.c58.SWS_sn58"), "CCR2D");
}

TEST_F(DemoSWSMovieTest, ShowingLaysOutTheCountedCellsKeysEachAndHighlightsTheSelectedColumn)
{
    m_host->sets.clear();
    Call("swsShow");
    EXPECT_FLOAT_EQ(Property("SWS", KelProp_Visible), 1.0f);
    const int32_t rows[] = {3, 1, 9, 2, 0, 0};
    for (int32_t column = 0; column < 6; ++column)
        for (int32_t row = 0; row < 9; ++row)
            EXPECT_EQ(CellShown(column, row), row < rows[column]) << column << row;
    EXPECT_TRUE(WasSet("SWS_highlight", "10"));
    EXPECT_FLOAT_EQ(Property("SWS.hlName", KelProp_Visible), 1.0f);
    EXPECT_FLOAT_EQ(Property("SWS.hlRow", KelProp_Visible), 0.0f);
    EXPECT_FLOAT_EQ(Property("SWS.hlName", KelProp_X), float(kDemoSWSLeft + kDemoSWSColumnStep - 3));

    // A key a shown cell, each where the cell is.
    const std::vector<std::string> keys = Written("SWS_rgKey");
    ASSERT_EQ(keys.size(), 15u);
    InteractorModule::WiiMoteToGridInteractor grid(54, nullptr, nullptr, "none");
    for (const std::string& key : keys) grid.AddKey(key.c_str());
    const struct {
        int32_t column, row;
    } cells[] = {{0, 0}, {0, 2}, {1, 0}, {2, 8}, {3, 1}};
    for (const auto& c : cells) {
        const float x = float(kDemoSWSLeft + kDemoSWSColumnStep * c.column + kDemoSWSCellWidth / 2);
        const float y = c.row == 0 ? float(kDemoSWSNameTop + kDemoSWSNameHeight / 2)
                                   : float(kDemoSWSRowTop + kDemoSWSRowStep * (c.row - 1) + kDemoSWSRowHeight / 2);
        grid.ResetSelectedRowCol();
        grid.FindKeyByCursorIntersection(EVec2{0.0f, 0.0f});
        grid.FindKeyByCursorIntersection(EVec2{x, y});
        EXPECT_EQ(grid.GetSelectedColumn(), c.column) << c.column << c.row;
        EXPECT_EQ(grid.GetSelectedRow(), c.row) << c.column << c.row;
    }
    EXPECT_FALSE(WasSet("SWS_show_callback")) << "not inside the call";
    Frames(12);
    EXPECT_TRUE(WasSet("SWS_show_callback"));
}

TEST_F(DemoSWSMovieTest, ThePointersCellIsReportedAndPaintedAndHidingAnswers)
{
    Call("swsShow");
    m_host->sets.clear();
    Call("swsSel", {"2", "3"});
    EXPECT_TRUE(WasSet("SWS_highlight", "23"));
    EXPECT_FLOAT_EQ(Property("SWS.hlName", KelProp_Visible), 0.0f);
    EXPECT_FLOAT_EQ(Property("SWS.hlRow", KelProp_Visible), 1.0f);
    EXPECT_FLOAT_EQ(Property("SWS.hlRow", KelProp_X), float(kDemoSWSLeft + 2 * kDemoSWSColumnStep - 3));
    EXPECT_FLOAT_EQ(Property("SWS.hlRow", KelProp_Y), float(kDemoSWSRowTop + 2 * kDemoSWSRowStep - 3));

    Call("swsHide");
    EXPECT_FLOAT_EQ(Property("SWS", KelProp_Visible), 0.0f);
    Frames(8);
    EXPECT_TRUE(WasSet("SWS_hide_callback"));
}

// The switcher takes select and cancel from the display under it only
// while it shows and takes the buttons; hidden, it leaves them to the
// display.
TEST_F(DemoSWSMovieTest, SelectAndCancelReachTheSwitcherOnlyWhileItTakesTheButtons)
{
    Call("swsShow");
    TakeInput(false);
    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType('t'));
    EXPECT_FALSE(WasSet("SWS_delete_action"));
    EXPECT_FALSE(WasSet("SWS_Cancel"));
    TakeInput(true);
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("SWS_delete_action"));
    EXPECT_FALSE(WasSet("H2D_SELECT"));
    Press(KelInputType('t'));
    EXPECT_TRUE(WasSet("SWS_Cancel"));
    EXPECT_FALSE(WasSet("H2D_CANCEL"));

    Call("swsHide");
    Frames(8);
    TakeInput(false);
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_FALSE(WasSet("SWS_delete_action"));
    EXPECT_TRUE(WasSet("H2D_SELECT"));
}

class DemoFCMMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> fcm;
        ASSERT_TRUE(BuildDemoFCMFiles("FCM", fcm).Ok());
        StartScreens({KelAuxFlashEntry("FCM", fcm)}, {{"FCM_exists", "loaded"}});
        Command(kUICmdLoadCustomScreen, "FCM");
        Frames(4);
    }
};

TEST_F(DemoFCMMovieTest, TheGaugeIsHiddenUntilShownAndItsSlotsGoWhereTheMetersBlocksSay)
{
    EXPECT_TRUE(WasRead("FCM_exists"));
    EXPECT_FLOAT_EQ(Property("FCM", KelProp_Visible), 0.0f);
    for (const char* slot : {"FCM.FCM_overlay", "FCM.FCM_bottom", "FCM.FCM_fullbar", "FCM.FCM_cap", "FCM.FCM_fire"})
        EXPECT_EQ(SlotType(slot), "CCR2D") << slot;
    EXPECT_FLOAT_EQ(Property("FCM.FCM_fullbar", KelProp_Height), 1.0f);

    Command(kUICmdReflow, "<re><id>FCM</id><v>1</v><x>-100</x><id>FCM_fullbar</id><h>53</h><y>78</y>"
                          "<id>FCM_cap</id><y>41</y><id>FCM_fire</id><a>100</a></re>");
    EXPECT_FLOAT_EQ(Property("FCM", KelProp_Visible), 1.0f);
    EXPECT_FLOAT_EQ(Property("FCM", KelProp_X), -100.0f);
    EXPECT_FLOAT_EQ(Property("FCM.FCM_fullbar", KelProp_Height), 53.0f);
    EXPECT_FLOAT_EQ(Property("FCM.FCM_fullbar", KelProp_Y), 78.0f);
    EXPECT_FLOAT_EQ(Property("FCM.FCM_cap", KelProp_Y), 41.0f);
    Command(kUICmdTween, "<tw><id>FCM</id><d>100</d><m>0</m><cb>show_callback_FCM</cb><a>100</a></tw>");
    Frames(6);
    EXPECT_TRUE(WasSet("show_callback_FCM"));
    EXPECT_FLOAT_EQ(Property("FCM", KelProp_Alpha), 100.0f);
}

}  // namespace
