/*
 * Checks EBitArray's sizing in whole 32-bit words and its promise that bits past the end read as
 * zero when the array grows again. Sizes and capacities are counted in bits, and the tests look at
 * the raw words to see what was kept or cleared. Refused memory and a subclass with its own
 * allocator are covered too.
 */
#include "common/base/core/BitArray.h"

#include "tests/common/base/core/AllocFaultScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bit i is in word i / 32, counted from the lowest bit: bit 39 is bit 7 of word 1.
bool Bit(const EBitArray& a, int i) { return (a.GetWords()[i / 32] >> (i % 32)) & 1; }
void SetBit(EBitArray& a, int i) { a.GetWords()[i / 32] |= 1u << (i % 32); }

TEST(BitArray, FreshStorageIsZeroWords)
{
    EBitArray a;
    a.SetSize(40, 0);
    EXPECT_EQ(a.GetAllocSize(), 64);
    EXPECT_EQ(a.GetElementCount(), 2);
    EXPECT_EQ(a.GetWords()[0], 0u);
    EXPECT_EQ(a.GetWords()[1], 0u);
}

TEST(BitArray, ShrinkWithinTheCapacityClearsTheDroppedBits)
{
    EBitArray a;
    a.SetSize(40, 0);
    for (int i = 30; i < 40; ++i) SetBit(a, i);
    const uint32_t* block = a.GetWords();
    // 33 bits still need two words, so the block stays. Bits 33 to 39 must be cleared, while 30 to
    // 32 survive.
    a.SetSize(33, 0);
    EXPECT_EQ(a.GetWords(), block);
    a.SetSize(40, 0);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(Bit(a, i), i < 33) << i;
}

// A shrink into a smaller block keeps the word that holds the new end; the
// bits past the end must still read as zero when the array grows again.
TEST(BitArray, ShrinkIntoASmallerBlockClearsTheDroppedBits)
{
    EBitArray a;
    a.SetSize(64, 0);
    a.GetWords()[0] = a.GetWords()[1] = 0xFFFFFFFF;
    a.SetSize(20, 0);
    EXPECT_EQ(a.GetAllocSize(), 32);
    // 20 bits fit one word, of which the low 20 bits remain.
    EXPECT_EQ(a.GetWords()[0], 0x000FFFFFu);
    a.SetSize(64, 0);
    EXPECT_EQ(a.GetWords()[0], 0x000FFFFFu);
    EXPECT_EQ(a.GetWords()[1], 0u);
}

TEST(BitArray, GrowingKeepsTheBits)
{
    EBitArray a;
    a.SetSize(10, 0);
    SetBit(a, 3);
    SetBit(a, 9);
    a.SetSize(100, 0);
    EXPECT_EQ(a.GetAllocSize(), 128);
    EXPECT_EQ(a.GetWords()[0], (1u << 3) | (1u << 9));
    for (int w = 1; w < 4; ++w) EXPECT_EQ(a.GetWords()[w], 0u);
}

TEST(BitArray, SetSizeZeroFreesAndKeepsTheGrowStep)
{
    const int64_t blocks = ContainerHeapBlocksInUse();
    EBitArray a;
    a.SetGrowBy(33);
    // The grow step is rounded up to whole words, 33 bits to 64.
    EXPECT_EQ(a.GetGrowBy(), 64);
    a.SetSize(40, 0);
    a.SetSize(0, 0);
    EXPECT_EQ(a.GetWords(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetAllocSize(), 0);
    EXPECT_EQ(a.GetGrowBy(), 64);
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

TEST(BitArray, RefusedMemoryChangesNothing)
{
    EBitArray a;
    a.SetSize(40, 0);
    SetBit(a, 39);
    const uint32_t* block = a.GetWords();
    {
        AllocFaultScope faults(0);
        // 100 bits need four words and the array has two, so this must allocate and is refused.
        a.SetSize(100, 0);
    }
    EXPECT_EQ(a.GetWords(), block);
    EXPECT_EQ(a.GetSize(), 40);
    EXPECT_EQ(a.GetAllocSize(), 64);
    EXPECT_TRUE(Bit(a, 39));
}

TEST(BitArray, ACapacityBelowTheSizeIsRaisedToIt)
{
    EBitArray a;
    a.SetSize(70, 32);
    // The requested 32 is raised to 70 bits, then rounded up to three words, 96 bits.
    EXPECT_EQ(a.GetAllocSize(), 96);
    EXPECT_EQ(a.GetElementCount(), 3);
}

// A bit array with memory of its own, as the animation resource's is: every
// block it frees must be one it allocated.
class OwnMemoryBitArray : public EBitArray {
public:
    // Deallocates here because, once the base destructor runs, a virtual call no longer reaches
    // this class's FreeMemory.
    ~OwnMemoryBitArray() override { Deallocate(); }
    void* AllocateMemory(unsigned long bytes) override
    {
        m_blocks.push_back(std::vector<uint32_t>(bytes / 4));
        return m_blocks.back().data();
    }
    void FreeMemory(void* block) override
    {
        if (!block) return;
        // Freed blocks are noted but kept in m_blocks until the object dies, so no address is
        // handed out twice and the two lists can be compared.
        m_freed.push_back(block);
    }
    std::vector<void*> Allocated() const
    {
        std::vector<void*> out;
        for (const auto& b : m_blocks) out.push_back(const_cast<uint32_t*>(b.data()));
        return out;
    }
    std::vector<std::vector<uint32_t>> m_blocks;
    std::vector<void*> m_freed;
};

TEST(BitArray, ReallocationFreesThroughTheAllocatorThatAllocated)
{
    const int64_t blocks = ContainerHeapBlocksInUse();
    OwnMemoryBitArray a;
    a.m_blocks.reserve(8);
    // The three sizes need 1, 4 and 10 words, so each call replaces the block, and Deallocate
    // frees the last.
    a.SetSize(10, 0);
    a.SetSize(100, 0);
    a.SetSize(300, 0);
    a.Deallocate();
    EXPECT_EQ(a.m_freed, a.Allocated());
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

}  // namespace
