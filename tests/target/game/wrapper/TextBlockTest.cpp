// The text block over the writer's font: a transparent colour draws and
// measures nothing, only the text, font and size make it measure again,
// line feeds, the 254-character cut, wrapping at the box width, scroll
// lines and vertical centring on the previous measurement.
#include "target/game/wrapper/TextBlock.h"

#include "tests/target/game/wrapper/WrapperWorld.h"

#include <string>
#include <vector>

namespace {

constexpr float kBlockSize = 24.0f;

class TextBlockTest : public WrapperWorld {
protected:
    void SetUp() override
    {
        WrapperWorld::SetUp();
        m_block.SetFont(m_font);
        m_block.SetFontSize(kBlockSize);
        m_block.SetPos(EVec2(0.5f, 0.5f));
    }
    float LineHeight() { return Measure(u"", kBlockSize).y; }
    float Width(const std::u16string& text) { return Measure(text, kBlockSize).x; }
    // The glyph counts of the runs drawn since the last read.
    std::vector<int> DrawnGlyphs()
    {
        std::vector<int> glyphs;
        for (const DrawnRun& run : DrawnRuns()) glyphs.push_back(run.glyphs);
        return glyphs;
    }
    // Where the first line of the block is drawn.
    float FirstDrawnTop()
    {
        m_block.DrawText(RC(), 1.0f);
        const std::vector<DrawnRun> runs = DrawnRuns();
        return runs.empty() ? -1.0f : runs[0].top;
    }

