// Binary blocks read from entries built by the binary writer: the block as
// stored, in the binary manager's heap, and the entries that leave it empty.
#include "common/base/core/ContainerAlloc.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/BinaryLayout.h"
#include "tests/common/engine/resource/ReachFile.h"
#include "tools/BinaryWriter.h"
#include "tools/DataHeaderWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds entries in memory, loads them into an ERBinary and checks the block it then holds. Loads
// go through BinrLoad, which wraps the bytes in a ReachFile so a test can also ask how far the
// reader got. The heap's block count, taken before the first load, shows when a block is taken or
// given back. The refusal cases start from a binary that already holds a block, so they also show
// that the old one is dropped.
const std::vector<uint8_t> kBinrBlock = {0xDE, 0xAD, 0x00, 0x01, 0xFF, 0x7F, 0x80};

bool BinrLoad(ERBinary& binary, const std::vector<uint8_t>& bytes, uint32_t length, uint32_t* pReach = nullptr)
{
    ReachFile file(bytes.data(), uint32_t(bytes.size()));
    const bool loaded = binary.Load(file, length);
    if (pReach) *pReach = file.m_reach;
    return loaded;
}

TEST(BinaryTest, TheBlockIsThePayloadAsStoredEightAligned)
{
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildBinaryEntry("recipes", kBinrBlock, entry).Ok());
    const int64_t blocks = ContainerHeapBlocksInUse();
    ERBinary binary;
    ASSERT_TRUE(BinrLoad(binary, entry, uint32_t(entry.size())));
    ASSERT_EQ(binary.GetDataSize(), kBinrBlock.size());
    EXPECT_EQ(std::vector<uint8_t>(binary.GetData(), binary.GetData() + binary.GetDataSize()), kBinrBlock);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(binary.GetData()) % 8, 0u);
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks + 1) << "taken through the binary manager";
    ASSERT_TRUE(BinrLoad(binary, entry, uint32_t(entry.size())));
    // A second load into the same object leaves the count at one above the start, so the first
    // block was released rather than leaked.
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks + 1) << "the old block freed first";
    binary.Deallocate();
    EXPECT_EQ(binary.GetData(), nullptr);
    EXPECT_EQ(binary.GetDataSize(), 0u);
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

TEST(BinaryTest, AnotherVersionAPayloadPastTheEntryOrNoneLeaveNoBlock)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildBinaryEntry("recipes", kBinrBlock, good).Ok());
    std::vector<uint8_t> version5;
    ASSERT_TRUE(BuildDataEntry({5, kBinarySignature, 0, "recipes"}, kBinrBlock, version5).Ok());
    std::vector<uint8_t> empty;
    ASSERT_TRUE(BuildBinaryEntry("recipes", {}, empty).Ok());
    const struct {
        const char* what;
        // Refers to the vectors declared above the table, which must outlive it.
        const std::vector<uint8_t>& entry;
        uint32_t length;
        bool loads;
    } cases[] = {
        {"version 5", version5, uint32_t(version5.size()), false},
        {"the block cut by one byte", good, uint32_t(good.size() - 1), false},
        {"an empty payload", empty, uint32_t(empty.size()), true},
    };
    for (const auto& c : cases) {
        ERBinary binary;
        // Fills the binary first; otherwise the null pointer and zero size checked below would
        // hold even if Load left the object untouched.
        ASSERT_TRUE(BinrLoad(binary, good, uint32_t(good.size())));
        uint32_t reach = 0;
        // The good entry follows the tested one, so a read past the given length meets real bytes
        // and shows up in reach.
        EXPECT_EQ(BinrLoad(binary, EntryThen(c.entry, good), c.length, &reach), c.loads) << c.what;
        EXPECT_EQ(binary.GetData(), nullptr) << c.what;
        EXPECT_EQ(binary.GetDataSize(), 0u) << c.what;
        EXPECT_LE(reach, c.length) << c.what;
    }
}

}  // namespace
