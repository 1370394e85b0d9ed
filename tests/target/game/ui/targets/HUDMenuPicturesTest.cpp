// The display's stand-in interaction menu as a picture: its lines drawn by
// the renderer on our rasteriser in the writer-built test font (its glyphs
// solid over a white texture), written as a PNG (to OV_PICTURE_DIR when set)
// and checked at named pixels: each line's first glyph in its colour (the
// highlight, a label's own colour, grey when disabled, white otherwise), an
// item indented under its header, and the backdrop between the lines. The
// menu is drawn as the interface pass draws it, in the movies' window.
#include "common/engine/graphics/EWindow.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"
#include "tests/common/engine/ngc/WhiteTexture.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"

#include <optional>

namespace {

// The rasteriser's screen: PAL's 528 lines.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 528;
constexpr GXColor kBackdrop{40, 60, 90, 255};

class HUDMenuPicturesTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        StartPalScreen();
        EGlobal::ResetForTest();
        m_recording.emplace();
        _pGfx->SetScreenSize(kWidth, kHeight);
        _shaderman.Init("shaders");
        ASSERT_TRUE(m_white.Bind(*rend));
        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        GetULMGlobals()->m_pFont = m_font;
        m_hub.m_pActionMenu = &m_menu;
        H2DTarget::SetInstanceForTest(&m_hub);
    }
    void TearDown() override
    {
        H2DTarget::SetInstanceForTest(nullptr);
        GetULMGlobals()->m_pFont = nullptr;
        if (m_font) m_font->SafeDelete();
        _shaderman.Shutdown();
        m_recording.reset();
        rend->SetTexture(nullptr, 0);
        RendererWorld::TearDown();
    }

    PngImage DrawMenu(const char* name)
    {
        GXSetCopyClear(kBackdrop, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        EXPECT_NE(rc, nullptr);
        if (!rc) return {};
        // The interface pass runs in the movies' window, one unit across.
        EWindow movies;
        movies.Select(rc);
        m_hud.Draw(rc);
        EXPECT_EQ(EWindow::GetCurrentWindow(), &movies) << "the movies' window is current again";
        EDL* const list = _pGfx->Close(rc);
        EXPECT_NE(list, nullptr);
        if (list) {
            rend->Execute(list->m_pStart);
            _pGfx->Destroy(list);
        }
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    // The middle of a line's first glyph: line i of n, indented depth steps.
    Rgb FirstGlyph(const PngImage& png, int32_t line, int32_t lines, int32_t depth)
    {
        m_font->SetSize(HUDTarget::kMenuFontSize, 1.0f, true);
        const EVec2 glyph = m_font->GetStringSize(u"A", nullptr, true);
        const float x = HUDTarget::kMenuLeft + HUDTarget::kMenuIndent * float(depth) + glyph.x / 2.0f;
        const float y = HUDTarget::kMenuBottom - HUDTarget::kMenuLineHeight * float(lines - line) + glyph.y / 2.0f;
        return PixelOf(png, uint32_t(x * float(kWidth)), uint32_t(y * float(kHeight)));
    }

    std::optional<EngineContextGraphics> m_recording;
    WhiteTexture m_white;
    ERFont* m_font = nullptr;
    ActionMenu m_menu;
    H2DTarget m_hub;
    HUDTarget m_hud;
};

TEST_F(HUDMenuPicturesTest, EachLineInItsColourItemsIndentedUnderTheirHeader)
{
    m_menu.AddMenu(nullptr, u"Cat", 0, nullptr);
    m_menu.AddMenuItem(nullptr, nullptr, u"Alpha", 0, nullptr, false);
    m_menu.AddMenuItem(nullptr, nullptr, u"<COLOR_FF1AAF2B>Beta", 0, nullptr, false);
    m_menu.AddMenuItem(nullptr, nullptr, u"Gamma", 0, nullptr, true);
    m_menu.CompleteMenu();
    m_menu.AddMenuItem(nullptr, nullptr, u"Delta", 0, nullptr, false);
    ASSERT_TRUE(m_menu.ShowMenu(false));
    m_menu.MoveSelection(1);
    ASSERT_EQ(m_menu.GetSelectedIndex(), 2) << "the highlight is on Beta";

    const PngImage png = DrawMenu("hud-menu-lines");
    ASSERT_TRUE(png.ok);
    const Rgb backdrop{kBackdrop.r, kBackdrop.g, kBackdrop.b};
    const Rgb white{255, 255, 255};
    const struct {
        const char* line;
        int32_t index, depth;
        Rgb want;
    } glyphs[] = {
        {"the header", 0, 0, white},
        {"an item under it, indented", 1, 1, white},
        {"the highlighted item, whatever its own colour", 2, 1, {255, 216, 0}},
        {"a disabled item", 3, 1, {127, 127, 127}},
        {"an item after the header's level", 4, 0, white},
    };
    for (const auto& g : glyphs) EXPECT_EQ(FirstGlyph(png, g.index, 5, g.depth), g.want) << g.line;
    EXPECT_EQ(FirstGlyph(png, 1, 5, 0), backdrop) << "nothing where an unindented line would start";

    // The highlight moves on: the coloured label shows its own green.
    m_menu.MoveSelection(1);
    m_menu.MoveSelection(1);
    const PngImage moved = DrawMenu("hud-menu-lines-moved");
    ASSERT_TRUE(moved.ok);
    EXPECT_EQ(FirstGlyph(moved, 2, 5, 1), (Rgb{0x1A, 0xAF, 0x2B}));
    EXPECT_EQ(FirstGlyph(moved, 4, 5, 0), (Rgb{255, 216, 0}));
    EXPECT_EQ(PixelOf(moved, 10, 10), backdrop);

    m_menu.CloseMenu(false);
    const PngImage closed = DrawMenu("hud-menu-closed");
    ASSERT_TRUE(closed.ok);
    EXPECT_EQ(FirstGlyph(closed, 0, 5, 0), backdrop) << "a closed menu draws nothing";
}

}  // namespace
