/*
 * Exercises the shared small-block pools behind the heaps, then single FastAllocPool objects built
 * over static buffers. The first group runs on HeapFixture, where sixteen pools of 8 to 128 byte
 * blocks share one buffer; blocks are taken with AttemptPoolAlloc and go back through
 * MainHeap()->Free, which gets nothing but the address to tell a pool block from a heap block.
 * Tests that look at a pool after freeing flush the quarantine first. The last two tests need no
 * heap and check one pool's free list and alignment directly.
 */
#include "HeapFixture.h"

#include <cstring>
#include <vector>

namespace {

using PoolManagerTest = HeapFixture;

TEST_F(PoolManagerTest, RequestsGoToTheSmallestPoolThatFitsAndIsAlignedEnough)
{
    struct Case {
        size_t size;
        uint32_t align;
        uint32_t blockSize;  // 0: no pool serves it
    };
    // A pool qualifies when its blocks are both large enough and aligned enough. 24 bytes at 16
    // pass over the 24-byte pool, whose blocks are only 8-aligned, and land in the 32-byte one. A
    // 128-byte block size rules out an alignment of 256.
    const Case cases[] = {{1, 8, 8},    {9, 8, 16},   {128, 8, 128}, {129, 8, 0},    {0, 8, 0},
                          {16, 16, 16}, {24, 16, 32}, {40, 32, 64},  {100, 64, 128}, {8, 256, 0}};
    for (const Case& c : cases) {
        void* p = Pools().AttemptPoolAlloc(c.size, c.align);
        EXPECT_EQ(p ? PoolBlockSize(p) : 0u, c.blockSize) << c.size << "/" << c.align;
        if (p) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.align, 0u) << c.size << "/" << c.align;
            MainHeap()->Free(p);
        }
    }
}

TEST_F(PoolManagerTest, PoolsAreLaidOutLargestAlignmentFirstInOneBuffer)
{
    // Pool i holds blocks of 8 * (i + 1) bytes. The order goes by the largest power of two that
    // divides the block size, then by the larger block: 128, 64, 96, 32, then 112 down to 16, then
    // the odd multiples of 8.
    const uint8_t order[] = {15, 7, 11, 3, 13, 9, 5, 1, 14, 12, 10, 8, 6, 4, 2, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Pools().GetSearchIndex(i), order[i]) << i;
    EXPECT_EQ(Pools().GetPoolBufferEnd() - Pools().GetPoolBuffer(), 2884440);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Pools().GetPoolBuffer()) % 64, 0u);
    for (int i = 0; i < 16; ++i) {
        const ProtectedAllocPool& pool = Pools().GetPool(i);
        EXPECT_EQ(pool.GetBlockCount(), OvHeap::s_poolBlocks[i]);
        const uint32_t blockSize = 8 * uint32_t(i + 1);
        // The lowest bit set in either the block size or the start is the alignment that holds for
        // the whole pool: 48-byte blocks from a 64-byte boundary give 16.
        const uint32_t bits = blockSize | uint32_t(reinterpret_cast<uintptr_t>(pool.GetFirstBlock()) & 0xFFFFFF);
        EXPECT_EQ(pool.GetAlignment(), bits & -bits) << i;
        const uint32_t power = blockSize & -blockSize;
        EXPECT_GE(pool.GetAlignment(), power > 64 ? 64 : power) << i;
    }
}

TEST_F(PoolManagerTest, EveryPoolIsFoundFromItsFirstAndLastByteAndNothingPastTheBuffer)
{
    for (int i = 0; i < 16; ++i) {
        const ProtectedAllocPool& pool = Pools().GetPool(i);
        EXPECT_EQ(Pools().FindPoolForBlock(pool.GetFirstBlock()), &pool) << i;
        EXPECT_EQ(Pools().FindPoolForBlock(pool.GetLastByte()), &pool) << i;
    }
    EXPECT_EQ(Pools().FindPoolForBlock(Pools().GetPoolBufferEnd()), nullptr);
    EXPECT_EQ(Pools().FindPoolForBlock(Pools().GetPoolBuffer() - 1), nullptr);
}

