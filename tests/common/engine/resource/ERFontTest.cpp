// Fonts read from entries built by the font writer, drawn into a recording
// render context: the batches, state changes and rectangles each string
// records, its measurements and the entries the reader refuses.
#include "common/engine/resource/ERFont.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EWindow.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/FontWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds fonts from field structures, loads them through the fonts manager and reads back what
// drawing records in a TracedRC. FontOf gives one size on one page, FontEntry turns it into bytes,
// and FontFrom loads them into a FontPtr, whose deleter calls SafeDelete. RectsOf flattens the
// recorded batches in drawing order, and LeftOf tells which glyph a rectangle shows. The expected
// positions follow from one rule: at scale 1 a glyph starts one pixel left of the pen and leaves
// the pen one pixel before its right edge.
struct FontDeleter {
    void operator()(ERFont* f) const { f->SafeDelete(); }
};
using FontPtr = std::unique_ptr<ERFont, FontDeleter>;

using Rect = std::array<float, 8>;  // x0, y0, x1, y1, u0, v at y0, u1, v at y1

// A glyph of width right - left whose left column names it: u0 = left / 256.
FontGlyphFields Glyph(char16_t code, int32_t left, int32_t width = 10, uint16_t page = 0)
{
    FontGlyphFields g;
    g.code = code;
    g.left = left;
    g.right = left + width;
    g.page = page;
    return g;
}

// One size of 24 pixels on one 256 x 256 page: at height 24 a glyph pixel is
// an output pixel and s = 1.
FontFields FontOf(std::vector<FontGlyphFields> glyphs, uint32_t shaderId = 0)
{
    // Fields not set here keep the writer's defaults, and several expected numbers below rest on
    // them, such as the space width of 8 and the baseline of 20.
    FontFields f;
    FontSizeFields size;
    size.glyphs = std::move(glyphs);
    size.pages = {FontPageFields{shaderId, 256, 256}};
    f.sizes = {size};
    return f;
}

std::vector<uint8_t> FontEntry(const FontFields& fields, bool withHeader = true)
{
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildFontEntry("font", fields, withHeader, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// Through the fonts manager's create-and-load; length bytes of the buffer
// are the entry.
FontPtr FontFrom(const std::vector<uint8_t>& bytes, uint32_t length, int32_t* read = nullptr)
{
    EMemoryFile file(bytes.data(), uint32_t(bytes.size()));
    FontPtr font(static_cast<ERFont*>(_fontman.AllocateAndLoadResource(&file, length, 0x7000)));
    // This is where the reader stopped, not the furthest byte it touched, so a read past the end
    // followed by a seek back would not show.
    if (read) *read = file.Tell();
    return font;
}

FontPtr FontFrom(const FontFields& fields, bool withHeader = true)
{
    const std::vector<uint8_t> entry = FontEntry(fields, withHeader);
    return FontFrom(entry, uint32_t(entry.size()));
}

std::vector<Rect> RectsOf(TracedRC& rc)
{
    std::vector<Rect> out;
    for (const TracedCommand& c : rc.Named("RectList")) {
        for (const std::vector<float>& r : c.AllFloats("r")) {
            Rect rect{};
            // Copies at most eight floats; a shorter record leaves the remaining places at zero.
            for (size_t f = 0; f < rect.size() && f < r.size(); ++f) rect[f] = r[f];
            out.push_back(rect);
        }
    }
    return out;
}

// The glyph a rectangle shows, from its left column.
int LeftOf(const Rect& r) { return int(r[4] * 256.0f + 0.5f); }

// Gives a test two page shaders, a recording context and, on request, a window. It also puts back
// the global state that drawing depends on: the font scaler, the screen size and the renderer's
// depth settings.
class ERFontTest : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        StartKinds({KindEntry("shaders", "page0", ShaderEntry(OnePass(0))),
                    KindEntry("shaders", "page1", ShaderEntry(OnePass(0)))});
        // The scaler is static and shared by the fonts, so a value left by one test would change
        // the sizes in the next.
        ERFont::m_vScaler = EVec2(1.0f, 1.0f);
        // Kept for TearDown, because a test may set another screen size.
        m_screen = EVec2(_pGfx->GetScreenXSize(), _pGfx->GetScreenYSize());
    }

    void TearDown() override
    {
        ERFont::m_vScaler = EVec2(1.0f, 1.0f);
        _pGfx->SetScreenSize(int(m_screen.x), int(m_screen.y));
        _pRend->m_zTest = _pRend->m_zMethod = _pRend->m_zWrite = 0;
        // Destroys the window while the graphics world it was selected in still stands.
        m_window.reset();
        GraphicsKindsWorld::TearDown();
    }

    // A current window of w x h pixels.
    void SelectWindow(float w, float h)
    {
        m_window = std::make_unique<EWindow>();
        m_window->Select(nullptr);
        m_window->SetOutputCoordinates(TRect<float>(0.0f, 0.0f, w, h));
    }

    // Records pile up over successive draws in a test, so tests that draw in a loop clear it
    // first.
    TracedRC m_rc;
    std::unique_ptr<EWindow> m_window;
    EVec2 m_screen{0.0f, 0.0f};
};

