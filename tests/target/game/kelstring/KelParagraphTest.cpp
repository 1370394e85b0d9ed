// Paragraph layout: how a text is cut into words, how tags format the word
// after them or become icons, and how words wrap into aligned lines.
#include "tests/target/game/kelstring/ParagraphWorld.h"

#include "target/game/kelstring/KelFormat.h"

#include <cmath>

namespace {

class KelParagraphTest : public ParagraphWorld {};

TEST_F(KelParagraphTest, PlainTextThatFitsIsOneWordAlignedInTheBox)
{
    // The word's left edge is left + perWidth * w. For a word 60 wide, right alignment gives 210 -
    // 60 = 150 and centring gives 110 - 30 = 80; a single justified word is placed as if centred.
    struct Case {
        KelStringAlignment alignment;
        float left;  // of a word w wide in the box 10..210: by w
        float perWidth;
    };
    const Case cases[] = {
        {KelStringAlignment_Left, 10.0f, 0.0f},
        {KelStringAlignment_Right, 210.0f, -1.0f},
        {KelStringAlignment_Center, 110.0f, -0.5f},
        {KelStringAlignment_Justify, 110.0f, -0.5f},
    };
    const EVec2 size = Measure(u"one word");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        // Built twice on purpose: the words of the first text must be gone after the second.
        Build(u"ignored then rebuilt");
        Build(u"one word", {10.0f, 20.0f}, {210.0f, 100.0f}, c.alignment);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), 1u);
        EXPECT_EQ(lines[0][0].text, u"one word");
        EXPECT_FLOAT_EQ(lines[0][0].centre.x, c.left + c.perWidth * size.x + size.x / 2.0f);
        EXPECT_FLOAT_EQ(lines[0][0].centre.y, 20.0f + size.y / 2.0f);
        // Plain text that fits is kept whole and counts 0 lines, although it is placed as one. A
        // text that is cut into words counts its lines from 1.
        EXPECT_EQ(m_paragraph.GetLineCount(), 0);
        EXPECT_FLOAT_EQ(m_paragraph.GetPrintWidth(), size.x);
        EXPECT_FLOAT_EQ(m_paragraph.GetParagraphHeight(), size.y);
    }
}

TEST_F(KelParagraphTest, EmptyTextIsOneEmptyWordEvenInAnInvertedBox)
{
    // The second corner lies above and to the left of the start at 10, 20, so the box has a
    // negative width and height.
    for (const EVec2 br : {EVec2(600.0f, 400.0f), EVec2(0.0f, 0.0f)}) {
        Build(u"", {10.0f, 20.0f}, br);
        const auto words = Words();
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].text, u"");
    }
}

TEST_F(KelParagraphTest, ABarEndsAWordAsAHyphenWithNoSpaceAfterIt)
{
    Build(u"ab|cd");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][0].text, u"ab-");
    EXPECT_EQ(lines[0][1].text, u"cd");
    // The hyphen is part of the measured width, and the next word starts exactly where it ends.
    EXPECT_FLOAT_EQ(lines[0][0].size.x, Measure(u"ab-").x);
    EXPECT_FLOAT_EQ(lines[0][0].centre.x + lines[0][0].size.x / 2.0f, lines[0][1].centre.x - lines[0][1].size.x / 2.0f);
    EXPECT_EQ(m_paragraph.GetLineCount(), 1);
}

TEST_F(KelParagraphTest, WordsKeepOneTrailingSpaceWhenAWordFollows)
{
    // The tag has the text cut into words, where plain text that fits would stay in one piece. Of
    // the two spaces one is kept, and it counts in the print width.
    Build(u"<WT>go  on");
    const auto words = Words();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, u"go ");
    EXPECT_EQ(words[1].text, u"on");
    EXPECT_FLOAT_EQ(m_paragraph.GetPrintWidth(), Measure(u"go ").x + Measure(u"on").x);
}