TEST_F(PoolManagerTest, AFreshPoolHandsOutItsBlocksFromTheTopDownAndReusesTheLastFreed)
{
    const ProtectedAllocPool& pool = Pools().GetPool(4);
    auto* first = static_cast<uint8_t*>(Pools().AttemptPoolAlloc(40, 8));
    auto* second = static_cast<uint8_t*>(Pools().AttemptPoolAlloc(40, 8));
    EXPECT_EQ(first, static_cast<const uint8_t*>(pool.GetLastByte()) + 1 - 40);
    EXPECT_EQ(second, first - 40);
    MainHeap()->Free(first);
    // The freed block has to be back on the pool's list before the next request, or that request
    // would get a third block and the peak would be 3.
    OvHeap::FlushQuarantine();
    EXPECT_EQ(Pools().AttemptPoolAlloc(40, 8), first);
    EXPECT_EQ(pool.GetBlocksInUse(), 2u);
    EXPECT_EQ(pool.GetBlocksInUsePeak(), 2u);
}

TEST_F(PoolManagerTest, AnExhaustedPoolPassesRequestsToLargerPoolsThenToTheHeap)
{
    std::vector<void*> taken;
    // The 128-byte pool has the largest blocks, so once its 2500 are gone no other pool can take
    // over.
    for (void* p; (p = Pools().AttemptPoolAlloc(128, 8));) taken.push_back(p);
    EXPECT_EQ(taken.size(), 2500u);
    EXPECT_EQ(Pools().AttemptPoolAlloc(128, 8), nullptr);
    void* fromHeap = MainHeap()->MallocWrapper(128, 0);
    EXPECT_EQ(PoolBlockSize(fromHeap), 0u);
    MainHeap()->Free(fromHeap);
    for (void* p : taken) MainHeap()->Free(p);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(Pools().GetPool(15).GetBlocksInUse(), 0u);
}

// A class's own pool over a static buffer outside the window.
TEST(FastAllocPoolTest, AClassPoolOfEightByteBlocksChainsByBlockNumber)
{
    alignas(64) static uint8_t buffer[8 * 5];
    FastAllocPool pool("test", buffer, 8, 5);
    EXPECT_EQ(pool.GetAlignment(), 8u);
    std::vector<void*> taken;
    for (void* p; (p = pool.Alloc());) taken.push_back(p);
    ASSERT_EQ(taken.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(taken[i], buffer + 8 * (4 - i));
    uint32_t mark;
    std::memcpy(&mark, taken[0], 4);
    EXPECT_EQ(mark, FastAllocPool::kTakenMark);
    pool.Free(taken[2]);
    pool.Free(taken[0]);
    pool.Free(nullptr);
    // The free list is last in, first out: block 4 went back after block 2, so it comes out first,
    // and the null free added nothing.
    EXPECT_EQ(pool.Alloc(), taken[0]);
    EXPECT_EQ(pool.Alloc(), taken[2]);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_TRUE(pool.BlockIsInPool(buffer + 39));
    EXPECT_FALSE(pool.BlockIsInPool(buffer + 40));
}

TEST(FastAllocPoolTest, AlignmentIsTheLowestBitOfBlockSizeAndStart)
{
    alignas(64) static uint8_t buffer[64 * 4 + 8];
    EXPECT_EQ(FastAllocPool("a", buffer, 64, 4).GetAlignment(), 64u);
    EXPECT_EQ(FastAllocPool("b", buffer + 8, 64, 4).GetAlignment(), 8u);
    EXPECT_EQ(FastAllocPool("c", buffer, 24, 4).GetAlignment(), 8u);
    EXPECT_EQ(FastAllocPool().GetBlockCount(), 0u);
}

}  // namespace