// --- reading ---------------------------------------------------------------

TEST_F(ERFontTest, HeaderAndHeaderlessEntriesReadTheSameFont)
{
    FontFields f = FontOf({Glyph(u'A', 0), Glyph(u'B', 40, 12)});
    // The second size is a copy of the first with another height and super-sampling, so both have
    // the same glyphs and page.
    f.sizes.push_back(f.sizes[0]);
    f.sizes[1].size = 48;
    f.sizes[1].superSample = 2;
    f.baseline = 19;
    f.topline = 3;
    f.defaultSpacing = -1;
    f.verticalSpacing = 2;
    f.spaceWidth = 7;
    f.kerning = {{KerningKey('A', 'V'), -3}};
    for (const bool withHeader : {true, false}) {
        SCOPED_TRACE(withHeader ? "with header" : "headerless");
        FontPtr font = FontFrom(f, withHeader);
        ASSERT_NE(font, nullptr);
        const EFontData& fd = font->GetFontData();
        ASSERT_EQ(fd.m_sizeList.GetSize(), 2);
        // After loading, the first size in the list is current, and the font's height is that
        // size's 24 pixels until SetSize is called.
        EXPECT_EQ(font->GetCurrentSize(), TNodeList<EFontSize*>::GetData(fd.m_sizeList.Head()));
        EXPECT_EQ(font->GetYSize(), 24.0f);
        EXPECT_EQ(TNodeList<EFontSize*>::GetData(fd.m_sizeList.Tail())->m_size, 48);
        EXPECT_EQ(TNodeList<EFontSize*>::GetData(fd.m_sizeList.Tail())->m_superSample, 2);
        EXPECT_EQ(fd.m_baseline, 19);
        EXPECT_EQ(fd.m_topline, 3);
        EXPECT_EQ(fd.m_sourceImageSize, 24);
        EXPECT_EQ(fd.m_defaultSpacing, -1);
        EXPECT_EQ(fd.m_verticalSpacing, 2);
        EXPECT_EQ(fd.m_spaceWidth, 7);
        int32_t kern = 0;
        // The first code of the pair is in the high 16 bits: 'A' is 65 and 'V' is 86, so the key
        // is 65 * 65536 + 86 = 4259926.
        EXPECT_NE(fd.m_kerningPairs.Find(65u << 16 | 86u, &kern), nullptr);
        EXPECT_EQ(kern, -3);
        EFontCharacter* b = nullptr;
        ASSERT_NE(font->GetCurrentSize()->m_characters.Find(u'B', &b), nullptr);
        EXPECT_EQ(b->m_left, 40);
        // The glyph's left column plus its width, 40 + 12.
        EXPECT_EQ(b->m_right, 52);
        ASSERT_EQ(font->GetCurrentSize()->m_pPages.GetSize(), 1);
        EXPECT_EQ(font->GetCurrentSize()->m_pPages[0]->m_xsize, 256);
    }
}

TEST_F(ERFontTest, TheFontComesFromMainHeapSixteenAligned)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(font.get()) % 16, 0u);
    EXPECT_EQ(MainHeap()->FindHeapForAddress(font.get()), MainHeap());
}