TEST_F(KelParagraphTest, LineFeedsEndLinesAndAddBlankLinesOfTheBaseHeight)
{
    struct Case {
        std::u16string text;
        std::u16string first;
        int blankLines;
    };
    // A run of line feeds is cut off at 20, and the first of them only ends the line: 25 feeds
    // leave 20 - 1 = 19 blank lines. A space before the feed avoids the double count and leaves
    // none.
    const Case cases[] = {
        {u"one\ntwo", u"one", 1},  // the line feed that ends the word is counted twice
        {u"one \ntwo", u"one ", 0},
        {u"one" + std::u16string(25, u'\n') + u"two", u"one", 19},
    };
    const float base = LineHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blankLines);
        Build(c.text);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0][0].text, c.first);
        EXPECT_EQ(lines[1][0].text, u"two");
        // Both words have the same height, so the distance between their centres is the full
        // advance from one line to the next.
        const float step = lines[1][0].centre.y - lines[0][0].centre.y;
        EXPECT_FLOAT_EQ(step, lines[0][0].size.y + KelParagraph::GetLineGap() + float(c.blankLines) * base);
        EXPECT_EQ(m_paragraph.GetLineCount(), 2);
    }
}

TEST_F(KelParagraphTest, LineFeedsAfterTheLastWordAddToTheHeight)
{
    Build(u"word" + std::u16string(25, u'\n'));
    ASSERT_EQ(Words().size(), 1u);
    // The word's own line and 19 blank ones; the 25 feeds are cut off here as well, and no line
    // gap is added.
    EXPECT_FLOAT_EQ(m_paragraph.GetParagraphHeight(), 20.0f * LineHeight());
}

TEST_F(KelParagraphTest, WordsWrapAtTheBoxWidthAndAWiderWordSitsAlone)
{
    // Box 100 wide: "aaaaaaaaaaaaaaaa" alone is wider.
    Build(u"ab cd aaaaaaaaaaaaaaaa ef", {0.0f, 0.0f}, {100.0f, 200.0f});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 2u);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_EQ(lines[1][0].text, u"aaaaaaaaaaaaaaaa ");
    EXPECT_EQ(lines[2][0].text, u"ef");
    EXPECT_GT(m_paragraph.GetPrintWidth(), 100.0f);
    // The print width is that of the widest line with its trailing space, even where it is wider
    // than the box.
    EXPECT_FLOAT_EQ(m_paragraph.GetPrintWidth(), Measure(u"aaaaaaaaaaaaaaaa ").x);
    EXPECT_FLOAT_EQ(m_paragraph.GetTextSize().x, m_paragraph.GetPrintWidth());
    EXPECT_EQ(m_paragraph.GetLineCount(), 3);
}

TEST_F(KelParagraphTest, AColourTagColoursTheNextWordAndAtTheEndStaysLiteral)
{
    Build(u"<COLOR_FF00FF00> go");
    auto words = Words();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, u"go");
    // Each formatted word carries two formats: the one it is drawn with, and the one that brings
    // back the base values for the words after it.
    const KelFormat* format = words[0].word->m_pFormat.get();
    const KelFormat* restore = words[0].word->m_pFormatRestore.get();
    ASSERT_NE(format, nullptr);
    ASSERT_NE(restore, nullptr);
    EXPECT_TRUE(format->m_bColor);
    // The eight digits are read as alpha, red, green and blue, so FF00FF00 is opaque green.
    EXPECT_EQ(format->m_pvColor, EVec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(restore->m_bColor);
    EXPECT_EQ(restore->m_pvColor, m_colour);

    // With no word after it the tag has nothing to format, so it is kept as text and gets no
    // format.
    Build(u"go <COLOR_FF00FF00>");
    words = Words();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, u"<COLOR_FF00FF00>");
    EXPECT_EQ(words[1].word->m_pFormat, nullptr);
}

