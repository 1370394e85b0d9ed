// Fixed-size block pools. A FastAllocPool threads a buffer of equal blocks on
// a free list; a free block holds a mark and, as a 32-bit word, its
// successor's number plus one, so even 8-byte blocks work on the host. Classes
// keep their own pools; ProtectedAllocPool adds a mutex, and the pool manager
// owns the sixteen shared pools (8 to 128 bytes) that every heap tries first.
#pragma once

#include "platform/os/OSMutex.h"

#include <cstddef>
#include <cstdint>

struct AllocBlock {
    uint32_t m_buf;   // the free or taken mark
    uint32_t m_next;  // while free: the next free block's number plus one, 0 at the end
};

class FastAllocPool {
public:
    static constexpr uint32_t kFreeMark = 0x45455246;   // "EERF"
    static constexpr uint32_t kTakenMark = 0x44455355;  // "DESU"

    // The name is not kept; the pool is ready when buffer, size and count are all given.
    FastAllocPool(const char* name = nullptr, void* buffer = nullptr, uint32_t blockSize = 0, uint32_t blockCount = 0);
    virtual ~FastAllocPool() = default;

    void Init(void* buffer, uint32_t blockSize, uint32_t blockCount);
    void* Alloc();
    void Free(void* p);
    bool BlockIsInPool(const void* p) const;
    // Walks the free list: the number of free blocks, or -1 when a link
    // leaves the pool, lands between blocks, meets a block not marked free or
    // runs longer than the pool.
    int32_t CountFreeBlocks() const;

    uint32_t GetBlockSize() const { return m_blockSize; }
    uint32_t GetBlockCount() const { return m_poolBlocks; }
    uint32_t GetAlignment() const { return m_alignment; }
    const void* GetFirstBlock() const { return m_allocPool; }
    const void* GetLastByte() const { return m_end; }

protected:
    AllocBlock* m_allocPool = nullptr;
    uint8_t* m_end = nullptr;
    AllocBlock* m_freeList = nullptr;
    uint32_t m_poolBlocks = 0;
    uint32_t m_blockSize = 0;
    uint32_t m_alignment = 0;

private:
    AllocBlock* BlockAt(uint32_t number) const;
    uint32_t NumberOf(const void* block) const;

    // 2^32 / block size, rounded up: turns a block's byte offset into its number by a multiply.
    uint64_t m_reciprocal = 0;
};

// A pool whose pops and pushes are guarded by its own mutex, with usage counts.
class ProtectedAllocPool : public FastAllocPool {
public:
    ProtectedAllocPool(const char* name = nullptr, void* buffer = nullptr, uint32_t blockSize = 0,
                       uint32_t blockCount = 0);

    void* AllocProtected();
    void FreeProtected(void* p);
    // Under the mutex: the free list is sound and, with the blocks in use, accounts for every block.
    bool IsSound();
    uint32_t GetBlocksInUse() const { return m_nInUse; }
    uint32_t GetBlocksInUsePeak() const { return m_nInUsePeak; }
    void ResetCounts() { m_nInUse = m_nInUsePeak = 0; }

private:
    OSMutex m_poolMutex;
    uint32_t m_nInUse = 0;
    uint32_t m_nInUsePeak = 0;
};

// The sixteen shared pools, pool i holding blocks of 8 × (i + 1) bytes, laid
// out in one buffer from the main heap, largest alignment first.
template <class Pool>
class AllocPoolManager {
public:
    static constexpr int kPoolCount = 16;
    static constexpr size_t kLargestBlock = 128;

    // Builds the pools once; their buffer is the main heap's first allocation.
    void InitAllocPools(const uint32_t* poolBlockCounts);
    void* AttemptPoolAlloc(size_t size, uint32_t align);
    Pool* FindPoolForBlock(const void* address);
    uint8_t* InitPoolByIndex(int index, const uint32_t* poolBlockCounts, uint8_t* address);

    bool IsInPoolBuffer(const void* p) const
    {
        const auto* b = static_cast<const uint8_t*>(p);
        return b >= m_heapPoolBuffer && b < m_heapPoolBufferEnd;
    }
    const Pool& GetPool(int index) const { return m_pools[index]; }
    const uint8_t* GetPoolBuffer() const { return m_heapPoolBuffer; }
    const uint8_t* GetPoolBufferEnd() const { return m_heapPoolBufferEnd; }
    uint8_t GetSearchIndex(int position) const { return m_poolSearchIndices[position]; }
    // Forgets the pools after the window was laid out afresh; only for test fixtures.
    void ResetForTest();

private:
    static constexpr uint32_t kPageShift = 12;
    static constexpr uint32_t kMaxPages = 1024;

    uint8_t* m_heapPoolBuffer = nullptr;
    uint8_t* m_heapPoolBufferEnd = nullptr;
    Pool m_pools[kPoolCount];
    uint8_t m_poolSearchIndices[kPoolCount] = {};
    // The host's shortcut for FindPoolForBlock: for each 4 KB page of the
    // buffer, the search position of the pool holding its first byte.
    uint8_t m_pagePositions[kMaxPages] = {};
};

extern template class AllocPoolManager<ProtectedAllocPool>;
