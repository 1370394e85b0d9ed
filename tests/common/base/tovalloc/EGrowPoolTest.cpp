/*
 * Checks how a grow pool takes memory from the main heap and gives it back. Small objects are
 * carved from shared segments and large ones are blocks of their own; freed objects stay with the
 * pool until FreeUnusedSegments or Reset. The byte counts are compared only after the quarantine
 * is flushed.
 */
#include "common/base/tovalloc/EGrowPool.h"

#include "HeapFixture.h"

#include <vector>

namespace {

using EGrowPoolTest = HeapFixture;

struct Record {
    uint8_t bytes[24];
};

TEST_F(EGrowPoolTest, ObjectsComeFromSegmentsOfTheMainHeap)
{
    TGrowPool<Record> pool;
    EXPECT_EQ(pool.GetBlockSize(), 24);
    const size_t before = MainHeap()->GetBytesInUse();
    std::vector<void*> objects;
    for (int i = 0; i < 171; ++i) objects.push_back(pool.Alloc());  // 4,088 / 24 = 170 per segment
    EXPECT_EQ(pool.CountSegments(), 2u);
    EXPECT_GT(MainHeap()->GetBytesInUse(), before);
    // Neighbouring objects lie exactly one block size apart, with no header between them.
    EXPECT_EQ(static_cast<uint8_t*>(objects[1]) - static_cast<uint8_t*>(objects[0]), 24);
    pool.Reset();
    OvHeap::FlushQuarantine();
    EXPECT_EQ(pool.CountSegments(), 0u);
    EXPECT_EQ(MainHeap()->GetBytesInUse(), before);
}

TEST_F(EGrowPoolTest, FreeUnusedSegmentsGivesBackOnlySegmentsWhoseObjectsAreAllFree)
{
    EGrowPool pool(24);
    std::vector<void*> objects;
    for (int i = 0; i < 340; ++i) objects.push_back(pool.Alloc());  // two full segments
    ASSERT_EQ(pool.CountSegments(), 2u);
    // Everything of the first segment comes back; one object of the second stays out.
    for (int i = 0; i < 339; ++i) pool.Free(objects[i]);
    pool.FreeUnusedSegments();
    EXPECT_EQ(pool.CountSegments(), 1u);
    // The second segment has 170 objects with one still out, so 169 remain free; those of the
    // released segment must have left the free list too.
    EXPECT_EQ(pool.CountFreeObjects(), 169u);
    pool.Free(objects[339]);
    pool.FreeUnusedSegments();
    EXPECT_EQ(pool.CountSegments(), 0u);
    EXPECT_EQ(pool.CountFreeObjects(), 0u);
}

TEST_F(EGrowPoolTest, LargeObjectsAreTheirOwnBlocksAndAreGivenBackWhenFree)
{
    EGrowPool pool(3000);
    const size_t before = MainHeap()->GetBytesInUse();
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    EXPECT_EQ(pool.CountSegments(), 0u);
    pool.Free(a);
    // Getting the same address back shows that Free kept the block for reuse.
    EXPECT_EQ(pool.Alloc(), a);
    pool.Free(a);
    pool.Free(b);
    pool.FreeUnusedSegments();
    OvHeap::FlushQuarantine();
    EXPECT_EQ(pool.CountFreeObjects(), 0u);
    EXPECT_EQ(MainHeap()->GetBytesInUse(), before);
}

}  // namespace
