/*
 * Builds resource index files in memory from lists of kind blocks and checks them in two ways:
 * against literal big-endian bytes for both block forms, and by parsing them with IndexFileForTest
 * and looking ids up. A list goes through BuildOrFail into a byte vector and on to Parse;
 * FindBlock then gives the block position that IsLongForm, Count, IdAt and LookupId take. The
 * later tests cover the limits: an empty block, a full directory, and input that must be refused
 * with the output untouched.
 */
#include "tools/ResourceIndexWriter.h"

#include "IndexFileForTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A failed build is recorded but does not stop the test, so the tests that parse the result assert
// on Parse before they look anything up.
std::vector<uint8_t> BuildOrFail(const std::vector<IndexKindBlock>& blocks)
{
    std::vector<uint8_t> file;
    const WriteStatus status = BuildResourceIndex(blocks, file);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return file;
}

// One kind, its two ids given in descending order.
const IndexKindBlock kModels{"models", {{0x30, 32, 5}, {0x10, 0, 20}}, IndexBlockForm::Short};

// All ids come first and then one position and length pair for each id in the same order, so
// sorting the ids must move their pairs along. The size adds up as 16 bytes of directory, 8 of
// name, 4 of count, 8 of ids and 16 of pairs: 52.
TEST(ResourceIndexWriterTest, ShortFormIndexBytes)
{
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x02,                          // two directory words: one kind
        0x00, 0x00, 0x00, 0x10,                          // its name at 16
        0x00, 0x00, 0x00, 0x18,                          // its block at 24
        0x00, 0x00, 0x00, 0x34,                          // total size 52
        'm',  'o',  'd',  'e',  'l',  's',  0x00, 0x00,  // name, NUL, zero padding to a word
        0x00, 0x00, 0x00, 0x02,                          // short form: the count itself
        0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x30,  // ids ascending
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14,  // id 0x10: position 0, length 20
        0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x05,  // id 0x30: position 32, length 5
    };
    EXPECT_EQ(BuildOrFail({kModels}), expected);
}

TEST(ResourceIndexWriterTest, LongFormIndexBytes)
{
    // The long form has five words before its ids where the short form has one, so the same data
    // takes 16 bytes more: 52 becomes 68.
    IndexKindBlock block = kModels;
    block.form = IndexBlockForm::Long;
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x18,
        0x00, 0x00, 0x00, 0x44,                                                  // total size 68
        'm',  'o',  'd',  'e',  'l',  's',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // long form: 0 first
        0x00, 0x00, 0x00, 0x02,                                                  // then the count
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // three words nobody reads, zero
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x30,  // ids from the sixth word
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x20,
        0x00, 0x00, 0x00, 0x05,
    };
    EXPECT_EQ(BuildOrFail({block}), expected);
}

TEST(ResourceIndexWriterTest, IdsAscendAsUnsignedWords)
{
    // The two ids with the top bit set are negative as signed words, so a signed sort would put
    // them ahead of 1.
    const IndexKindBlock block{"binaries", {{0x80000000, 0, 1}, {0xFFFFFFFF, 1, 1}, {1, 2, 1}, {0x7FFFFFFF, 3, 1}}};
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(BuildOrFail({block})));
    const size_t at = *index.FindBlock("binaries");
    const uint32_t ascending[] = {1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(index.IdAt(at, i), ascending[i]) << i;
}

class IndexLookupTest : public testing::TestWithParam<IndexBlockForm> {};

