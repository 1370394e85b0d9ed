// The system font: laid out in the caller's buffer, one cell and advance
// width a code, the accented letters made of their letter and accent.
#include "platform/os/OSFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two texels share a byte, four bits each, hence the division by 2.
constexpr int32_t kCellBytes = OS_FONT_CELL * OS_FONT_CELL / 2;

class OSFontTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A return of 0 means that nothing was loaded. A fatal failure in SetUp keeps the test
        // body from running on an empty buffer.
        ASSERT_GT(OSLoadFont(Font(), m_temp.data()), 0u);
        ASSERT_LE(OSLoadFont(Font(), m_temp.data()), OS_FONT_SIZE_ANSI);
    }

    // The header sits at the start of the buffer, so the pointer holds only while m_font is not
    // resized.
    OSFontHeader* Font() { return reinterpret_cast<OSFontHeader*>(m_font.data()); }

    // The glyph's cell and its width.
    std::vector<uint8_t> Cell(uint8_t code, int32_t* width = nullptr)
    {
        // Both halves of 0x5A are nonzero, so a byte left unwritten would count as two lit texels.
        // A blank that counts 0 therefore shows that the whole cell was written.
        std::vector<uint8_t> cell(kCellBytes, 0x5A);
        const char text[2] = {char(code), 0};
        int32_t w = -1;
        EXPECT_EQ(OSGetFontTexel(Font(), text, cell.data(), 0, OS_FONT_CELL, &w), text + 1);
        if (width) *width = w;
        return cell;
    }

    static int Lit(const std::vector<uint8_t>& cell)
    {
        int lit = 0;
        // Counts each half that is not zero: 0x50 adds 1 and 0x5A adds 2.
        for (const uint8_t pair : cell) lit += (pair >> 4 != 0) + ((pair & 0x0F) != 0);
        return lit;
    }

    std::vector<uint8_t> m_font = std::vector<uint8_t>(OS_FONT_SIZE_ANSI);
    std::vector<uint8_t> m_temp = std::vector<uint8_t>(OS_FONT_ROM_SIZE_ANSI);
};

TEST_F(OSFontTest, EachPrintableCodeHasACellAndAWidth)
{
    EXPECT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
    int32_t width = 0;
    // Starts after the blank at 0x20, which has no lit texels and is checked separately below.
    for (uint32_t code = 0x21; code < 0x7F; ++code) {
        EXPECT_GT(Lit(Cell(uint8_t(code), &width)), 0) << code;
        EXPECT_GT(width, 0) << code;
        EXPECT_LE(width, OS_FONT_CELL) << code;
    }
    EXPECT_EQ(Lit(Cell(' ', &width)), 0);
    EXPECT_GT(width, 0) << "a blank takes room";
    EXPECT_EQ(Lit(Cell('\n', &width)), 0);
    EXPECT_EQ(width, 0) << "control codes take none";
    EXPECT_GT(Lit(Cell(0x99, &width)), 0) << "the trademark sign";
    int32_t narrow = 0;
    Cell('i', &narrow);
    Cell('m', &width);
    EXPECT_LT(narrow, width) << "widths follow the drawing";
}

TEST_F(OSFontTest, AnAccentedLetterIsItsLetterWithTheAccentAbove)
{
    const std::vector<uint8_t> e = Cell('e');
    const std::vector<uint8_t> eAcute = Cell(0xE9);
    EXPECT_GT(Lit(eAcute), Lit(e));
    // The mask asks that every bit set in the plain letter is also set in the accented one: 0xF0
    // against 0xFF passes, against 0x0F it fails.
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(eAcute[i] & e[i], e[i]) << "every texel of the letter stays";
    EXPECT_NE(Cell(0xE9), Cell(0xE8)) << "acute and grave differ";
    EXPECT_NE(Cell(0xC9), Cell(0xE9)) << "capitals carry their own";
}

TEST_F(OSFontTest, NothingIsWrittenWithoutAFontOrOutsideTheImage)
{
    EXPECT_EQ(OSLoadFont(nullptr, m_temp.data()), 0u);
    EXPECT_EQ(OSLoadFont(Font(), nullptr), 0u);
    // Two cells side by side, at half a byte a texel, take OS_FONT_CELL squared bytes.
    std::vector<uint8_t> image(OS_FONT_CELL * OS_FONT_CELL, 0x5A);
    int32_t width = -1;
    OSGetFontTexel(nullptr, "A", image.data(), 0, 2 * OS_FONT_CELL, &width);
    EXPECT_EQ(width, 0);
    // Starting two texels past the middle, the cell would end two texels beyond the right edge, so
    // the whole glyph is refused instead of being clipped.
    OSGetFontTexel(Font(), "A", image.data(), OS_FONT_CELL + 2, 2 * OS_FONT_CELL, &width);
    EXPECT_EQ(width, 0) << "a cell past the image's width";
    for (const uint8_t byte : image) ASSERT_EQ(byte, 0x5A);
    OSGetFontTexel(Font(), "A", image.data(), OS_FONT_CELL, 2 * OS_FONT_CELL, &width);
    EXPECT_GT(width, 0) << "the right half of a two-cell image";
    EXPECT_EQ(image[0], 0x5A) << "the left half is left alone";
}

}  // namespace
