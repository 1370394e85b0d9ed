// The value memory pools: the runtime's two managers, which pool nothing,
// and test managers that pool.
#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstring>
#include <vector>

namespace {

// Its SetUp replaces the base class's and starts the runtime with its own arguments, so the base
// version does not run as well.
class PoolManagerTest : public KelRuntimeTest {
protected:
    void SetUp() override { KelTestStartUp(KelInitParmsT(), true); }
};

// A collected value of any kind, for the collected pool's walk.
class PoolWalkValue final : public KelValueGC {
public:
    // The kind is passed straight to the base, so one class can stand for objects, arrays and
    // dates in the walk.
    explicit PoolWalkValue(KelVirtualFunctionTable_Indices kind) : KelValueGC(kind) {}
    // The value refers to no others, so it has nothing to report to the collector.
    void RegisterReferences() const override {}
};

TEST_F(PoolManagerTest, OneByteFromEitherRuntimeManagerIsAnOutsideBlockWithTwoHostLinks)
{
    VORN_PoolManager* const managers[] = {gpNonGCPoolManager, gpGCPoolManager};
    for (VORN_PoolManager* manager : managers) {
        // New outside blocks go to the front of the list, so the old head must become the new
        // block's successor and be the head again after the free.
        void* const before = manager->GetFirstOutsideAllocation();
        void* block = manager->Allocate(1);
        EXPECT_EQ(FakeKelHost::sLastAllocSize, 17u) << "the caller's size plus a 16-byte header";
        EXPECT_EQ(manager->GetFirstOutsideAllocation(), block);
        EXPECT_EQ(manager->GetNextOutsideAllocation(block), before);
        // Deallocate returns true when a pool keeps the block and false when the host gets it
        // back. The size must match the one allocated, because the header is added to it again: 1
        // + 16 = 17.
        EXPECT_FALSE(manager->Deallocate(block, 1)) << "an outside block goes back to the host";
        EXPECT_EQ(FakeKelHost::sLastSizedFree, 17u);
        EXPECT_EQ(manager->GetFirstOutsideAllocation(), before);
    }
}

TEST_F(PoolManagerTest, ZeroBytesNeverEnterAPool)
{
    // A free block holds a host link, so even a zero-byte request is served
    // at a size that can hold one: outside, with a maximum pooled size of 0.
    void* block = gpNonGCPoolManager->Allocate(0);
    // 0 + 16 is 16: the header alone is requested.
    EXPECT_EQ(FakeKelHost::sLastAllocSize, 16u);
    EXPECT_FALSE(gpNonGCPoolManager->Deallocate(block, 0));
}

TEST_F(PoolManagerTest, PoolingManagerServesAFreedBlockToTheSameSizeClass)
{
    // Blocks of up to 64 bytes are pooled by this manager, so a freed block stays with it for the
    // next request of its size class.
    VORN_PoolManager manager(16, 4096, 0, 64, 0, false, 0, false, 0, true);
    void* block = manager.Allocate(64);
    EXPECT_TRUE(manager.Deallocate(block, 64));
    EXPECT_EQ(manager.GetItemsFreed(), 1u);
    EXPECT_EQ(manager.Allocate(61), block) << "61 bytes are served at 64";
    EXPECT_EQ(manager.GetItemsFreed(), 0u);
    // Freeing with 61 finds the same class as 64, so a caller may pass the size it asked for and
    // need not know the rounded one.
    EXPECT_TRUE(manager.Deallocate(block, 61));
    EXPECT_EQ(manager.GetItemsAllocated(), 0u);
}

TEST_F(PoolManagerTest, FirstPooledBlockComesFromANewPoolInFrontOfTheChain)
{
    VORN_PoolManager manager(16, 4096, 0, 64, 0, false, 0, false, 0, true);
    const _VORN_MemPool* initial = manager.GetFirstPool();
    EXPECT_EQ(initial->mnPoolSize, 0u) << "the 16-byte first pool never serves a block";

    void* block = manager.Allocate(64);
    EXPECT_EQ(FakeKelHost::sLastAllocSize, 4096u);
    const _VORN_MemPool* pool = manager.GetFirstPool();
    ASSERT_NE(pool, initial);
    EXPECT_EQ(pool->mpNextPool, initial);
    EXPECT_EQ(block, pool->PoolStart());
    // The pool's header takes 16 of the 4096 bytes, which leaves 4080; after the 64-byte block
    // 4016 are free.
    EXPECT_EQ(pool->mnPoolSize, 4096u - 16u);
    EXPECT_EQ(pool->mnPoolFree, 4096u - 16u - 64u);

    // The next block follows it in the same pool.
    EXPECT_EQ(manager.Allocate(8), pool->PoolStart() + 64);
    EXPECT_EQ(manager.GetFirstPool(), pool);
    manager.Deallocate(block, 64);
}

TEST_F(PoolManagerTest, DoublyLinkedFreeListsPopInReverseOrderAndKeepSizes)
{
    // A free block stores its next link at 0, its size at 8 and its previous link at 16. With
    // 8-byte links that takes 24 bytes, so the minimum of 8 asked for is raised.
    VORN_PoolManager manager(256, 256, 8, 64, 0, true, 8, true, 16, true);
    EXPECT_EQ(manager.GetMinimumAllocationSize(), 24u) << "raised to hold next, size and previous";
    void* a = manager.Allocate(24);
    void* b = manager.Allocate(24);
    void* c = manager.Allocate(4);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 24);
    EXPECT_EQ(static_cast<char*>(c) - static_cast<char*>(b), 24) << "4 bytes are served at the minimum";
    manager.Deallocate(a, 24);
    manager.Deallocate(b, 24);
    uint32_t storedSize;
    // The size is copied out of the raw free block at offset 8, the place given to the
    // constructor. The block must still be free, as its next owner may overwrite these bytes.
    std::memcpy(&storedSize, static_cast<char*>(b) + 8, sizeof storedSize);
    EXPECT_EQ(storedSize, 24u);
    // 20 bytes belong to the 24-byte class, and b was freed last, so it is handed out before a.
    EXPECT_EQ(manager.Allocate(20), b);
    EXPECT_EQ(manager.Allocate(24), a);
    for (void* block : {a, b, c}) manager.Deallocate(block, 24);
    EXPECT_EQ(manager.GetItemsAllocated(), 0u);
    EXPECT_EQ(manager.GetItemsFreed(), 3u);
}

