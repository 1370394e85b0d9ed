// The movie runtime's pool allocator. Small blocks come from size-class free
// lists and from pools carved front to back; blocks above the maximum pooled
// size go to the host as outside allocations on a doubly linked list, newest
// first. All memory comes from and goes back to the host's memory slots.
// The runtime's own managers pool nothing (maximum 0); managers that pool
// work in 8-byte units, since a free block holds host pointers.
#pragma once

#include <cstddef>
#include <cstdint>

// The header at the front of each pool; the pool's items follow it.
struct _VORN_MemPool {
    _VORN_MemPool* mpNextPool;
    uint32_t mnPoolSize;
    uint32_t mnPoolFree;

    uint8_t* PoolStart() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* PoolStart() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

// The header in front of each outside block: two host links.
struct _OutsideAllocationT {
    _OutsideAllocationT* pNext;
    _OutsideAllocationT* pPrev;

    void* ReturnedMemory() { return this + 1; }
    static _OutsideAllocationT* FromReturnedMemory(const void* block)
    {
        return const_cast<_OutsideAllocationT*>(static_cast<const _OutsideAllocationT*>(block)) - 1;
    }
};

class VORN_PoolManager {
public:
    // Pooled sizes, free-block offsets and the minimum are kept in these units.
    static constexpr uint32_t kUnit = 8;
    static constexpr uint32_t kMinimumPoolSize = 16;

    // Offsets are byte offsets into a free block and are stored in units;
    // the minimum is raised so that a free block holds its own links.
    VORN_PoolManager(uint32_t initialPoolSize, uint32_t overflowPoolSize, uint32_t minimumAllocationSize,
                     uint32_t maxSizeAllocation, uint8_t offsetToStoreNext, bool storeFreeBlockSize,
                     uint8_t offsetToStoreSize, bool doublyLinkFreeList, uint8_t offsetToStorePrev,
                     bool trackOutsideAllocations);
    // Gives the free-list array, every pool and every outside block back to the host.
    ~VORN_PoolManager();
    VORN_PoolManager(const VORN_PoolManager&) = delete;
    VORN_PoolManager& operator=(const VORN_PoolManager&) = delete;

    void* Allocate(uint32_t size);
    // The caller passes the size it allocated. True when the block went to a
    // free list, false when it was an outside block handed back to the host.
    bool Deallocate(void* block, uint32_t size);

    // The outside blocks, newest first; null after the last.
    void* GetFirstOutsideAllocation() const;
    void* GetNextOutsideAllocation(const void* block) const;

    // The size a request is served at: a whole number of units, at least the minimum.
    uint64_t ToNextValidSize(uint32_t size) const;

    const _VORN_MemPool* GetFirstPool() const { return mpFirstPool; }
    uint32_t GetMaxSizeAllocation() const { return mnMaxSizeAllocation; }
    uint32_t GetMinimumAllocationSize() const { return mnMinimumAllocationSize * kUnit; }
    uint32_t GetItemsAllocated() const { return mnItemsAllocated; }
    uint32_t GetItemsFreed() const { return mnItemsFreed; }

protected:
    void** mpaFirstFreeBySize;
    _VORN_MemPool* mpFirstPool;
    uint32_t mnOverflowPoolSize;
    uint32_t mnMaxSizeAllocation;
    uint32_t mnOffsetToStoreNext : 8;
    uint32_t mnOffsetToStoreSize : 8;
    uint32_t mnOffsetToStorePrev : 8;
    uint32_t mnMinimumAllocationSize : 4;
    uint32_t mbStoreFreeBlockSize : 1;
    uint32_t mbDoublyLinkFreeList : 1;
    uint32_t mbTrackOutsideAllocations : 1;
    _OutsideAllocationT* mpFirstOutSideAllocation;
    uint32_t mnItemsAllocated;
    uint32_t mnItemsFreed;

private:
    uint32_t FreeListCount() const { return mnMaxSizeAllocation / kUnit + 1; }
    _VORN_MemPool* NewPool(uint32_t size);
    void* TakeFromPools(uint32_t size);
    void* AllocateOutside(uint32_t size);
    void DeallocateOutside(void* block, uint32_t size);
};
