/*
 * Rounds each request up to whole units and lets that valid size choose the path. Sizes up to the
 * maximum are served from the free list of that exact size, then from the unused end of a pool,
 * then from a new pool; larger ones go to the host behind a list header. Blocks in use carry no
 * record of their size, so Deallocate repeats the rounding on the size the caller passes and must
 * reach the same choice. Pool memory returns to the host only in the destructor; until then a
 * released block serves only requests of its own size class.
 */
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include "target/external/kel/source/Kel/KelHostMemory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kUnit = VORN_PoolManager::kUnit;

constexpr uint32_t UnitsFor(uint32_t bytes)
{
    // Rounds up, so 0 gives 0, 1 to 8 give 1 and 9 gives 2; a byte offset of 4 therefore ends up
    // at byte 8.
    return (bytes + kUnit - 1) / kUnit;
}

// Free-block links are host pointers written into the block's own bytes.
void* ReadLink(const void* block, uint32_t offset)
{
    void* link;
    // Copying bytes lets the link sit in raw memory that the last user filled with other data.
    std::memcpy(&link, static_cast<const uint8_t*>(block) + offset, sizeof link);
    return link;
}

void WriteLink(void* block, uint32_t offset, const void* link)
{
    std::memcpy(static_cast<uint8_t*>(block) + offset, &link, sizeof link);
}

void WriteSize(void* block, uint32_t offset, uint32_t size)
{
    std::memcpy(static_cast<uint8_t*>(block) + offset, &size, sizeof size);
}

}  // namespace

VORN_PoolManager::VORN_PoolManager(uint32_t initialPoolSize, uint32_t overflowPoolSize, uint32_t minimumAllocationSize,
                                   uint32_t maxSizeAllocation, uint8_t offsetToStoreNext, bool storeFreeBlockSize,
                                   uint8_t offsetToStoreSize, bool doublyLinkFreeList, uint8_t offsetToStorePrev,
                                   bool trackOutsideAllocations)
    : mpaFirstFreeBySize(nullptr),
      mpFirstPool(nullptr),
      mnOverflowPoolSize(overflowPoolSize),
      mnMaxSizeAllocation(maxSizeAllocation),
      mnOffsetToStoreNext(UnitsFor(offsetToStoreNext)),
      mnOffsetToStoreSize(UnitsFor(offsetToStoreSize)),
      mnOffsetToStorePrev(UnitsFor(offsetToStorePrev)),
      mnMinimumAllocationSize(0),
      mbStoreFreeBlockSize(storeFreeBlockSize),
      mbDoublyLinkFreeList(doublyLinkFreeList),
      mbTrackOutsideAllocations(trackOutsideAllocations),
      mpFirstOutSideAllocation(nullptr),
      mnItemsAllocated(0),
      mnItemsFreed(0)
{
    // A free block carries its links (and perhaps its size) inside itself,
    // so no block may be smaller than what they need; this also keeps a
    // zero-byte request from ever entering a pool.
    uint32_t minimum = std::max(minimumAllocationSize, (mnOffsetToStoreNext + 1) * kUnit);
    if (storeFreeBlockSize) minimum = std::max(minimum, (mnOffsetToStoreSize + 1) * kUnit);
    // The link takes one whole unit after its offset: with the previous link at byte 8, the
    // minimum becomes (1 + 1) * 8 = 16 bytes.
    if (doublyLinkFreeList) minimum = std::max(minimum, (mnOffsetToStorePrev + 1) * kUnit);
    // The field is four bits wide, so the minimum has to stay within 15 units, 120 bytes.
    mnMinimumAllocationSize = UnitsFor(minimum);

    const size_t listBytes = FreeListCount() * sizeof(void*);
    mpaFirstFreeBySize = static_cast<void**>(KelHostAlloc(listBytes));
    std::fill_n(mpaFirstFreeBySize, FreeListCount(), nullptr);
    // The floor of 16 covers the pool header, so the subtraction in NewPool cannot wrap; a pool
    // that small has no room for items.
    mpFirstPool = NewPool(std::max(initialPoolSize, kMinimumPoolSize));
}

VORN_PoolManager::~VORN_PoolManager()
{
    // The count is derived from the maximum size, which must not change after construction, or
    // this size would differ from the one allocated.
    KelHostFreeSize(mpaFirstFreeBySize, FreeListCount() * sizeof(void*));
    for (_VORN_MemPool* pool = mpFirstPool; pool != nullptr;) {
        // The link lies in the memory about to be freed, so it is read first.
        _VORN_MemPool* next = pool->mpNextPool;
        KelHostFree(pool);
        pool = next;
    }
    for (_OutsideAllocationT* header = mpFirstOutSideAllocation; header != nullptr;) {
        _OutsideAllocationT* next = header->pNext;
        KelHostFree(header);
        header = next;
    }
}

uint64_t VORN_PoolManager::ToNextValidSize(uint32_t size) const
{
    // The sum is 64 bits wide: a request of 4,294,967,295 becomes 4,294,967,296 instead of
    // wrapping to a tiny pooled size.
    const uint64_t valid = (uint64_t{size} + kUnit - 1) / kUnit * kUnit;
    return std::max<uint64_t>(valid, GetMinimumAllocationSize());
}

