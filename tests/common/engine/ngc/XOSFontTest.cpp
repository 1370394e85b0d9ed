// Text in the system font, drawn into a frame buffer: the intensities' grey
// levels, the black clear, the trademark sign, measuring words and lines,
// wrapping at words, and texels outside the buffer left alone.
#include "common/base/core/ByteOrder.h"
#include "common/engine/ngc/XOSFont.h"
#include "platform/os/OSFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws cells and strings into frame buffers held in vectors and reads the luminance bytes back.
// The font works on one current buffer: Buffer makes it, hands its address to XOSFontSetXFB and
// clears it, so each later draw goes to the buffer made last. Measuring calls need only the font
// that SetUp starts.
constexpr int32_t kWidth = 640;
// Four bits a texel, so two texels share a byte.
constexpr int32_t kCellBytes = OS_FONT_CELL * OS_FONT_CELL / 2;

class XOSFontTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(XOSFontStartup()); }
    void TearDown() override { XOSFontShutdown(); }

    // A cleared buffer of `lines` rows, `guard` bytes of 0xEE after it.
    std::vector<uint8_t> Buffer(int32_t width, int32_t lines, size_t guard = 0)
    {
        std::vector<uint8_t> buffer(size_t(width) * size_t(lines) * 2 + guard, 0xEE);
        // The font is told the size without the guard, so a write past the rows it knows of
        // disturbs the 0xEE bytes.
        XOSFontSetXFB(buffer.data(), width, uint32_t(buffer.size() - guard));
        XOSFontClearScreen();
        // The font still holds data() of this vector. Returning it, and move-assigning it in a
        // test, keeps the same storage; a copy would leave the font drawing into freed memory.
        return buffer;
    }

    static uint8_t LumaAt(const std::vector<uint8_t>& buffer, int32_t width, int32_t x, int32_t y)
    {
        // Each pixel is two bytes with its luminance first.
        return buffer[(size_t(y) * size_t(width) + size_t(x)) * 2];
    }

    static int32_t GlyphWidth(char code)
    {
        const char text[2] = {code, 0};
        int32_t width = 0;
        OSGetFontWidth(XOSFontGetFont(), text, &width);
        return width;
    }

    // The leftmost lit column of the pixel rows [top, top + 24), or -1.
    static int32_t LeftmostLit(const std::vector<uint8_t>& buffer, int32_t top)
    {
        for (int32_t x = 0; x < kWidth; ++x) {
            for (int32_t y = top; y < top + OS_FONT_CELL; ++y) {
                // 0x10 is the black the clear leaves, so any other value is part of a glyph.
                if (LumaAt(buffer, kWidth, x, y) != 0x10) return x;
            }
        }
        return -1;
    }
};

TEST_F(XOSFontTest, IntensitiesBecomeGreyLevelsAndTheClearIsBlack)
{
    std::vector<uint8_t> buffer = Buffer(kWidth, OS_FONT_CELL);
    EXPECT_EQ(LoadBE32(buffer.data()), 0x10801080u);
    EXPECT_EQ(LoadBE32(buffer.data() + buffer.size() - 4), 0x10801080u);
    uint8_t cell[kCellBytes] = {};
    // Each byte holds two neighbouring intensities, the left one in the high nibble: i = 2 stores
    // 0x23 in cell[1]. Eight bytes give the top row's first 16 texels the values 0 to 15.
    for (int32_t i = 0; i < 16; i += 2) cell[i / 2] = uint8_t(i << 4 | (i + 1));
    XOSFontDrawChar(cell, 0, 0);
    // The levels rise by 13 or 14 from black, but the last goes from 0xD1 straight to 0xEB, full
    // white.
    const uint8_t luma[16] = {0x10, 0x1E, 0x2C, 0x39, 0x47, 0x55, 0x63, 0x70,
                              0x7E, 0x8C, 0x9A, 0xA7, 0xB5, 0xC3, 0xD1, 0xEB};
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(LoadBE16(buffer.data() + 2 * i), uint16_t(luma[i] << 8 | 0x80)) << "intensity " << i;
    }
}

TEST_F(XOSFontTest, TheTrademarkSignsUnicodeValueDrawsTheFontsGlyph0x99)
{
    std::vector<uint8_t> unicode = Buffer(kWidth, OS_FONT_CELL);
    XOSFontDrawString(100, 0, u"\u2122");
    std::vector<uint8_t> font = Buffer(kWidth, OS_FONT_CELL);
    XOSFontDrawString(100, 0, u"\u0099");
    std::vector<uint8_t> quote = Buffer(kWidth, OS_FONT_CELL);
    // 0x2122 cut down to its low byte is 0x22, the quotation mark, which is what a careless
    // narrowing would draw.
    XOSFontDrawString(100, 0, u"\"");
    EXPECT_EQ(unicode, font);
    EXPECT_NE(unicode, quote) << "not the glyph of its low byte";
    // Two blank buffers would also be equal, so something must have been drawn.
    EXPECT_NE(LeftmostLit(font, 0), -1);
}