// A refused entry still yields a font object, one without sizes, so callers have to look at the
// current size and not at the pointer.
TEST_F(ERFontTest, BadEntriesGiveAnEmptyFontWithoutReadingPastTheEntry)
{
    struct Case {
        const char* what;
        FontFields fields;
    };
    std::vector<Case> cases;
    const FontFields good = FontOf({Glyph(u'A', 0), Glyph(u'B', 20)});
    cases.push_back({"font data of read version 1", good});
    cases.back().fields.dataVersion = 1;
    cases.push_back({"glyphs of read version 1, which the graph reader refuses", good});
    cases.back().fields.sizes[0].glyphVersion = 1;
    cases.push_back({"a size count beyond the entry", good});
    // The entry still holds a single size; just the stored count is changed.
    cases.back().fields.sizeCount = 100000;
    cases.push_back({"a root that is not the size", good});
    cases.back().fields.sizes[0].rootIndex = 1;
    cases.push_back({"a glyph table of no buckets", good});
    cases.back().fields.sizes[0].tableSize = 0;
    cases.push_back({"two codes on one glyph object", good});
    // Points the second glyph at the first glyph's object, so the codes 'A' and 'B' would share
    // one character.
    cases.back().fields.sizes[0].glyphs[1].sameObjectAs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = FontEntry(c.fields);
        const uint32_t length = uint32_t(bytes.size());
        // Zero bytes behind the entry let a reader that overruns carry on, and the position it
        // ends at then exceeds the length.
        bytes.resize(bytes.size() + 64, 0);
        int32_t read = 0;
        FontPtr font = FontFrom(bytes, length, &read);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetFontData().m_sizeList.GetSize(), 0);
        EXPECT_EQ(font->GetCurrentSize(), nullptr);
        EXPECT_LE(read, int32_t(length));
    }
    // Every cut of a good entry is refused within the cut.
    const std::vector<uint8_t> whole = FontEntry(good);
    // Tries each proper prefix of the entry, starting with a length of zero. The full length is
    // left out because it would load.
    for (uint32_t cut = 0; cut < whole.size(); ++cut) {
        int32_t read = 0;
        FontPtr font = FontFrom(whole, cut, &read);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetCurrentSize(), nullptr) << "cut at " << cut;
        EXPECT_LE(read, int32_t(cut));
    }
}

// Mend: the per-page counts of drawing index by a glyph's page.
TEST_F(ERFontTest, AGlyphOnAPageTheSizeLacksIsDroppedAtLoad)
{
    // 'B' names page 1, but the size has page 0 alone. 'A' must survive, so the glyph is dropped
    // and not the whole font.
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0), Glyph(u'B', 20, 10, 1)}));
    ASSERT_NE(font->GetCurrentSize(), nullptr);
    EXPECT_NE(font->GetCurrentSize()->m_characters.Find(u'A'), nullptr);
    EXPECT_EQ(font->GetCurrentSize()->m_characters.Find(u'B'), nullptr);
}

// --- size choice -----------------------------------------------------------

TEST_F(ERFontTest, SetSizeChoosesTheSizeForAHeight)
{
    struct Case {
        std::vector<int32_t> sizes;
        int32_t chosen;
    };
    const Case cases[] = {
        {{20, 30, 50}, 30}, {{20, 50}, 20}, {{30, 20}, 30}, {{20, 24, 30}, 24}, {{50, 30, 24}, 24}, {{24}, 24},
    };
    for (const Case& c : cases) {
        FontFields f = FontOf({Glyph(u'A', 0)});
        f.sizes.assign(c.sizes.size(), f.sizes[0]);
        for (size_t i = 0; i < c.sizes.size(); ++i) f.sizes[i].size = c.sizes[i];
        FontPtr font = FontFrom(f);
        font->SetSize(24.0f, 1.0f, true);
        ASSERT_NE(font->GetCurrentSize(), nullptr);
        EXPECT_EQ(font->GetCurrentSize()->m_size, c.chosen) << "first size " << c.sizes[0];
        EXPECT_EQ(font->GetYSize(), 24.0f);
    }
}

// The height is multiplied by the scaler's y, 12 * 2 = 24. The aspect is multiplied by y over x, 2
// / 0.5 = 4.
TEST_F(ERFontTest, TheScalerScalesTheHeightAndTheAspect)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    ERFont::m_vScaler = EVec2(0.5f, 2.0f);
    font->SetSize(12.0f, 1.0f, false);
    EXPECT_EQ(font->GetYSize(), 24.0f);
    EXPECT_EQ(font->GetAspect(), 4.0f);
}

// --- layout ----------------------------------------------------------------