void* VORN_PoolManager::Allocate(uint32_t size)
{
    const uint64_t valid = ToNextValidSize(size);
    ++mnItemsAllocated;
    if (valid > mnMaxSizeAllocation) return AllocateOutside(size);

    const uint32_t s = static_cast<uint32_t>(valid);
    // One list per unit count: a request for 20 bytes is served at 24 and uses entry 3, given a
    // minimum of at most 24.
    void*& head = mpaFirstFreeBySize[s / kUnit];
    if (head != nullptr) {
        void* block = head;
        head = ReadLink(block, mnOffsetToStoreNext * kUnit);
        // This counts the blocks now waiting on free lists, not all releases so far.
        --mnItemsFreed;
        if (mbDoublyLinkFreeList && head != nullptr) WriteLink(head, mnOffsetToStorePrev * kUnit, nullptr);
        return block;
    }
    if (void* block = TakeFromPools(s)) return block;

    // A further pool is never smaller than the block it is made for.
    _VORN_MemPool* pool = NewPool(std::max(mnOverflowPoolSize, static_cast<uint32_t>(sizeof(_VORN_MemPool)) + s));
    pool->mpNextPool = mpFirstPool;
    mpFirstPool = pool;
    // This cannot fail: the new pool is searched first and holds at least s bytes, which rounding
    // down to units leaves intact because s is itself whole units.
    return TakeFromPools(s);
}

bool VORN_PoolManager::Deallocate(void* block, uint32_t size)
{
    const uint64_t valid = ToNextValidSize(size);
    --mnItemsAllocated;
    if (valid > mnMaxSizeAllocation) {
        DeallocateOutside(block, size);
        return false;
    }

    const uint32_t s = static_cast<uint32_t>(valid);
    void*& head = mpaFirstFreeBySize[s / kUnit];
    // The links overwrite the caller's data, so the contents are lost from here on.
    WriteLink(block, mnOffsetToStoreNext * kUnit, head);
    if (mbStoreFreeBlockSize) WriteSize(block, mnOffsetToStoreSize * kUnit, s);
    if (mbDoublyLinkFreeList) {
        // The old head must point back to the block before the block becomes the head.
        if (head != nullptr) WriteLink(head, mnOffsetToStorePrev * kUnit, block);
        WriteLink(block, mnOffsetToStorePrev * kUnit, nullptr);
    }
    head = block;
    ++mnItemsFreed;
    return true;
}

void* VORN_PoolManager::GetFirstOutsideAllocation() const
{
    return mpFirstOutSideAllocation ? mpFirstOutSideAllocation->ReturnedMemory() : nullptr;
}

void* VORN_PoolManager::GetNextOutsideAllocation(const void* block) const
{
    // The header is read from just before the block, so block must be an outside block not yet
    // released; a walk that releases blocks has to fetch the next one first.
    _OutsideAllocationT* next = _OutsideAllocationT::FromReturnedMemory(block)->pNext;
    return next ? next->ReturnedMemory() : nullptr;
}

_VORN_MemPool* VORN_PoolManager::NewPool(uint32_t size)
{
    auto* pool = static_cast<_VORN_MemPool*>(KelHostAlloc(size));
    pool->mpNextPool = nullptr;
    // Items are whole units, so the tail that cannot hold one is left out.
    pool->mnPoolSize = (size - static_cast<uint32_t>(sizeof(_VORN_MemPool))) / kUnit * kUnit;
    pool->mnPoolFree = pool->mnPoolSize;
    return pool;
}

void* VORN_PoolManager::TakeFromPools(uint32_t size)
{
    for (_VORN_MemPool* pool = mpFirstPool; pool != nullptr; pool = pool->mpNextPool) {
        if (pool->mnPoolFree < size) continue;
        // Items are carved in order, so the used bytes give the offset: with 128 in the pool and
        // 104 free, the block starts at byte 24.
        uint8_t* block = pool->PoolStart() + (pool->mnPoolSize - pool->mnPoolFree);
        pool->mnPoolFree -= size;
        return block;
    }
    return nullptr;
}

void* VORN_PoolManager::AllocateOutside(uint32_t size)
{
    // The host is asked for the caller's size, not the valid size.
    auto* header = static_cast<_OutsideAllocationT*>(KelHostAlloc(size_t{size} + sizeof(_OutsideAllocationT)));
    header->pNext = mpFirstOutSideAllocation;
    header->pPrev = nullptr;
    if (mpFirstOutSideAllocation != nullptr) mpFirstOutSideAllocation->pPrev = header;
    mpFirstOutSideAllocation = header;
    return header->ReturnedMemory();
}

void VORN_PoolManager::DeallocateOutside(void* block, uint32_t size)
{
    _OutsideAllocationT* header = _OutsideAllocationT::FromReturnedMemory(block);
    // Only the newest block has no predecessor, so removing it moves the list's start.
    if (header->pPrev != nullptr)
        header->pPrev->pNext = header->pNext;
    else
        mpFirstOutSideAllocation = header->pNext;
    if (header->pNext != nullptr) header->pNext->pPrev = header->pPrev;
    // The size has to match the sum requested in AllocateOutside, which is why the caller's
    // unrounded size is passed down.
    KelHostFreeSize(header, size_t{size} + sizeof(_OutsideAllocationT));
}
