// Memory handles: sizes, the sharing and the copying duplicate, resizing, and
// what a handle does when the heap refuses its block.
#include "target/game/simulator/qdata/Memory.h"

#include "common/base/tovalloc/OvHeap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Lets the given number of allocations through and refuses those after it, so 0 refuses the first.
// The destructor passes -1 to end the refusal even when an ASSERT leaves the test early; otherwise
// later tests would run on a failing heap.
struct RefuseAllocations {
    explicit RefuseAllocations(int32_t after) { OvHeap::FailWrappersAfterForTest(after); }
    ~RefuseAllocations() { OvHeap::FailWrappersAfterForTest(-1); }
};

TEST(Memory, NewHandlesAreZeroFilledAndOwnTheirBlock)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(6);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Memory::HGetSize(h), 6u);
    EXPECT_TRUE(Memory::HIsOwner(h));
    EXPECT_EQ(std::memcmp(Memory::HLock(h), "\0\0\0\0\0\0", 6), 0);
    Memory::HFree(h);

    // Size 0 is valid and gives a handle without a block, which still has to be freed. A negative
    // size gives no handle at all, and a null handle may be measured and freed.
    Memory::HandleNode* empty = Memory::HAlloc_nodbg(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Memory::HLock(empty), nullptr);
    Memory::HFree(empty);
    EXPECT_EQ(Memory::HAlloc_nodbg(-1), nullptr);
    EXPECT_EQ(Memory::HGetSize(nullptr), 0u);
    Memory::HFree(nullptr);
}

TEST(Memory, SharingDuplicateLeavesTheDataToTheFirstHandle)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(4);
    std::memcpy(Memory::HLock(h), "abcd", 4);
    Memory::HandleNode* shared = Memory::HDuplicate_nodbg(h);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Memory::HLock(shared), Memory::HLock(h));
    EXPECT_FALSE(Memory::HIsOwner(shared));
    // Freeing the sharing handle must release only the handle. The block belongs to h, which
    // therefore has to be freed last.
    Memory::HFree(shared);
    EXPECT_EQ(std::memcmp(Memory::HLock(h), "abcd", 4), 0);
    Memory::HFree(h);
}

TEST(Memory, CopyingDuplicateOwnsItsOwnBytes)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(4);
    std::memcpy(Memory::HLock(h), "abcd", 4);
    Memory::HandleNode* copy = Memory::HDuplicate(h);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(Memory::HLock(copy), Memory::HLock(h));
    EXPECT_TRUE(Memory::HIsOwner(copy));
    // The source goes first, so the copy can pass only if its bytes are its own.
    Memory::HFree(h);
    EXPECT_EQ(std::memcmp(Memory::HLock(copy), "abcd", 4), 0);
    Memory::HFree(copy);
}

TEST(Memory, ResizingKeepsWhatFitsAndTakesOwnership)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(4);
    std::memcpy(Memory::HLock(h), "abcd", 4);
    Memory::HandleNode* shared = Memory::HDuplicate_nodbg(h);
    // The shared block is not this handle's to resize, so it gets a new one: four bytes copied,
    // two zeroed. From here on h and shared are independent.
    ASSERT_EQ(Memory::HSetSize_nodbg(shared, 6), 0);
    EXPECT_TRUE(Memory::HIsOwner(shared));
    EXPECT_EQ(std::memcmp(Memory::HLock(shared), "abcd\0\0", 6), 0);
    ASSERT_EQ(Memory::HSetSize_nodbg(shared, 2), 0);
    EXPECT_EQ(std::memcmp(Memory::HLock(shared), "ab", 2), 0);
    // Size 0 drops the block but keeps the handle, which still needs its own HFree.
    ASSERT_EQ(Memory::HSetSize_nodbg(shared, 0), 0);
    EXPECT_EQ(Memory::HLock(shared), nullptr);
    EXPECT_EQ(std::memcmp(Memory::HLock(h), "abcd", 4), 0) << "the shared block was not freed";
    Memory::HFree(shared);
    Memory::HFree(h);
}

TEST(Memory, RefusedBlocksGiveNoHandleAndLeaveAResizedOneAsItWas)
{
    Memory::HandleNode* h = Memory::HAlloc_nodbg(4);
    std::memcpy(Memory::HLock(h), "abcd", 4);
    void* const block = Memory::HLock(h);
    {
        // The inner scope ends the refusal before the checks below, which look at what the failed
        // calls left behind.
        const RefuseAllocations refuse(0);
        EXPECT_EQ(Memory::HAlloc_nodbg(8), nullptr);
        EXPECT_EQ(Memory::HDuplicate(h), nullptr);
        // A refused resize must not have given up the old block: the address, the size and the
        // bytes are all compared afterwards.
        EXPECT_NE(Memory::HSetSize_nodbg(h, 64), 0);
    }
    EXPECT_EQ(Memory::HLock(h), block);
    EXPECT_EQ(Memory::HGetSize(h), 4u);
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    {
        // A new handle takes two allocations. Letting one through reaches the path where the block
        // exists but has no handle to hold it.
        const RefuseAllocations refuse(1);
        EXPECT_EQ(Memory::HAlloc_nodbg(8), nullptr) << "the block came, the handle did not";
    }
    Memory::HFree(h);
}

}  // namespace