TEST_F(PoolManagerTest, OutsideListUnlinksFromAnyPosition)
{
    // With a maximum pooled size of 0 every block is an outside block, so all five land in the
    // linked list.
    VORN_PoolManager manager(0, 0, 0, 0, 0, false, 0, false, 0, true);
    std::vector<void*> blocks;
    // The newest block is the head, so the last one made is the head and the first is the tail.
    // Each size differs and has to be repeated when its block is freed.
    for (uint32_t size = 100; size < 105; ++size) blocks.push_back(manager.Allocate(size));
    manager.Deallocate(blocks[2], 102);  // middle
    manager.Deallocate(blocks[4], 104);  // head
    manager.Deallocate(blocks[0], 100);  // tail
    std::vector<void*> walked;
    for (void* b = manager.GetFirstOutsideAllocation(); b; b = manager.GetNextOutsideAllocation(b)) walked.push_back(b);
    EXPECT_EQ(walked, (std::vector<void*>{blocks[3], blocks[1]}));
    manager.Deallocate(blocks[1], 101);
    manager.Deallocate(blocks[3], 103);
    EXPECT_EQ(manager.GetFirstOutsideAllocation(), nullptr);
    EXPECT_EQ(manager.GetItemsAllocated(), 0u);
}

TEST_F(PoolManagerTest, CollectedValueWalkGoesNewestFirst)
{
    // The value system's own values were made first: the walk reaches them last.
    KelValue* const startUpNewest = gpGCPoolManager->GetFirstKelValue();
    const uint32_t before = gpGCPoolManager->GetItemsAllocated();
    std::vector<KelValue*> values;
    for (auto kind : {KelVFT_Object, KelVFT_Array, KelVFT_Date}) {
        values.push_back(new PoolWalkValue(kind));
        // The reference keeps the value alive until the explicit release below.
        values.back()->AddRef();
        EXPECT_TRUE(values.back()->getIsAllocated());
    }
    std::vector<KelValue*> walked;
    for (KelValue* v = gpGCPoolManager->GetFirstKelValue(); v != startUpNewest; v = gpGCPoolManager->GetNextKelValue(v))
        walked.push_back(v);
    EXPECT_EQ(walked, (std::vector<KelValue*>{values[2], values[1], values[0]}));
    EXPECT_EQ(walked.front()->getVtblIndex(), KelVFT_Date);

    // Dropping the last reference does not free the values yet; ReleaseValues does, and after it
    // the list head and the item count are back to where they were.
    for (KelValue* v : values) v->Release();
    gpValuesToRelease->ReleaseValues();
    EXPECT_EQ(gpGCPoolManager->GetFirstKelValue(), startUpNewest);
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), before);
}

}  // namespace