TEST_F(ERFontTest, KerningMovesTheNextGlyph)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, int32_t>> kerning;
        int32_t defaultSpacing;
        // The pen at 8, plus the kerning, less the one pixel by which a glyph starts left of it.
        // The pair entry gives 8 + 3 - 1 = 10 and replaces the default of 1 instead of adding to
        // it.
        float bX0;
    };
    // 'A' spans x0 = -1 to x1 = 9 and leaves the pen at 8.
    const Case cases[] = {
        {"pair entry", {{KerningKey('A', 'B'), 3}}, 1, 10.0f},
        {"no entry: the default", {{KerningKey('B', 'A'), 3}}, 2, 9.0f},
        {"no entry, no default", {}, 0, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontFields f = FontOf({Glyph(u'A', 0), Glyph(u'B', 20)});
        f.kerning = c.kerning;
        f.defaultSpacing = c.defaultSpacing;
        FontPtr font = FontFrom(f);
        m_rc.Clear();
        EVec2 end(0.0f, 0.0f);
        font->Draw(m_rc.Get(), u"AB", EVec2(0.0f, 0.0f), E_FAX_LEFT, E_FAY_TOP, &end);
        const std::vector<Rect> rects = RectsOf(m_rc);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0][0], -1.0f);
        EXPECT_EQ(rects[1][0], c.bX0);
        // 'B' is 10 wide, so its right edge is bX0 + 10 and the pen stops one pixel before that.
        EXPECT_EQ(end.x, c.bX0 + 9.0f) << "the last code gets no kerning";
    }
}

// An unknown code draws no rectangle and still moves the pen, so the second 'A' starts 16 pixels
// after the first.
TEST_F(ERFontTest, ACodeWithoutAGlyphLeavesOneSpaceAdvance)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    font->Draw(m_rc.Get(), u"A?A", EVec2(0.0f, 0.0f));
    const std::vector<Rect> rects = RectsOf(m_rc);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1][0] - rects[0][0], 8.0f + 8.0f) << "the glyph's own advance, then the space width";
}

TEST_F(ERFontTest, AGlyphRecordsItsRowAndPagePlace)
{
    FontFields f = FontOf({Glyph(u'A', 64, 16)});
    f.sizes[0].glyphs[0].line = 2;
    f.sizes[0].lineSize = 32;
    // Unlike the width of 256, so using the wrong dimension for either texture scale would show.
    f.sizes[0].pages[0].ysize = 128;
    FontPtr font = FontFrom(f);
    font->Draw(m_rc.Get(), u"A", EVec2(10.0f, 40.0f));
    const std::vector<Rect> rects = RectsOf(m_rc);
    ASSERT_EQ(rects.size(), 1u);
    // c = 24 / 24; rows run from y0 = 40 - 1 to y0 + 32 - 1.
    const Rect expected = {9.0f, 39.0f, 25.0f, 70.0f, 0.25f, 95.0f / 128.0f, 0.3125f, 64.0f / 128.0f};
    EXPECT_EQ(rects[0], expected);
    EXPECT_EQ(m_rc.Named("RectList")[0].Float("depth"), 0.5f);
}

// A batch holds at most 22 glyphs, so the 23rd opens a new one, which must carry the colour again.
TEST_F(ERFontTest, TwentyThreeGlyphsMakeABatchOfTwentyTwoAndOneOfOne)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    font->SetColor(EVec4(0.25f, 0.5f, 0.75f, 1.0f));
    font->Draw(m_rc.Get(), std::u16string(23, u'A').c_str(), EVec2(0.0f, 0.0f));
    const auto batches = m_rc.Named("RectList");
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].Int("n"), 22);
    EXPECT_EQ(batches[1].Int("n"), 1);
    EXPECT_EQ(batches[1].Floats("color"), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ERFontTest, ThePageAlreadySelectedIsDrawnFirstAndEachPageSelectedOnce)
{
    FontFields f = FontOf({Glyph(u'A', 0, 10, 0), Glyph(u'B', 128, 10, 1)}, Id("page0"));
    f.sizes[0].pages.push_back(FontPageFields{Id("page1"), 256, 256});
    FontPtr font = FontFrom(f);
    _pRend->m_zTest = 1;
    _pRend->m_zMethod = 3;
    _pRend->m_zWrite = 1;
    font->Select(m_rc.Get());
    // Set after Select so that the font takes page 1 to be bound already. Drawing should then
    // start there and spend no shader change on it.
    font->m_cPage = 1;
    font->Draw(m_rc.Get(), u"ABAB", EVec2(0.0f, 0.0f));

    const std::vector<TracedCommand> records = m_rc.Commands();
    std::vector<std::string> ops;
    for (const TracedCommand& c : records) ops.push_back(c.name);
    // Page 1 is selected already: its glyphs go first, then page 0's shader
    // binds its texture and itself, with the depth test re-applied and alpha
    // testing off.
    const std::vector<std::string> expected = {"EnableRasterModes", "RectList", "Texture",  "Shader",
                                               "ZTest",             "AlphaTest", "RectList", "DisableRasterModes"};
    ASSERT_EQ(ops, expected);
    const std::vector<Rect> rects = RectsOf(m_rc);
    // The order is by page and not by string: two 'B' rectangles from page 1, then two 'A'
    // rectangles from page 0.
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(LeftOf(rects[0]), 128);
    EXPECT_EQ(LeftOf(rects[2]), 0);
    // 'B' is second in the string, so its place is the pen after 'A', 8 - 1 = 7, although 'A' has
    // not been drawn yet.
    EXPECT_EQ(rects[0][0], 7.0f);
    EXPECT_EQ(rects[2][0], -1.0f) << "each pass restarts the pen";
    EXPECT_EQ(records[0].Int("bits"), 0x8040);
    EXPECT_EQ(records[4].Int("enable"), 1);
    EXPECT_EQ(records[4].Int("method"), 3);
    EXPECT_EQ(records[4].Int("write"), 1);
    EXPECT_EQ(records[5].Int("enable"), 0);
    EXPECT_EQ(records[5].Int("method"), 5);
    // The mask clears 0x8000 alone, while the enabling bits were 0x8000 and 0x40 together.
    EXPECT_EQ(records[7].Int("bits"), int64_t(~0x8000u)) << "0x40 stays enabled";
    EXPECT_EQ(font->m_cPage, 0);

    // A second string starts on page 0, which stays selected.
    m_rc.Clear();
    font->Draw(m_rc.Get(), u"BA", EVec2(0.0f, 0.0f));
    // Selecting a page re-applies the depth test. One record means that page 0 was reused and just
    // page 1 had to be selected.
    ASSERT_EQ(m_rc.Named("ZTest").size(), 1u);
    const std::vector<Rect> again = RectsOf(m_rc);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(LeftOf(again[0]), 0);
    EXPECT_EQ(LeftOf(again[1]), 128);
}

