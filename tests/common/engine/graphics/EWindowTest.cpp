// Windows: the window matrix and clip, change notifications, the screenshot
// tiling, what Select records, and the current-window pointer.
#include "common/engine/graphics/EWindow.h"

#include "common/engine/graphics/E3DWindow.h"
#include "tests/common/engine/graphics/RCWorld.h"

namespace {

// Drives windows through their input, output and clip rectangles and checks the matrix, the clip
// and the commands that result. The window matrix maps input to output, and the clip is kept in
// both spaces, so setting one rectangle may recompute the other values. Select records the
// window's commands and makes it the current window. That pointer and the screenshot tiling are
// shared by all windows, so the fixture resets them after each test. The subclass counts change
// notifications.
class CountingWindow : public EWindow {
public:
    void InputCoordinatesChanged() override { ++m_inputChanges; }
    void OutputCoordinatesChanged() override { ++m_outputChanges; }

    int m_inputChanges = 0;
    int m_outputChanges = 0;
};

void ExpectRect(const TRect<float>& r, float l, float t, float rt, float b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

}  // namespace

class EWindowTest : public RCWorld {
protected:
    void SetUp() override
    {
        RCWorld::SetUp();
        // The expected scales and scissors below are worked out for this screen size.
        _pGfx->SetScreenSize(640, 480);
    }
    void TearDown() override
    {
        EWindow::ScaleForScreenshot(false, 1, 1, 0, 0);
        EWindow::ClearCurrentWindow();
        _pGfx->SetScreenSize(m_screen[0], m_screen[1]);
        RCWorld::TearDown();
    }

    // Read while the fixture is being constructed, after the base class has put its manager in
    // place and before SetUp changes the size, so TearDown can restore the real values.
    int m_screen[2] = {_pGfx->GetScreenXSize(), _pGfx->GetScreenYSize()};
};

TEST_F(EWindowTest, ADefaultWindowSelectedOnTheScreenScalesToIt)
{
    EWindow window;
    EXPECT_EQ(window.GetWindowMatrix()[0][0], 1.0f);
    EXPECT_EQ(window.GetWindowMatrix()[1][1], 1.0f);
    // The window was given no output, so Select takes the screen's. Its input is one unit wide and
    // high, which makes the scales 640 and 480.
    const auto lines = TraceOf([&](ERC& rc) { window.Select(&rc); });
    EXPECT_EQ(window.GetWindowMatrix()[0][0], 640.0f);
    EXPECT_EQ(window.GetWindowMatrix()[1][1], 480.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"RenderSurface which=5 surface=null", "Scissor rect=(0,0,640,480)",
                                               "WindowMatrix m=(640,0,0,0,0,480,0,0,0,0,1,0,0,0,0,1)", "End"}));
    EXPECT_EQ(EWindow::GetCurrentWindow(), &window);
    EXPECT_EQ(EWindow::GetCurrent3DWindow(), nullptr);
}