TEST_F(KelParagraphTest, UnknownOrMisfitTagsStayLiteralAndKnownOnesGo)
{
    struct Case {
        std::u16string tag;
        bool removed;
    };
    // The number of digits matters as well as the name: PULSE is taken with ten or six digits but
    // not with four. A tag that is not taken becomes a word of its own, which makes two words with
    // "go".
    const Case cases[] = {
        {u"<WT>", true},
        {u"<FONTX80>", true},  // five units compared
        {u"<FONT_800>", false},
        {u"<PULSE_1122334455>", true},
        {u"<PULSE_112233>", true},
        {u"<PULSE_1122>", false},
        {u"<TIPSY>", true},
        {u"<WAVE_1234>", true},
        {u"<SEARCHLIGHT_123456>", true},
        {u"<NOPE_12>", false},
        {u"<", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        Build(c.tag + u" go");
        const auto words = Words();
        ASSERT_EQ(words.size(), c.removed ? 1u : 2u);
        EXPECT_EQ(words.back().text, u"go");
        EXPECT_EQ(words.back().word->m_pFormat != nullptr, c.removed);
    }
}

TEST_F(KelParagraphTest, AFontTagSizesTheNextWordAndLeavesTheRestAtTheBase)
{
    struct Case {
        std::u16string tag;
        float factor;
    };
    // The factor is value / 255 * 2.56, so 0x64 = 100 gives 1.00392, close to the base size. A
    // value of 00 would give no size at all and is held at 0.25.
    const Case cases[] = {{u"<FONT_00>", 0.25f}, {u"<FONT_64>", 1.00392f}, {u"<FONT_FF>", 2.56f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        Build(c.tag + u"big x y");
        const auto words = Words();
        ASSERT_EQ(words.size(), 3u);
        const KelFormat* format = words[0].word->m_pFormat.get();
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->m_bSize);
        EXPECT_NEAR(format->m_fontSize, kSize * c.factor, 1e-4f);
        EXPECT_FLOAT_EQ(words[0].word->m_pFormatRestore->m_fontSize, kSize);
        EXPECT_EQ(words[0].size, Measure(u"big ", format->m_fontSize));
        EXPECT_EQ(words[1].size, Measure(u"x "));
        // Measuring the large word changes the font's size for a moment; the layout must leave it
        // as it was.
        EXPECT_EQ(m_font->GetYSize(), kSize);
    }
}

TEST_F(KelParagraphTest, ALargeFirstWordGrowsTheFirstLineUpAsMuchAsDown)
{
    Build(u"<FONT_FF>big");
    const auto words = Words();
    ASSERT_EQ(words.size(), 1u);
    const float tall = words[0].size.y;
    ASSERT_GT(tall, LineHeight());
    // The centre stays where a line of base height would have it, measured from the box's top at
    // 20. A word 30 higher than the base therefore reaches 15 above the top.
    EXPECT_FLOAT_EQ(words[0].centre.y, 20.0f + LineHeight() / 2.0f);
    EXPECT_FLOAT_EQ(m_paragraph.GetParagraphHeight(), tall);
}

TEST_F(KelParagraphTest, FormatsCarryForwardThroughATagChain)
{
    // The second tag starts from the format of the first, so the one word ends up with both the
    // colour and the size.
    Build(u"<COLOR_FF0000FF><FONT_80>go");
    const auto words = Words();
    ASSERT_EQ(words.size(), 1u);
    const KelFormat& format = *words[0].word->m_pFormat;
    EXPECT_TRUE(format.m_bColor);
    EXPECT_EQ(format.m_pvColor, EVec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(format.m_bSize);
    EXPECT_TRUE(format.m_bFormatEnabled);
    // The format points back to the word it belongs to, and after a chain of tags that must be the
    // final word.
    EXPECT_EQ(format.m_pWord, words[0].word);
}

TEST_F(KelParagraphTest, ABlinkTagTakesItsCycleOrTheDefaultWhenItDoesNotRise)
{
    const float k = 2.56f / 255.0f;
    struct Case {
        std::u16string tag;
        EVec4 cycle;
    };
    // Each pair of digits is a time of value / 255 * 2.56 seconds, so 0x10 is about 0.16 s. With
    // two values, each start gets an end 0.01 later before the scaling. The default replaces a
    // cycle that falls, stands still or starts at 0.
    const Case cases[] = {
        {u"<BLINK_10203040>", EVec4(16.0f, 32.0f, 48.0f, 64.0f) * k},
        {u"<BLINK_1020>",
         EVec4(16.0f / 255.0f, 16.0f / 255.0f + 0.01f, 32.0f / 255.0f, 32.0f / 255.0f + 0.01f) * 2.56f},
        {u"<BLINK_40302010>", KelFormat::kDefaultCycle},
        {u"<BLINK_00203040>", KelFormat::kDefaultCycle},
        {u"<BLINK_10101010>", KelFormat::kDefaultCycle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        // The size tag in front shows that a blink tag does not carry a size forward, unlike a
        // size tag that follows a colour.
        Build(u"<FONT_80>" + c.tag + u"go");
        const auto words = Words();
        ASSERT_EQ(words.size(), 1u);
        const KelFormat& format = *words[0].word->m_pFormat;
        EXPECT_TRUE(format.m_bBlink);
        EXPECT_FALSE(format.m_bSize);
        EXPECT_FALSE(words[0].word->m_pFormatRestore->m_bSize);
        ExpectNear4(format.m_pvBlinkCycle, c.cycle);
    }
}

TEST_F(KelParagraphTest, AButtonTagBecomesAnIconOnlyForIconNumbers)
{
    struct Case {
        std::u16string tag;
        int index;  // -1: literal
        float minSize;
    };
    // The number is hexadecimal: 0x22 = 34 is still an icon and 0x23 = 35 is not. Both digits are
    // needed, so "5" alone stays literal. Icon 4 has a larger smallest height than the others
    // here.
    const Case cases[] = {
        {u"<BUTTON_05>", 5, 28.0f}, {u"<BUTTON_04>", 4, 50.0f}, {u"<BUTTON_22>", 34, 28.0f},
        {u"<BUTTON_23>", -1, 0.0f}, {u"<BUTTON_5>", -1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        Build(c.tag + u"  a");
        const auto words = Words();
        ASSERT_EQ(words.size(), 2u);
        const auto* icon = dynamic_cast<const KelShaderWord*>(words[0].word);
        if (c.index < 0) {
            EXPECT_EQ(icon, nullptr);
            EXPECT_EQ(words[0].text, c.tag + u" ");
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->m_buttonIndex, c.index);
        // Both spaces after the tag are counted, but spaceWidth is that of a single one, and the
        // icon's width below includes it just once.
        EXPECT_EQ(icon->m_spaces, 2);
        // An icon is as high as the line of text unless that falls below its smallest height.
        const float height = std::max(LineHeight(), c.minSize);
        EXPECT_FLOAT_EQ(icon->m_spaceWidth, Measure(u" ").x);
        EXPECT_FLOAT_EQ(icon->m_vSize.y, height);
        EXPECT_FLOAT_EQ(icon->m_vSize.x, height / KelParagraph::GetPixelXSize() + icon->m_spaceWidth);
    }
}

TEST_F(KelParagraphTest, AnIconOnlyColouredLeavesTheFontAtTheBaseSize)
{
    Build(u"<COLOR_FF00FF00><BUTTON_05> next word");
    const auto words = Words();
    ASSERT_EQ(words.size(), 3u);
    // The icon's format has a colour but no size, and the height raised for the icon must not leak
    // into the font that measures the next word.
    EXPECT_EQ(words[1].size, Measure(u"next "));
}

TEST_F(KelParagraphTest, ASizedIconIsMeasuredAtItsSize)
{
    Build(u"<FONT_FF><BUTTON_00> a");
    const auto words = Words();
    ASSERT_EQ(words.size(), 2u);
    const float height = LineHeight(kSize * 2.56f);
    // Makes sure that the text's height decides here and not the smallest icon height.
    ASSERT_GT(height, 28.0f);
    EXPECT_FLOAT_EQ(words[0].size.y, height);
    EXPECT_EQ(words[1].size, Measure(u"a"));
}

TEST_F(KelParagraphTest, WideHexValuesReadDigitsByValue)
{
    struct Case {
        const char16_t* text;
        int start;
        int count;
        int32_t value;
    };
    // Each digit adds four bits from the right, so eight F fill all 32 bits and read as -1. A
    // character that is no hex digit counts as 0 and still takes its place, in either case of
    // letter.
    const Case cases[] = {
        {u"<FONT_1f>", 6, 2, 0x1F}, {u"FFFFFFFF", 0, 8, -1},    {u"aB09", 0, 4, 0xAB09},
        {u"zG", 0, 2, 0},           {u"\u0661\u0130", 0, 2, 0},  // digits of other scripts, a unit whose low byte is
                                                                 // '0'
        {u"A", 0, 3, 0xA00},                                     // the terminator and past it count as 0
    };
    for (const Case& c : cases) EXPECT_EQ(KelParagraph::GetWideHexValue(c.text, c.start, c.count), c.value) << c.value;
}

}  // namespace