TEST_F(ERFontTest, APageWithoutAGlyphOfTheStringIsSkipped)
{
    FontFields f = FontOf({Glyph(u'A', 0, 10, 0), Glyph(u'B', 128, 10, 1)});
    f.sizes[0].pages.push_back(FontPageFields{0, 256, 256});
    FontPtr font = FontFrom(f);
    font->Draw(m_rc.Get(), u"BB", EVec2(0.0f, 0.0f));
    // Page 0 has nothing to draw, so neither a selection nor an empty batch is recorded for it.
    EXPECT_EQ(m_rc.Named("ZTest").size(), 1u);
    EXPECT_EQ(m_rc.Named("RectList").size(), 1u);
    EXPECT_EQ(font->m_cPage, 1);
}

// Mend: the texture scales divide by the page's size.
TEST_F(ERFontTest, APageOfNoSizeKeepsItsPlaceButDrawsNothing)
{
    FontFields f = FontOf({Glyph(u'A', 0, 10, 0), Glyph(u'B', 128, 10, 1)});
    // With a width of 0 the page can't give a texture scale. It stays in the list so that 'B'
    // still finds its own page at index 1.
    f.sizes[0].pages[0].xsize = 0;
    f.sizes[0].pages.push_back(FontPageFields{0, 256, 256});
    FontPtr font = FontFrom(f);
    ASSERT_NE(font->GetCurrentSize()->m_characters.Find(u'A'), nullptr);
    font->Draw(m_rc.Get(), u"AB", EVec2(0.0f, 0.0f));
    const std::vector<Rect> rects = RectsOf(m_rc);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(LeftOf(rects[0]), 128);
    EXPECT_EQ(rects[0][0], 7.0f) << "the undrawn glyph still advances";
}

TEST_F(ERFontTest, Utf8IsDecodedBeforeDrawing)
{
    struct Case {
        const char* what;
        // No bytes follow the terminator, so a decoder that took it for a continuation byte and
        // went on would read outside the buffer.
        std::vector<char> bytes;  // exactly the string and its terminator
        std::vector<int> lefts;
    };
    const Case cases[] = {
        {"two-byte code", {'\xC3', '\xA9', 0}, {200}},
        {"three-byte code", {'\xE2', '\x82', '\xAC', 'A', 0}, {100, 0}},
        {"a lone continuation byte is dropped", {'\x80', 'A', 0}, {0}},
        {"the terminator ends a two-byte code (mend)", {'A', '\xC3', 0}, {0}},
        {"the terminator ends a three-byte code (mend)", {'A', '\xE2', '\x82', 0}, {0}},
    };
    // The codes are what the bytes decode to. C3 A9 gives (3 << 6) | 0x29 = 0xE9, and E2 82 AC
    // gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0), Glyph(0xE9, 200), Glyph(0x20AC, 100)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rc.Clear();
        font->Draw(m_rc.Get(), c.bytes.data(), EVec2(0.0f, 0.0f));
        std::vector<int> lefts;
        for (const Rect& r : RectsOf(m_rc)) lefts.push_back(LeftOf(r));
        EXPECT_EQ(lefts, c.lefts);
    }
}