TEST_F(EWindowTest, AnInputOfNoWidthScalesByOne)
{
    EWindow window;
    window.SetOutputCoordinates(TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
    // The width is 0, so x is scaled by 1 instead of being divided by zero, and the offset is -5 ×
    // 1. The height still counts: 480 / 2 = 240.
    window.SetInputCoordinates(TRect<float>(5.0f, 0.0f, 5.0f, 2.0f));
    EXPECT_EQ(window.GetWindowMatrix()[0][0], 1.0f);
    EXPECT_EQ(window.GetWindowMatrix()[1][1], 240.0f);
    EXPECT_EQ(window.GetWindowMatrix()[3][0], -5.0f);
}

TEST_F(EWindowTest, TheSameRectangleTwiceNotifiesOnce)
{
    CountingWindow window;
    const TRect<float> rect(0.0f, 0.0f, 2.0f, 2.0f);
    window.SetInputCoordinates(rect);
    window.SetInputCoordinates(rect);
    window.SetOutputCoordinates(rect);
    window.SetOutputCoordinates(rect);
    EXPECT_EQ(window.m_inputChanges, 1);
    EXPECT_EQ(window.m_outputChanges, 1);
}

TEST_F(EWindowTest, TheClipKeepsItsOutputPlaceWhenTheInputChanges)
{
    EWindow window;
    window.SetOutputCoordinates(TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
    window.SetInputCoordinates(TRect<float>(0.0f, 0.0f, 640.0f, 480.0f));
    window.SetClip(TRect<float>(0.0f, 0.0f, 320.0f, 240.0f));
    ExpectRect(window.GetClipOut(), 0.0f, 0.0f, 320.0f, 240.0f);
    // The output clip is held, and the input clip is worked out from it again: 320 / 640 and 240 /
    // 480 both give 0.5.
    window.SetInputCoordinates(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    ExpectRect(window.GetClipOut(), 0.0f, 0.0f, 320.0f, 240.0f);
    ExpectRect(window.GetClipIn(), 0.0f, 0.0f, 0.5f, 0.5f);
    window.SetOutputCoordinates(TRect<float>(0.0f, 0.0f, 320.0f, 240.0f));
    // An output change carries the input clip along.
    ExpectRect(window.GetClipOut(), 0.0f, 0.0f, 160.0f, 120.0f);
}

TEST_F(EWindowTest, AClipIsClampedIntoTheOutputEvenWhenItRunsBackwards)
{
    EWindow window;
    window.SetRect(TRect<float>(0.0f, 0.0f, 100.0f, 100.0f));
    window.SetClip(TRect<float>(-10.0f, 20.0f, 150.0f, 80.0f));
    ExpectRect(window.GetClipOutClamped(), 0.0f, 20.0f, 100.0f, 80.0f);
    // Mirrored in x: the clip runs from 110 to -50 and is held to 100..0.
    window.SetOutputCoordinates(TRect<float>(100.0f, 0.0f, 0.0f, 100.0f));
    // The clamp keeps the mirrored direction: left stays greater than right, and the sides are not
    // swapped.
    const TRect<float>& c = window.GetClipOutClamped();
    EXPECT_EQ(c.left, 100.0f);
    EXPECT_EQ(c.right, 0.0f);
}

TEST_F(EWindowTest, ScreenshotTilingMovesTheScreenWindowToItsTile)
{
    // Two by two tiles, with tile 1 across and 0 down. The screen grows to 1280 × 960 and moves
    // left by one screen width, which gives the output from -640 to 640 checked below.
    EWindow::ScaleForScreenshot(true, 2, 2, 1, 0);
    EWindow window;
    window.SetClip(TRect<float>(0.0f, 0.0f, 0.5f, 0.5f));
    const auto lines = TraceOf([&](ERC& rc) {
        window.Select(&rc);  // takes the tiled screen as its output
        window.Select(&rc);  // scissors with the clip, tiled
    });
    ExpectRect(window.GetOutputCoordinates(), -640.0f, 0.0f, 640.0f, 960.0f);
    ASSERT_EQ(lines.size(), 7u);
    // The clip (0, 0, 0.5, 0.5) of the input lands at (−640, 0)–(0, 480);
    // tiled: x × 2 − 1281, y × 2.
    EXPECT_EQ(lines[4], "Scissor rect=(-2561,0,-1281,960)");
}

TEST_F(EWindowTest, DestroyingTheSelectedWindowForgetsIt)
{
    {
        E3DWindow window;
        // Without a context there is nothing to record into, but the window still becomes the
        // current one. Leaving the block destroys it, and both pointers must be cleared.
        window.Select(nullptr);
        EXPECT_EQ(EWindow::GetCurrentWindow(), &window);
        EXPECT_EQ(EWindow::GetCurrent3DWindow(), &window);
    }
    EXPECT_EQ(EWindow::GetCurrentWindow(), nullptr);
    EXPECT_EQ(EWindow::GetCurrent3DWindow(), nullptr);
}
