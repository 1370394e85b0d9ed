/*
 * Checks how EAllocGroup hands out memory: small requests are carved one after another from a
 * current segment, while large or strongly aligned ones get blocks of their own. The tests judge
 * this from two sides, the addresses returned and the number of heap blocks taken since the
 * fixture was made. They also cover giving a block away, moving one group's contents into another,
 * and running out of memory.
 */
#include "common/base/core/AllocGroup.h"

#include "tests/common/base/core/AllocFaultScope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

bool Within(const void* p, const void* block, size_t size)
{
    return Addr(p) >= Addr(block) && Addr(p) < Addr(block) + size;
}

// Heap blocks a step took: 0 means it was carved from the current segment.
class AllocGroupTest : public testing::Test {
protected:
    int64_t Taken() const { return ContainerHeapBlocksInUse() - m_before; }
    int64_t m_before = ContainerHeapBlocksInUse();
};

TEST_F(AllocGroupTest, FirstAllocTakesASegmentAndReturnsItsStart)
{
    EAllocGroup g;
    auto* a = static_cast<uint8_t*>(g.Alloc(16, 16));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Addr(a) % 32, 0u);
    EXPECT_EQ(Taken(), 1);
    EXPECT_EQ(g.Alloc(1, 1), a + 16);
    // The position is 17 after the one-byte request, and alignment 8 rounds it up to 24.
    EXPECT_EQ(g.Alloc(4, 8), a + 24);
    EXPECT_EQ(Taken(), 1);
}

TEST_F(AllocGroupTest, ARequestEndingAtTheSegmentEndTakesANewSegment)
{
    EAllocGroup fits, full;
    auto* a = static_cast<uint8_t*>(fits.Alloc(4000, 1));
    // 4000 + 95 ends at 4095, one byte short of the 4096 byte segment, and still fits. 4000 + 96
    // ends exactly at 4096 and does not. That makes one segment for the first group and two for
    // the second.
    EXPECT_EQ(fits.Alloc(95, 1), a + 4000);
    auto* b = static_cast<uint8_t*>(full.Alloc(4000, 1));
    void* c = full.Alloc(96, 4);
    EXPECT_FALSE(Within(c, b, 4096));
    EXPECT_EQ(Taken(), 3);
}

TEST_F(AllocGroupTest, LargeOrStronglyAlignedRequestsGetTheirOwnBlocks)
{
    EAllocGroup g;
    auto* seg = static_cast<uint8_t*>(g.Alloc(8, 8));
    void* big = g.Alloc(4096, 8);
    void* aligned = g.Alloc(32, 64);
    EXPECT_FALSE(Within(big, seg, 4096));
    EXPECT_FALSE(Within(aligned, seg, 4096));
    EXPECT_EQ(Addr(aligned) % 64, 0u);
    EXPECT_EQ(Taken(), 3);
    EXPECT_EQ(g.Alloc(8, 8), seg + 8);  // the current segment stays
}

TEST_F(AllocGroupTest, DeallocateAllFreesEverythingAtOnce)
{
    EAllocGroup g(256);
    for (int i = 0; i < 40; ++i) g.Alloc(100, 4);
    g.Alloc(1000, 8);
    // A 256 byte segment holds two requests of 100, since a third would end at 300. Forty requests
    // take 20 segments, and the 1000 byte block comes on top.
    EXPECT_GT(Taken(), 20);
    g.DeallocateAll();
    EXPECT_EQ(Taken(), 0);
    g.Alloc(8, 8);
    EXPECT_EQ(Taken(), 1);  // a new segment, not the forgotten one
}

TEST_F(AllocGroupTest, DestructionFreesEverything)
{
    {
        EAllocGroup g;
        g.Alloc(8, 8);
        g.Alloc(5000, 8);
    }
    EXPECT_EQ(Taken(), 0);
}

TEST_F(AllocGroupTest, RemovedOwnBlockOutlivesTheGroup)
{
    void* kept;
    {
        EAllocGroup g;
        g.Alloc(8, 8);
        kept = g.Alloc(5000, 8);
        g.RemoveAllocExternal(kept);
        // Passes the address of the local variable, which the group never handed out.
        g.RemoveAllocExternal(&kept);  // unknown: ignored
        g.DeallocateAll();
        EXPECT_EQ(Taken(), 1);
        // Writes over the whole block to show that it is still usable after the group let go of
        // the rest.
        std::memset(kept, 0xA5, 5000);
    }
    EXPECT_EQ(Taken(), 1);
    // A removed block belongs to the caller, who has to free it.
    ContainerHeapFree(ContainerMainHeap(), kept);
}

// Dropping the current segment must not leave the group carving from the
// block listed before it.
TEST_F(AllocGroupTest, RemovingTheCurrentSegmentStartsANewOne)
{
    EAllocGroup g;
    auto* seg = static_cast<uint8_t*>(g.Alloc(100, 8));
    void* own = g.Alloc(5000, 8);
    g.RemoveAllocExternal(seg);
    void* next = g.Alloc(16, 8);
    // The dropped segment had room left for 16 bytes, so carving on from it would go unnoticed
    // without this check.
    EXPECT_FALSE(Within(next, seg, 4096));
    EXPECT_FALSE(Within(next, own, 5000));
    g.DeallocateAll();
    EXPECT_EQ(Taken(), 1);
    ContainerHeapFree(ContainerMainHeap(), seg);
}

TEST_F(AllocGroupTest, MoveContentsHandsOverBlocksAndPosition)
{
    EAllocGroup source(1024), target;
    auto* a = static_cast<uint8_t*>(source.Alloc(10, 1));
    target.Alloc(8, 8);
    target.MoveContents(source);
    // The target's own earlier segment was freed by the move, leaving just the one taken over.
    EXPECT_EQ(Taken(), 1);
    EXPECT_EQ(target.Alloc(10, 1), a + 10);
    // Position 20 plus 1010 passes 1024 and forces a new segment; with a 4096 byte segment size
    // the request would still have fitted.
    EXPECT_FALSE(Within(target.Alloc(1010, 1), a, 1024));  // the source's segment size came along
    // The source starts afresh with a segment of its own, the third block, instead of carving from
    // the one it gave away.
    source.Alloc(8, 8);
    EXPECT_EQ(Taken(), 3);
    source.DeallocateAll();
    target.DeallocateAll();
    EXPECT_EQ(Taken(), 0);
}

TEST_F(AllocGroupTest, ARefusedSegmentLeavesTheGroupUnchanged)
{
    EAllocGroup g;
    auto* a = static_cast<uint8_t*>(g.Alloc(4000, 1));
    {
        AllocFaultScope faults(0);
        EXPECT_EQ(g.Alloc(200, 1), nullptr);
        EXPECT_EQ(g.Alloc(5000, 1), nullptr);
    }
    EXPECT_EQ(g.Alloc(8, 1), a + 4000);
    {
        AllocFaultScope faults(1);  // the block comes, its list node does not
        EXPECT_EQ(g.Alloc(5000, 1), nullptr);
    }
    // The block granted before its node was refused must have gone back to the heap, so just the
    // first segment remains.
    EXPECT_EQ(Taken(), 1);
}

}  // namespace
