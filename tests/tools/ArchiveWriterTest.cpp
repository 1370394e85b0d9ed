/*
 * Adds entries to an archive in memory and checks the bytes and the index records that come out.
 * Each accepted entry moves the end of the archive, and the next one starts at the following
 * multiple of the alignment. Refused entries are checked through the returned status and through
 * the size left behind.
 */
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(ArchiveWriterTest, EntriesStartOn32BytesWithZeroFilledGapsAndExactLengths)
{
    ArchiveWriter writer({});
    ASSERT_TRUE(writer.Add(0x11, {1, 2, 3, 4, 5}, "first").Ok());
    ASSERT_TRUE(writer.Add(0x22, {6, 7, 8}, "second").Ok());

    std::vector<uint8_t> expected = {1, 2, 3, 4, 5};
    expected.resize(32, 0);                      // the gap belongs to no entry and is zero
    expected.insert(expected.end(), {6, 7, 8});  // the archive ends with the last entry
    EXPECT_EQ(writer.Bytes(), expected);
    // Each record holds id, position and length. The first length stays 5 although the second
    // entry starts at 32, so a reader never sees the 27 filler bytes.
    EXPECT_EQ(writer.Records(), (std::vector<IndexedEntry>{{0x11, 0, 5}, {0x22, 32, 3}}));
}

TEST(ArchiveWriterTest, AlignmentOptionPlacesEntries)
{
    struct Case {
        uint32_t alignment;
        uint32_t secondPos;
        uint32_t thirdPos;
    };
    // With alignment 4 the first entry ends at 5 and the second starts at 8; that ends at 11 and
    // the third starts at 12. Alignment 0 packs entries tightly, just as 1 does.
    const Case cases[] = {{0, 5, 8}, {1, 5, 8}, {4, 8, 12}, {16, 16, 32}, {32, 32, 64}};
    for (const Case& c : cases) {
        ArchiveWriter writer({c.alignment, kLongestDiscFile});
        ASSERT_TRUE(writer.Add(1, std::vector<uint8_t>(5, 0xAA), "a").Ok());
        ASSERT_TRUE(writer.Add(2, std::vector<uint8_t>(3, 0xBB), "b").Ok());
        ASSERT_TRUE(writer.Add(3, std::vector<uint8_t>(1, 0xCC), "c").Ok());
        ASSERT_EQ(writer.Records().size(), 3u);
        EXPECT_EQ(writer.Records()[1].pos, c.secondPos) << c.alignment;
        EXPECT_EQ(writer.Records()[2].pos, c.thirdPos) << c.alignment;
        EXPECT_EQ(writer.Bytes().size(), c.thirdPos + 1) << c.alignment;
    }
}

TEST(ArchiveWriterTest, EmptyEntryIsRefusedAndTheArchiveUnchanged)
{
    ArchiveWriter writer({});
    ASSERT_TRUE(writer.Add(1, {9}, "kept").Ok());
    const WriteStatus status = writer.Add(2, {}, "\"hollow\"");
    EXPECT_FALSE(status.Ok());
    EXPECT_NE(status.Message().find("\"hollow\" is empty"), std::string::npos) << status.Message();
    EXPECT_EQ(writer.Bytes(), std::vector<uint8_t>{9});
    EXPECT_EQ(writer.Records().size(), 1u);
}

TEST(ArchiveWriterTest, ArchiveMayReachTheSizeLimitButNotPassIt)
{
    // The limit counts the filler: 5 bytes are padded to 32, and 8 more reach exactly 40.
    ArchiveWriter writer({32, 40});
    ASSERT_TRUE(writer.Add(1, std::vector<uint8_t>(5, 1), "a").Ok());
    EXPECT_TRUE(writer.Add(2, std::vector<uint8_t>(8, 2), "b").Ok());  // ends at 40
    const WriteStatus status = writer.Add(3, std::vector<uint8_t>(1, 3), "c");
    EXPECT_FALSE(status.Ok());
    EXPECT_NE(status.Message().find("past 40 bytes"), std::string::npos) << status.Message();
    EXPECT_EQ(writer.Bytes().size(), 40u);

    ArchiveWriter tight({32, 36});
    ASSERT_TRUE(tight.Add(1, std::vector<uint8_t>(5, 1), "a").Ok());
    EXPECT_FALSE(tight.Add(2, std::vector<uint8_t>(5, 2), "b").Ok());  // would end at 37
}

}  // namespace