TEST_F(ERFontTest, Utf8BeyondTheDecodeBufferIsCut)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0, 1)}));
    const std::string text(ERFont::kDecodeBufferSize + 10, 'A');
    font->Draw(m_rc.Get(), text.c_str(), EVec2(0.0f, 0.0f));
    int glyphs = 0;
    // The glyphs are spread over batches of at most 22, so the counts are summed.
    for (const TracedCommand& r : m_rc.Named("RectList")) glyphs += int(r.Int("n"));
    // One place in the buffer goes to the terminator. The ten extra letters and one more are cut
    // off without an error.
    EXPECT_EQ(glyphs, ERFont::kDecodeBufferSize - 1);
}

TEST_F(ERFontTest, RightAndCentreAlignmentStartLeftOfTheAnchor)
{
    // One glyph 102 pixels wide measures 100: x0 = -1, pen at x1 - 1.
    FontPtr font = FontFrom(FontOf({Glyph(u'W', 0, 102)}));
    ASSERT_EQ(font->GetStringSize(u"W").x, 100.0f);
    struct Case {
        EFontAlignX ax;
        float start;
    };
    for (const Case c : {Case{E_FAX_LEFT, 300.0f}, Case{E_FAX_RIGHT, 200.0f}, Case{E_FAX_CENTER, 250.0f}}) {
        m_rc.Clear();
        font->Draw(m_rc.Get(), u"W", EVec2(300.0f, 0.0f), c.ax);
        const std::vector<Rect> rects = RectsOf(m_rc);
        ASSERT_EQ(rects.size(), 1u);
        // The pen starts one pixel right of the glyph's left edge. Right alignment moves it back
        // by the full 100, to 200, and centring by half of that, to 250.
        EXPECT_EQ(rects[0][0] + 1.0f, c.start) << "alignment " << c.ax;
    }
}

TEST_F(ERFontTest, BottomAlignmentLiftsByTheLineHeight)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    // The empty string's end point is the baseline: y0 + 1 + 20.
    EXPECT_EQ(font->GetStringSize(u"").y, 20.0f);
    font->Draw(m_rc.Get(), u"A", EVec2(0.0f, 100.0f), E_FAX_LEFT, E_FAY_BOTTOM);
    const std::vector<Rect> rects = RectsOf(m_rc);
    ASSERT_EQ(rects.size(), 1u);
    // The anchor at 100 is lifted by the measured height of 20, and the glyph starts one pixel
    // above the pen, at 79.
    EXPECT_EQ(rects[0][1], 100.0f - 20.0f - 1.0f);
}

TEST_F(ERFontTest, LineSpacingScalesTheLineHeight)
{
    FontFields f = FontOf({Glyph(u'A', 0)});
    f.topline = 4;
    f.verticalSpacing = 2;
    FontPtr font = FontFrom(f);
    // Height: -(1 + 4) + 1 + 20 = 16; times 2, over 20 - 4.
    EXPECT_EQ(font->GetLineSpacing(), 2.0f);
}

TEST_F(ERFontTest, ADropShadowIsDrawnOnePixelOffFirst)
{
    // The positions are window fractions here, so the screen and window sizes set what one pixel
    // is: 1/640 across and 1/480 down.
    _pGfx->SetScreenSize(640, 480);
    SelectWindow(640.0f, 480.0f);
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    // Changed on the loaded font to switch off pen snapping, which applies at a super-sample of 1.
    TNodeList<EFontSize*>::GetData(font->m_fd.m_sizeList.Head())->m_superSample = 2;
    font->SetColor(EVec4(1.0f, 0.5f, 0.25f, 1.0f));
    EVec2 end(0.0f, 0.0f);
    font->DrawDs(m_rc.Get(), u"A", EVec2(0.5f, 0.5f), E_FAX_LEFT, E_FAY_TOP, &end, 0.4f, 0.75f, true);
    const auto batches = m_rc.Named("RectList");
    ASSERT_EQ(batches.size(), 2u);
    const std::vector<Rect> rects = RectsOf(m_rc);
    // Window units keep a pixel to within float rounding of 0.5.
    EXPECT_NEAR((rects[0][0] - rects[1][0]) * 640.0f, 1.0f, 1e-3f);
    EXPECT_NEAR((rects[0][1] - rects[1][1]) * 480.0f, 1.0f, 1e-3f);
    // The shadow is black whatever the font's colour is, with the 0.75 from the call as its alpha.
    EXPECT_EQ(batches[0].Floats("color"), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.75f}));
    EXPECT_EQ(batches[1].Floats("color")[1], 0.5f);
    EXPECT_EQ(font->GetColor().y, 0.5f) << "the colour is restored";
    // The start at 0.5 is pixel 320 and the glyph's advance is 8.
    EXPECT_NEAR(end.x * 640.0f, 320.0f + 8.0f, 1e-3f) << "the text's end, not the shadow's";
}