TEST_P(IndexLookupTest, BisectionFindsFirstAndLastAndMissesBelowAboveAndBetween)
{
    const IndexKindBlock block{
        "textures", {{0x500, 96, 7}, {0x100, 0, 10}, {0x300, 32, 20}, {0x400, 64, 30}, {0x200, 16, 3}}, GetParam()};
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(BuildOrFail({block})));
    // The kind was written in lower case; finding it in upper case shows that the lookup ignores
    // case.
    const size_t at = *index.FindBlock("TEXTURES");
    EXPECT_EQ(index.IsLongForm(at), GetParam() == IndexBlockForm::Long);

    struct Case {
        uint32_t id;
        bool found;
        uint32_t pos, len;
    };
    // 0x0FF lies just below the first id, 0x501 just above the last and 0x250 between the second
    // and third, so the search has to give up at both ends and in the middle.
    const Case cases[] = {
        {0x100, true, 0, 10},  {0x200, true, 16, 3}, {0x300, true, 32, 20},
        {0x400, true, 64, 30}, {0x500, true, 96, 7}, {0x0FF, false, 0, 0},
        {0x501, false, 0, 0},  {0x250, false, 0, 0}, {0xFFFFFFFF, false, 0, 0},
    };
    for (const Case& c : cases) {
        // 0xDEAD is no expected position or length, so a hit that leaves an output unset fails.
        // After a miss the outputs are not looked at.
        uint32_t pos = 0xDEAD;
        uint32_t len = 0xDEAD;
        EXPECT_EQ(index.LookupId(at, c.id, pos, len), c.found) << std::hex << c.id;
        if (c.found) {
            EXPECT_EQ(pos, c.pos) << std::hex << c.id;
            EXPECT_EQ(len, c.len) << std::hex << c.id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, IndexLookupTest, testing::Values(IndexBlockForm::Short, IndexBlockForm::Long),
                         BlockFormName);

TEST(ResourceIndexWriterTest, KindsKeepTheirOrderAndEveryBlockStartsOnAWord)
{
    const std::vector<IndexKindBlock> blocks = {
        {"fonts", {{7, 0, 1}}, IndexBlockForm::Short},
        {"effectsAttachments", {{9, 0, 2}, {8, 32, 2}}, IndexBlockForm::Long},
        {"levels", {{5, 0, 3}}, IndexBlockForm::Short},
    };
    const std::vector<uint8_t> file = BuildOrFail(blocks);
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(file));
    EXPECT_EQ(index.TotalSize(), file.size());
    ASSERT_EQ(index.Kinds().size(), 3u);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const IndexFileForTest::Kind& kind = index.Kinds()[i];
        EXPECT_EQ(kind.name, blocks[i].kind);
        EXPECT_EQ(kind.block % 4, 0u) << kind.name;
        // The padding must be the least that reaches a word: "fonts" and its NUL take 6 bytes, so
        // 2 follow. The subtraction is unsigned, so a block starting before the end of its name
        // would wrap to a huge value and fail too.
        EXPECT_LT(kind.block - (kind.nameAt + kind.name.size() + 1), 4u) << kind.name;
        for (size_t b = kind.nameAt + kind.name.size(); b < kind.block; ++b) EXPECT_EQ(file[b], 0) << kind.name;
    }
    uint32_t pos = 0;
    uint32_t len = 0;
    // Id 9 was given first but sorts behind 8, so reading position 0 and not 32 shows that its
    // pair moved with it.
    ASSERT_TRUE(index.LookupId(*index.FindBlock("effectsattachments"), 9, pos, len));
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(len, 2u);
}

TEST(ResourceIndexWriterTest, EmptyBlockIsWrittenInTheLongFormAndFindsNothing)
{
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(BuildOrFail({{"movies", {}, IndexBlockForm::Short}})));
    const size_t at = *index.FindBlock("movies");
    // The short form was asked for, but its first word would be a count of 0, which is how the
    // long form begins, so the writer has to switch forms.
    EXPECT_TRUE(index.IsLongForm(at));
    EXPECT_EQ(index.Count(at), 0u);
    uint32_t pos = 0;
    uint32_t len = 0;
    EXPECT_FALSE(index.LookupId(at, 1, pos, len));
}

// The numbered names are all different, so a list of 37 can be refused only for its length and not
// for a repeated kind.
std::vector<IndexKindBlock> ManyKinds(size_t count)
{
    std::vector<IndexKindBlock> blocks;
    for (size_t i = 0; i < count; ++i) blocks.push_back({"kind" + std::to_string(i), {{1, 0, 1}}});
    return blocks;
}

TEST(ResourceIndexWriterTest, ThirtySixKindsFillTheDirectory)
{
    IndexFileForTest index;
    ASSERT_TRUE(index.Parse(BuildOrFail(ManyKinds(36))));
    EXPECT_EQ(index.Kinds().size(), 36u);
}

TEST(ResourceIndexWriterTest, RefusesWhatTheReaderCouldNotUseAndLeavesTheFileAlone)
{
    struct Case {
        const char* what;
        std::vector<IndexKindBlock> blocks;
        const char* message;
    };
    // The name with a NUL is given its length of 7, because a plain literal would end at the NUL
    // and leave the valid name "mod". Each message fragment ties a refusal to its own cause.
    const Case cases[] = {
        {"id 0", {{"models", {{4, 0, 1}, {0, 1, 1}}}}, "id 0"},
        {"one id twice", {{"models", {{4, 0, 1}, {4, 1, 1}}}}, "twice"},
        {"37 kinds", ManyKinds(37), "at most 36 kinds"},
        {"one kind in two cases", {{"models", {{1, 0, 1}}}, {"MODELS", {{2, 0, 1}}}}, "one kind"},
        {"empty kind name", {{"", {{1, 0, 1}}}}, "empty name"},
        {"kind name with a NUL", {{std::string("mod\0els", 7), {{1, 0, 1}}}}, "NUL"},
    };
    for (const Case& c : cases) {
        // The marker byte would be gone if the writer cleared or partly filled the output before
        // it found the fault.
        std::vector<uint8_t> file = {0xAB};
        const WriteStatus status = BuildResourceIndex(c.blocks, file);
        EXPECT_FALSE(status.Ok()) << c.what;
        EXPECT_NE(status.Message().find(c.message), std::string::npos) << c.what << ": " << status.Message();
        EXPECT_EQ(file, std::vector<uint8_t>{0xAB}) << c.what;
    }
}

}  // namespace
