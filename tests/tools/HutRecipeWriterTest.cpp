// The hut recipe writer's bytes as the reader takes them: little-endian
// words, the data word count in the header's low byte and the tag in its
// high byte, rows before columns; and the record too long to say its length.
#include "tools/HutRecipeWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HutRecipeWriterTest, RecordsAreLittleEndianWordsWithTheLengthLowAndTheTagHigh)
{
    HutRecipeFields recipe;
    recipe.footprint = {{5, 3}};
    recipe.pieces = {{-1, 2, 4, 0x12345678}};
    std::vector<uint8_t> block;
    ASSERT_TRUE(BuildHutRecipeBlock(recipe, block).Ok());
    const std::vector<uint8_t> expected = {
        0x02, 0, 0, 102, 3, 0, 0, 0, 5,    0,    0,    0,                                         // footprint tile
        0x04, 0, 0, 100, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0x78, 0x56, 0x34, 0x12,  // piece
    };
    EXPECT_EQ(block, expected);

    std::vector<uint8_t> odd;
    ASSERT_TRUE(AppendHutRecipeRecord(odd, -1, {}).Ok());
    EXPECT_EQ(odd, (std::vector<uint8_t>{0, 0, 0, 0xFF}));
}

TEST(HutRecipeWriterTest, MoreThan255DataWordsAreRefusedAndNothingIsWritten)
{
    std::vector<uint8_t> block;
    ASSERT_TRUE(AppendHutRecipeRecord(block, 100, std::vector<int32_t>(255, 1)).Ok());
    const size_t written = block.size();
    EXPECT_EQ(written, 256u * 4u);
    EXPECT_FALSE(AppendHutRecipeRecord(block, 100, std::vector<int32_t>(256, 1)).Ok());
    EXPECT_EQ(block.size(), written);
}

}  // namespace