// At a super-sample of 1 the pen goes to a whole pixel, as if half were added and the fraction cut
// off towards zero. So 10.4 becomes 10, 10.5 becomes 11, and -0.7 becomes 0, not -1. The glyph
// then starts one pixel further left. At a super-sample of 2 the pen keeps its fraction.
TEST_F(ERFontTest, PixelExactSizesSnapThePen)
{
    struct Case {
        int32_t superSample;
        float x;
        float x0;
    };
    const Case cases[] = {
        {1, 10.4f, 9.0f}, {1, 10.5f, 10.0f}, {1, -0.4f, -1.0f}, {1, -0.7f, -1.0f}, {2, 10.4f, 9.4f},
    };
    for (const Case& c : cases) {
        FontFields f = FontOf({Glyph(u'A', 0)});
        f.sizes[0].superSample = c.superSample;
        FontPtr font = FontFrom(f);
        m_rc.Clear();
        font->Draw(m_rc.Get(), u"A", EVec2(c.x, 0.0f));
        const std::vector<Rect> rects = RectsOf(m_rc);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_FLOAT_EQ(rects[0][0], c.x0) << "x " << c.x << ", super-sample " << c.superSample;
    }
}

TEST_F(ERFontTest, NothingIsDrawnOrMeasuredWithoutAScaleOrASize)
{
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    FontFields noSizes = FontOf({});
    noSizes.sizes.clear();
    FontPtr empty = FontFrom(noSizes);
    ASSERT_EQ(empty->GetCurrentSize(), nullptr);
    // Choosing a height for a font without sizes must leave the current size null instead of
    // reaching into an empty list.
    empty->SetSize(24.0f, 1.0f, true);
    EXPECT_EQ(empty->GetCurrentSize(), nullptr);
    // Starts at a value other than zero, so the check below shows that Draw writes the end point
    // even when it draws nothing.
    EVec2 end(5.0f, 5.0f);
    empty->Draw(m_rc.Get(), u"A", EVec2(0.0f, 0.0f), E_FAX_RIGHT, E_FAY_TOP, &end);
    EXPECT_EQ(end, EVec2(0.0f, 0.0f));
    EXPECT_TRUE(m_rc.Commands().empty());

    // A zero in either direction is enough to stop both drawing and measuring.
    for (const EVec2 scaler : {EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f)}) {
        ERFont::m_vScaler = scaler;
        end.Set(5.0f, 5.0f);
        font->Draw(m_rc.Get(), u"A", EVec2(0.0f, 0.0f), E_FAX_LEFT, E_FAY_TOP, &end);
        EXPECT_EQ(end, EVec2(0.0f, 0.0f));
        EXPECT_EQ(font->GetStringSize(u"AAA"), EVec2(0.0f, 0.0f));
        EXPECT_TRUE(m_rc.Commands().empty());
    }
}

// --- matrices and effects ---------------------------------------------------

