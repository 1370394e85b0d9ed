/*
 * Checks how behaviour trees are assembled into records, a 12-byte header followed by 12 bytes for
 * each node, and how such a record is wrapped in a block with its id and name. Values go through
 * as given, even where they make no sense together.
 */
#include "tools/TreeAssembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(TreeAssemblerTest, HeaderThenNodesBigEndianAsGiven)
{
    AssembledTree tree;
    tree.structVersion = int16_t(0x8001);
    tree.type = 4;
    tree.numParams = 9;
    tree.numLocals = 2;
    tree.treeVersion = 0x01020304;
    tree.nodes = {AssembledNode{int16_t(0x8105), 251, 0, kDefaultTreeCallParams}};
    std::vector<uint8_t> record;
    ASSERT_TRUE(AssembleTree(tree, record).Ok());
    const std::vector<uint8_t> expected = {
        0x80, 0x01, 0x00, 0x01,  // version, one node
        0x04, 0x09, 0x02, 0x00,  // type, counts as stored, unused
        0x01, 0x02, 0x03, 0x04,  // tree version
        0x81, 0x05, 0xFB, 0x00,  // word with bit 15, targets as given
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ(record, expected);
}

TEST(TreeAssemblerTest, BlocksCarryTheIdAndNameAndCountsPastSixteenBitsFail)
{
    TreeSetBlock block;
    ASSERT_TRUE(AssembleTreeBlock(4096, "Main", AssembledTree{}, block).Ok());
    EXPECT_EQ(block.id, 4096);
    EXPECT_EQ(block.name, "Main");
    EXPECT_EQ(block.type, kBehaviorTreeBlockType);
    // A tree without nodes is its header alone.
    EXPECT_EQ(block.data.size(), 12u);

    AssembledTree huge;
    // The node count is a 16-bit word and the limit is the signed one: 32768 nodes fail, 32767
    // pass.
    huge.nodes.resize(32768);
    // Filled beforehand so that a failed call that cleared or wrote the output would be noticed.
    std::vector<uint8_t> record = {1};
    EXPECT_FALSE(AssembleTree(huge, record).Ok());
    EXPECT_EQ(record, std::vector<uint8_t>{1}) << "left as it was";
    huge.nodes.pop_back();
    EXPECT_TRUE(AssembleTree(huge, record).Ok());
    EXPECT_EQ(record.size(), 12u + 12u * 32767u);
}

}  // namespace