TEST_F(XOSFontTest, WordsEndAtBlanksAndLineBreaksAndLinesAtBreaks)
{
    const int32_t a = GlyphWidth('a');
    const int32_t b = GlyphWidth('b');
    const int32_t blank = GlyphWidth(' ');
    const struct {
        const char16_t* text;
        int32_t width;
        int32_t units;
    } words[] = {
        {u"ab cd", a + b, 2}, {u" ab", blank, 1}, {u"ab\ncd", a + b, 2}, {u"ab\x0A00", a + b, 2}, {u"", 0, 0},
    };
    // A leading blank is a word of its own, one unit long. The text with \x0A00 holds a single
    // unit there, a line feed with its bytes swapped, and it ends the word as \n does.
    for (const auto& w : words) {
        int32_t width = -1;
        int32_t units = -1;
        XOSFontGetWordSize(w.text, &width, &units);
        EXPECT_EQ(width, w.width);
        EXPECT_EQ(units, w.units);
    }
    int32_t widest = 0;
    int32_t longest = 0;
    // The longest line is "\nbbb", three letters and the break before them.
    XOSFontGetStringLineSize(u"a\nbbb\nab", &widest, &longest);
    EXPECT_EQ(widest, 3 * b);
    EXPECT_EQ(longest, 4) << "a line break counts towards the line it opens";
}

TEST_F(XOSFontTest, ALongMessageWrapsAtWordsWithEveryLineFromTheMargin)
{
    const char16_t* const message =
        u"A message far wider than the frame buffer, which has to wrap at its words more than once before it "
        u"ends, and each of its lines starts at the margin.";
    int32_t widest = 0;
    int32_t longest = 0;
    XOSFontGetStringLineSize(message, &widest, &longest);
    // More than two screen widths cannot fit on two lines, which is what makes the count of at
    // least three below certain.
    ASSERT_GT(widest, 2 * kWidth);
    std::vector<uint8_t> buffer = Buffer(kWidth, 8 * OS_FONT_CELL);
    // The centred start is negative here, below -320, yet the lines must still begin at the
    // margin.
    XOSFontDrawString((kWidth - widest) / 2, 0, message);
    int32_t lines = 0;
    for (int32_t top = 0; top < 8 * OS_FONT_CELL; top += OS_FONT_CELL) {
        const int32_t left = LeftmostLit(buffer, top);
        if (left < 0) continue;
        ++lines;
        EXPECT_GE(left, kXOSFontMargin) << "line at " << top;
        // The slack of 2 is for the empty columns a glyph may have at its left.
        EXPECT_LE(left, kXOSFontMargin + 2) << "line at " << top;
    }
    EXPECT_GE(lines, 3);

    buffer = Buffer(kWidth, 2 * OS_FONT_CELL);
    XOSFontDrawString(300, 0, u"ab\ncd");
    EXPECT_EQ(LeftmostLit(buffer, 0), LeftmostLit(buffer, OS_FONT_CELL)) << "a line break returns to the start";
    EXPECT_GE(LeftmostLit(buffer, OS_FONT_CELL), 300);
}

TEST_F(XOSFontTest, TexelsOutsideTheFrameBufferAreNotDrawn)
{
    constexpr int32_t kNarrow = 30;
    constexpr int32_t kLines = 10;
    constexpr size_t kGuard = 64;
    std::vector<uint8_t> buffer = Buffer(kNarrow, kLines, kGuard);
    uint8_t cell[kCellBytes];
    for (uint8_t& pair : cell) pair = 0xFF;
    // The cell reaches beyond both edges: only columns 20 to 29 and rows 5 to 9 lie in the buffer.
    // Column 30 of row 5 would, unchecked, be pixel (0, 6).
    XOSFontDrawChar(cell, 20, 5);
    for (size_t i = buffer.size() - kGuard; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << "past the end";
    EXPECT_EQ(LumaAt(buffer, kNarrow, 29, 5), 0xEB);
    EXPECT_EQ(LumaAt(buffer, kNarrow, 0, 6), 0x10) << "a row's overflow does not wrap onto the next row";
    // Ten columns and rows are cut off at the top left, so the cell's last visible column is 24 -
    // 10 - 1 = 13.
    XOSFontDrawChar(cell, -10, -10);
    EXPECT_EQ(LumaAt(buffer, kNarrow, 13, 3), 0xEB) << "the part inside is drawn";
    EXPECT_EQ(LumaAt(buffer, kNarrow, 14, 3), 0x10);
}

}  // namespace
