// The demo disc's heads-up display movie, loaded by the demo root and played
// by the movie host over a recording target: its tab keys, clear of where
// the scripts' resting pointer leaves the display's cursor; the tabs shown,
// hidden and faded; the tab under the pointer reported; select over the
// pause button pausing and elsewhere selecting, cancel and R2; the
// indicators hidden until the display shows one; and the screens that come
// over it taking the select from it until they go.
#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "tests/tools/ScreenMovieWorld.h"
#include "tools/DemoH2DMovie.h"
#include "tools/DemoKeyboardMovie.h"
#include "tools/DemoScreenMovies.h"
#include "tools/ScreenMovieBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoH2DMovieTest : public ScreenMovieWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        std::vector<BigMemberFile> h2d, k2y, g2d, rsp;
        ASSERT_TRUE(BuildDemoH2DFiles("H2D", h2d).Ok());
        ASSERT_TRUE(BuildDemoK2YFiles("K2Y", k2y).Ok());
        ASSERT_TRUE(BuildDemoG2DFiles("G2D", g2d).Ok());
        // A key to press on a screen that the game lets take no input.
        ScreenMovieTable panel;
        panel.code = "RSP";
        panel.buttons = {{"b0_0", {40, 40}, 40, 40, kScreenMovieOptionColour, {}, {"RSP_pressed"}}};
        ASSERT_TRUE(BuildScreenMovieFiles(panel, rsp).Ok());
        StartScreens({KelAuxFlashEntry("H2D", h2d), KelAuxFlashEntry("K2Y", k2y), KelAuxFlashEntry("G2D", g2d),
                      KelAuxFlashEntry("RSP", rsp)},
                     {{"H2D_exists", "loaded"}, {"K2Y_exists", "loaded"}, {"G2D_exists", "loaded"},
                      {"RSP_exists", "loaded"}});
        Command(kUICmdLoadCustomScreen, "H2D");
        Frames(4);
        // The display takes input.
        m_viewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdSetHandlesInput, "H2D", "1");
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const auto& [name, value] : m_host->sets)
            if (name == "HUD_rgKey") keys.push_back(value);
        return keys;
    }
    static float Visible(const char* path) { return Property(path, KelProp_Visible); }
};

TEST_F(DemoH2DMovieTest, ItGivesSevenTabKeysInOneRowClearOfTheRestingPointer)
{
    EXPECT_TRUE(WasRead("H2D_exists"));
    const std::vector<std::string> keys = Keys();
    ASSERT_EQ(keys.size(), 7u);
    // A deselect function, so that a miss marks no tab selected.
    InteractorModule::WiiMoteToGridInteractor grid(7, nullptr, nullptr, "none");
    for (const std::string& key : keys) grid.AddKey(key.c_str());
    for (int32_t tab = 0; tab < 7; ++tab) {
        EXPECT_EQ(grid.GetKey(tab).row(), 0) << tab;
        EXPECT_EQ(grid.GetKey(tab).column(), tab) << tab;
    }
    // The scripts' resting pointer, off the picture, leaves the display's
    // cursor in the lower right corner; their pointing spots; the middle.
    for (const EVec2& at : {EVec2{640.0f, 435.0f}, EVec2{405.0f, 72.0f}, EVec2{457.0f, 333.0f}, EVec2{61.0f, 206.0f},
                            EVec2{549.0f, 206.0f}, EVec2{320.0f, 224.0f}}) {
        grid.ResetSelectedRowCol();
        grid.FindKeyByCursorIntersection(EVec2{0.0f, 0.0f});
        grid.FindKeyByCursorIntersection(at);
        EXPECT_EQ(grid.GetSelectedColumn(), 7) << at.x << "," << at.y << " lies on a tab";
    }
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs"), 1.0f) << "shown from the start";
    for (const char* indicator : {"H2D.H2D_pause_swf", "H2D.H2D_fastforward_swf", "H2D.H2D_veryfastforward_swf"})
        EXPECT_FLOAT_EQ(Visible(indicator), 0.0f) << indicator;
}

TEST_F(DemoH2DMovieTest, TheDisplaysFunctionsShowHideFadeAndReportTheTab)
{
    Call("hudHideButtons");
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs"), 0.0f);
    Call("hudShowButtons");
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs"), 1.0f);
    Call("hudSetAlpha", {"40"});
    EXPECT_FLOAT_EQ(Property("H2D.H2D_tabs", KelProp_Alpha), 40.0f);

    m_host->sets.clear();
    Call("hudSel", {"3", "0"});
    EXPECT_TRUE(WasSet("HUD_SetCurrTab", "3"));
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs.h3"), 1.0f);
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs.h0"), 0.0f);
    Call("hudDeSelectAll");
    EXPECT_TRUE(WasSet("HUD_SetNoTab"));
    EXPECT_FLOAT_EQ(Visible("H2D.H2D_tabs.h3"), 0.0f);
}

TEST_F(DemoH2DMovieTest, SelectOverThePauseButtonPausesElsewhereSelectsAndCancelAndR2Arrive)
{
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("H2D_SELECT")) << "no tab: the display decides";
    Call("hudSel", {"0", "0"});
    m_host->sets.clear();
    Press(KelInputType('x'));
    EXPECT_TRUE(WasSet("H2D_PAUSE"));
    EXPECT_FALSE(WasSet("H2D_SELECT"));
    Call("hudSel", {"5", "0"});
    m_host->sets.clear();
    Press(KelInputType('x'));
    Press(KelInputType('t'));
    Press(KelInputType_PadR2);
    EXPECT_TRUE(WasSet("H2D_SELECT"));
    EXPECT_TRUE(WasSet("H2D_CANCEL"));
    EXPECT_TRUE(WasSet("H2D_R2")) << "a key past the seven bits of a button's key condition";
    EXPECT_FALSE(WasSet("H2D_PAUSE"));
}

// The keyboard and a dialog come over the display in live play, loaded
// after it: each takes the select pressed on it, and the display has the
// select back once the screen has gone. A screen the game lets take no
// input takes none from the display.
TEST_F(DemoH2DMovieTest, AScreenOverTheDisplayTakesTheSelectUntilItGoes)
{
    const struct {
        const char* code;
        const char* command;
        const char* argument;
        const char* pressed;  // the screen's variable and value; none for the display's
        const char* value;
    } screens[] = {
        {"K2Y", kUICmdLoadCustomScreen, "K2Y", "K2Y_add", "k2y_0001"},
        {"G2D", kUICmdLoadWidget, "<scr><scid>G2D</scid></scr>", "G2D_X_BUTTON", "1"},
        {"RSP", kUICmdLoadCustomScreen, "RSP", nullptr, nullptr},
    };
    for (const auto& screen : screens) {
        Command(screen.command, screen.argument);
        Frames(4);
        // The first push gives the keyboard's focus to "A" and moves it to "B".
        Press(KelInputType_Right);
        m_host->sets.clear();
        Press(KelInputType('x'));
        if (screen.pressed) {
            EXPECT_TRUE(WasSet(screen.pressed, screen.value)) << screen.code;
        }
        EXPECT_EQ(WasSet("H2D_SELECT"), screen.pressed == nullptr) << screen.code;

        Command(kUICmdRemoveScreen, screen.code);
        Frame();
        m_host->sets.clear();
        Press(KelInputType('x'));
        EXPECT_TRUE(WasSet("H2D_SELECT")) << screen.code << " gone";
    }
}

}  // namespace
