/*
 * Checks the container that holds tree blocks and the two kinds of archive entry wrapped around
 * it. A container is a 64-byte file header, then for each block a 76-byte header and its data; the
 * entries put their own header and name in front. The last test covers names that cannot be stored
 * with a terminator.
 */
#include "tools/TreeSetWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TreeSetWriterTest, ContainerIsTheFileHeaderThenEachBlockWithItsBigEndianHeader)
{
    TreeSetBlock tree;
    tree.id = 0x1234;
    tree.flags = 0x0010;
    tree.name = "Go";
    tree.data = {0xAA, 0xBB};
    std::vector<uint8_t> c;
    ASSERT_TRUE(BuildTreeSetContainer({tree}, c).Ok());
    ASSERT_EQ(c.size(), 64u + 76u + 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.data()), 34), "IFF FILE 2.5:TYPE FOLLOWED BY SIZE");
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 60, c.begin() + 64), std::vector<uint8_t>(4, 0));  // no map
    // The type is not set above, so BHAV is what a block carries by default. These 15 bytes end
    // with the name's first NUL; the other 61 of the 76 are the rest of the 64-byte name field and
    // must be zero.
    const std::vector<uint8_t> header = {
        'B',  'H',  'A',  'V',   // type
        0x00, 0x00, 0x00, 0x4E,  // size, header included: 78
        0x12, 0x34,              // id
        0x00, 0x10,              // flags
        'G',  'o',  0x00,        // name, NUL-filled to 64 bytes
    };
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 64, c.begin() + 64 + 15), header);
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 64 + 15, c.begin() + 64 + 76), std::vector<uint8_t>(61, 0));
    EXPECT_EQ(std::vector<uint8_t>(c.end() - 2, c.end()), std::vector<uint8_t>({0xAA, 0xBB}));
}

TEST(TreeSetWriterTest, EntryOpensWithTheTreeSetDataHeader)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildTreeSetEntry("ab", {}, entry).Ok());
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x03,  // version 3
        'O',  'R',  'V',  'T',   // signature
        0x00, 0x00, 0x00, 0x00,  // reserved
        0x00, 0x00, 0x00, 0x03,  // name length with its NUL
        'a',  'b',  0x00,        // the name
        0x00, 0x00, 0x00, 0x40,  // container size: the bare file header
    };
    // The name is not padded: its 3 bytes are followed directly by the container size. With no
    // blocks the container is just its 64-byte header.
    ASSERT_EQ(entry.size(), expected.size() + 64);
    EXPECT_EQ(std::vector<uint8_t>(entry.begin(), entry.begin() + long(expected.size())), expected);
}

TEST(TreeSetWriterTest, OlderEntryCountsTheNameAndContainerInItsFifthWord)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildOlderTreeSetEntry("ab", {}, entry).Ok());
    ASSERT_EQ(entry.size(), 20u + 3u + 64u);
    // The older form has no separate name length. Its fifth word covers name and container
    // together: 3 + 64 = 67, or 0x43, after four zero words.
    EXPECT_EQ(std::vector<uint8_t>(entry.begin(), entry.begin() + 23),
              std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x43, 'a', 'b', 0}));
}

TEST(TreeSetWriterTest, NamesTheReaderCouldNotTerminateAreRefused)
{
    struct Case {
        const char* what;
        std::string name;
    };
    // The field has 64 bytes and needs one for the NUL, so 63 characters is the longest name. The
    // explicit length in the second case keeps the NUL inside the string, where a plain literal
    // would end at it.
    const Case cases[] = {
        {"64 bytes", std::string(64, 'x')},
        {"holds a NUL", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        TreeSetBlock tree;
        tree.name = c.name;
        std::vector<uint8_t> out = {1};
        EXPECT_FALSE(BuildTreeSetContainer({tree}, out).Ok()) << c.what;
        // A refused build must leave the output as it was.
        EXPECT_EQ(out, std::vector<uint8_t>({1})) << c.what;
    }
    TreeSetBlock longest;
    longest.name = std::string(63, 'x');
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildTreeSetContainer({longest}, out).Ok());
    EXPECT_FALSE(BuildOlderTreeSetEntry(std::string("a\0b", 3), {}, out).Ok());
}

}  // namespace