    TextBlock m_block;
};

TEST_F(TextBlockTest, AClearColourDrawsNothingAndKeepsTheEarlierMeasurement)
{
    m_block.SetText(u"AB");
    const EVec2 measured = m_block.GetActualSize();
    EXPECT_FLOAT_EQ(measured.x, Width(u"AB"));
    m_block.SetAlpha(0.0f);
    m_block.SetText(u"ABCDEF");
    m_block.DrawText(RC(), 1.0f);
    EXPECT_TRUE(DrawnRuns().empty());
    EXPECT_FLOAT_EQ(m_block.GetActualSize().x, measured.x) << "the new text is not measured";

    m_block.SetAlpha(1.0f);
    m_block.DrawText(RC(), 0.0f);
    EXPECT_TRUE(DrawnRuns().empty()) << "a draw at alpha 0";
}

TEST_F(TextBlockTest, OnlyTheTextFontAndSizeMakeTheBlockMeasureAgain)
{
    m_block.SetText(u"AB");
    const float height = m_block.GetActualSize().y;
    EXPECT_FLOAT_EQ(height, LineHeight());
    m_block.SetLineGap(0.1f);
    m_block.SetColor(EVec4(1.0f, 0.0f, 0.0f, 1.0f));
    m_block.SetPos(EVec2(0.1f, 0.1f));
    m_block.SetDropShadow(true);
    m_block.SetVerticalCenter(true);
    EXPECT_FLOAT_EQ(m_block.GetActualSize().y, height);
    m_block.SetFontSize(kBlockSize);
    EXPECT_FLOAT_EQ(m_block.GetActualSize().y, LineHeight() + 0.1f) << "the gap joins the line height";
}

TEST_F(TextBlockTest, LineFeedsAndThe254CharacterCutMakeTheLines)
{
    const std::u16string longLine(300, u'A');
    const struct {
        std::u16string text;
        int32_t lines;
        std::u16string widest;
        std::vector<int> drawn;
    } cases[] = {
        {u"A\n\nB", 3, u"A", {1, 1}},
        {u"AB\n", 1, u"AB", {2}},
        {longLine, 2, std::u16string(254, u'A'), {254, 46}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        m_block.SetText(c.text.c_str());
        m_block.CalcSizes();
        EXPECT_EQ(m_block.GetDisplayLines(), c.lines);
        EXPECT_EQ(m_block.GetTotalLines(), 0) << "no width, no wrap";
        EXPECT_FLOAT_EQ(m_block.GetActualSize().x, Width(c.widest));
        EXPECT_FLOAT_EQ(m_block.GetActualSize().y, float(c.lines) * LineHeight());
        m_block.DrawText(RC(), 1.0f);
        EXPECT_TRUE(m_block.GetFlags() & TextBlock::kOverflow) << "the box of no height overflows";
        EXPECT_EQ(DrawnGlyphs(), c.drawn);
    }
    m_block.SetText(u"A\n\nB");
    m_block.DrawText(RC(), 1.0f);
    const std::vector<DrawnRun> runs = DrawnRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[1].top - runs[0].top, 2.0f * LineHeight(), 1e-5f) << "the empty line moves the pen";
}

TEST_F(TextBlockTest, WrapsAtTheLastSpaceOrBeforeTheCharacterThatDoesNotFit)
{
    constexpr float kLess = 0.0001f;
    const float pad = 0.01f;
    const struct {
        const char16_t* text;
        std::u16string fits;  // the box is as wide as this, give or take
        float more;
        float pad;
        int32_t lines;
        int32_t breaks;
        std::u16string widest;
    } cases[] = {
        {u"AAA BB", u"AAA B", -kLess, 0.0f, 2, 1, u"AAA"},      // cut at the space, which is dropped
        {u"AAA BB", u"AAA B", -kLess, pad, 2, 1, u"AAA"},       // the padding comes off both sides
        {u"AA BB", u"AA", kLess, 0.0f, 2, 1, u"AA"},            // the space that does not fit is dropped
        {u"AAAAA", u"AAA", kLess, 0.0f, 2, 1, u"AAA"},          // no space: the next line begins with it
        {u" AB", u" A", kLess, 0.0f, 2, 1, u" A"},              // a leading space is no place to cut
        {u"AB", u"A", -kLess, 0.0f, 2, 2, u""},                 // a letter wider than the box is lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fits.begin(), c.fits.end()) + (c.pad ? " padded" : ""));
        m_block.SetDisplaySize(EVec2(Width(c.fits) + c.more + 2.0f * c.pad, 1.0f));
        m_block.SetDisplayPadSize(EVec2(c.pad, 0.0f));
        m_block.SetText(c.text);
        m_block.CalcSizes();
        EXPECT_EQ(m_block.GetDisplayLines(), c.lines);
        EXPECT_EQ(m_block.GetTotalLines(), c.breaks);
        EXPECT_FLOAT_EQ(m_block.GetActualSize().x, Width(c.widest));
    }
}

TEST_F(TextBlockTest, ScrollLinesAreNeitherDrawnNorCountedButAreMeasured)
{
    m_block.SetText(u"A\nBB\nCCC\nD");
    const float firstTop = FirstDrawnTop();
    m_block.SetScrollLine(2);
    m_block.CalcSizes();
    EXPECT_EQ(m_block.GetDisplayLines(), 2);
    EXPECT_FLOAT_EQ(m_block.GetActualSize().x, Width(u"CCC"));
    EXPECT_FLOAT_EQ(m_block.GetActualSize().y, 4.0f * LineHeight());
    EXPECT_TRUE(m_block.GetFlags() & TextBlock::kScrolled);
    m_block.DrawText(RC(), 1.0f);
    const std::vector<DrawnRun> runs = DrawnRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].glyphs, 3);
    EXPECT_FLOAT_EQ(runs[0].top, firstTop) << "the skipped lines do not move the pen";
}

TEST_F(TextBlockTest, VerticalCentringRaisesTheBlockByHalfTheMeasuredLines)
{
    m_block.SetText(u"A\nB\nC");
    const float uncentred = FirstDrawnTop();
    m_block.SetVerticalCenter(true);
    m_block.CalcSizes();
    EXPECT_NEAR(FirstDrawnTop(), uncentred - 1.5f * LineHeight(), 1e-5f);
    m_block.SetText(u"A\nB");
    EXPECT_NEAR(FirstDrawnTop(), uncentred - 1.0f * LineHeight(), 1e-5f) << "the new text is measured first";
}

}  // namespace