TEST_F(ERFontTest, EffectsChangeTheGlyphMatrix)
{
    struct Case {
        const char* what;
        fontFXcommand fx;
        int index;
        float scale;  // m00 after the effect
    };
    // The third data byte is the position. The bulge reaches 1.5 there, has half the excess one
    // glyph away and none two away. A position byte of 0xFF is read as -1, so glyph 0 is one off
    // and gets 1.25.
    const Case cases[] = {
        {"reveal keeps glyphs before its position", {5, {0, 0, 3}}, 2, 1.0f},
        {"reveal hides its position", {5, {0, 0, 3}}, 3, 0.0f},
        {"reveal hides what follows", {5, {0, 0, 3}}, 4, 0.0f},
        {"bulge at its position", {3, {192, 1, 0}}, 0, 1.5f},
        {"bulge one off", {3, {192, 1, 0}}, 1, 1.25f},
        {"bulge beyond its spread", {3, {192, 1, 0}}, 2, 1.0f},
        {"bulge at a negative position", {3, {192, 1, 0xFF}}, 0, 1.25f},
        {"enlargement", {6, {0, 0, 0}}, 7, 1.4f},
        {"no effect", {0, {0, 0, 0}}, 0, 1.0f},
        {"values above 8 do nothing", {9, {1, 2, 3}}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy because ProcessFontFX takes the command by non-const pointer and some
        // effects change its data.
        fontFXcommand fx = c.fx;
        EMat4 m;
        m.Id();
        ERFont::ProcessFontFX(&fx, &m, c.index);
        EXPECT_FLOAT_EQ(m[0][0], c.scale);
        EXPECT_FLOAT_EQ(m[1][1], c.scale);
        // Reveal doesn't just scale a hidden glyph to nothing; it also moves it to (-10, -10). The
        // other effects leave the translation alone.
        const bool hidden = c.fx.effect == 5 && c.scale == 0.0f;
        EXPECT_EQ(m[3][0], hidden ? -10.0f : 0.0f);
        EXPECT_EQ(m[3][1], hidden ? -10.0f : 0.0f);
    }
}

TEST_F(ERFontTest, RandomEffectsAreRepeatableAndStepTheirSeed)
{
    for (const uint8_t effect : {fontFXcommand::kRumble, fontFXcommand::kTipsy}) {
        // Cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(effect));
        fontFXcommand a{effect, {77, 200, 1}};
        // Copied before the first call, which changes the seed byte in the command; a copy made
        // afterwards would start from another seed.
        fontFXcommand b = a;
        EMat4 ma;
        EMat4 mb;
        ma.Id();
        mb.Id();
        ERFont::ProcessFontFX(&a, &ma, 0);
        ERFont::ProcessFontFX(&b, &mb, 0);
        EXPECT_EQ(std::vector<float>(ma.d, ma.d + 16), std::vector<float>(mb.d, mb.d + 16));
        EXPECT_EQ(a.data[0], b.data[0]);
        EXPECT_NE(a.data[0], 77) << "the seed byte moves on after each glyph";
    }
    // Tipsy's seed step: rol(rol(77, 2) ^ 0xA4, 1) in eight bits.
    fontFXcommand tipsy{fontFXcommand::kTipsy, {77, 0, 0}};
    EMat4 m;
    m.Id();
    ERFont::ProcessFontFX(&tipsy, &m, 0);
    // 77 is 0x4D. Rotated left by two it is 0x35, the exclusive or with 0xA4 makes 0x91, and
    // rotating by one more gives 0x23.
    EXPECT_EQ(tipsy.data[0], 0x23);
}

TEST_F(ERFontTest, AMatrixTurnsEachGlyphAboutItsCentre)
{
    // Different width and height, so a division by the wrong one shows in the matrix values below.
    SelectWindow(100.0f, 50.0f);
    FontPtr font = FontFrom(FontOf({Glyph(u'A', 0)}));
    EMat4 turn;
    turn.Id();
    turn[3][0] = 99.0f;  // moves the glyph after it turned
    // Enlarging scales about the glyph's centre by 1.4, so the centre itself must come out
    // unscaled.
    fontFXcommand fx{fontFXcommand::kEnlarge, {0, 0, 0}};
    font->Draw(m_rc.Get(), u"A", EVec2(0.0f, 0.0f), E_FAX_LEFT, E_FAY_TOP, nullptr, &turn, E_MATTYPE_APPLYCHAR, &fx);
    const auto batches = m_rc.Named("RectListRot");
    ASSERT_EQ(batches.size(), 1u);
    const std::vector<float> g = batches[0].Floats("r");
    // The first four floats are the corners of the glyph centred on the origin. From 8 and from 12
    // come the x and y rows of its matrix, with the translation third in each row.
    ASSERT_EQ(g.size(), 16u);
    // The glyph spans (-1, -1) to (9, 22): centred 10 x 23, centre (4, 10.5).
    EXPECT_EQ((std::array<float, 4>{g[0], g[1], g[2], g[3]}), (std::array<float, 4>{-5.0f, -11.5f, 5.0f, 11.5f}));
    // Enlarged by 1.4, then window pixels to 0..1.
    EXPECT_FLOAT_EQ(g[8], 1.4f / 100.0f);
    EXPECT_FLOAT_EQ(g[13], 1.4f / 50.0f);
    // The matrix's 99 is added to the centre's 4 without the enlargement, and 103 pixels over a
    // width of 100 is 1.03.
    EXPECT_FLOAT_EQ(g[10], (99.0f + 4.0f) / 100.0f);
    EXPECT_FLOAT_EQ(g[14], 10.5f / 50.0f);
}

}  // namespace
