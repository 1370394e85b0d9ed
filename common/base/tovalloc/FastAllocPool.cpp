/*
 * Serves small requests from sixteen pools cut out of one main-heap buffer, and finds the pool
 * that owns an address when a block comes back. InitAllocPools has to run before a request can
 * succeed; until then the pools have no free list and AttemptPoolAlloc returns null. A request
 * goes from AttemptPoolAlloc to a pool's AllocProtected, which pops the free list under that
 * pool's mutex, and a freed block is pushed back the same way through FreeProtected. Search
 * positions follow address order in the buffer, and both lookups in FindPoolForBlock depend on
 * that.
 */
#include "common/base/tovalloc/FastAllocPool.h"

#include "common/base/tovalloc/HeapPoison.h"
#include "common/base/tovalloc/OvHeap.h"

#include <bit>
#include <initializer_list>

namespace {

constexpr const char* kPoolBufferNote = "small-block pools";

}  // namespace

using Ov::Allocator::PoisonMemory;
using Ov::Allocator::UnpoisonMemory;

FastAllocPool::FastAllocPool(const char*, void* buffer, uint32_t blockSize, uint32_t blockCount)
{
    if (buffer && blockSize && blockCount) Init(buffer, blockSize, blockCount);
}

// Blocks are pushed from number 0 upward, so the last one ends at the head and Alloc hands out the
// highest address first. Calling this again rebuilds the list and forgets blocks still handed out.
void FastAllocPool::Init(void* buffer, uint32_t blockSize, uint32_t blockCount)
{
    auto* first = static_cast<uint8_t*>(buffer);
    m_allocPool = reinterpret_cast<AllocBlock*>(first);
    m_poolBlocks = blockCount;
    m_blockSize = blockSize;
    const uint32_t lowAddress = uint32_t(reinterpret_cast<uintptr_t>(first) & 0xFFFFFF);
    // The lowest set bit shared by size and start address is the alignment that holds for all
    // blocks: 24-byte blocks on a 64-byte boundary give 8, 32-byte blocks there give 32.
    m_alignment = uint32_t(1) << std::countr_zero(blockSize | lowAddress);
    m_end = first + size_t(blockSize) * blockCount - 1;
    // For 24-byte blocks this is 178,956,971; block 3 at offset 72 gives 72 × 178,956,971 >> 32 =
    // 3. Rounding down instead would yield 2.
    m_reciprocal = ((uint64_t(1) << 32) + blockSize - 1) / blockSize;
    m_freeList = nullptr;
    UnpoisonMemory(first, size_t(blockSize) * blockCount);
    for (uint32_t i = 0; i < blockCount; ++i) {
        auto* block = reinterpret_cast<AllocBlock*>(first + size_t(i) * blockSize);
        block->m_buf = kFreeMark;
        block->m_next = m_freeList ? NumberOf(m_freeList) + 1 : 0;
        m_freeList = block;
    }
    PoisonMemory(first, size_t(blockSize) * blockCount);
}

AllocBlock* FastAllocPool::BlockAt(uint32_t number) const
{
    return reinterpret_cast<AllocBlock*>(reinterpret_cast<uint8_t*>(m_allocPool) + size_t(number) * m_blockSize);
}

uint32_t FastAllocPool::NumberOf(const void* block) const
{
    const uint64_t offset = uint64_t(static_cast<const uint8_t*>(block) - reinterpret_cast<uint8_t*>(m_allocPool));
    return uint32_t((offset * m_reciprocal) >> 32);
}

void* FastAllocPool::Alloc()
{
    AllocBlock* block = m_freeList;
    if (!block) return nullptr;
    m_freeList = block->m_next ? BlockAt(block->m_next - 1) : nullptr;
    block->m_buf = kTakenMark;
    UnpoisonMemory(block, m_blockSize);
    return block;
}

void FastAllocPool::Free(void* p)
{
    if (!p) return;
    auto* block = static_cast<AllocBlock*>(p);
    block->m_buf = kFreeMark;
    block->m_next = m_freeList ? NumberOf(m_freeList) + 1 : 0;
    m_freeList = block;
    PoisonMemory(block, m_blockSize);
}

bool FastAllocPool::BlockIsInPool(const void* p) const
{
    const auto* b = static_cast<const uint8_t*>(p);
    return b >= reinterpret_cast<const uint8_t*>(m_allocPool) && b <= m_end;
}

int32_t FastAllocPool::CountFreeBlocks() const
{
    int32_t count = 0;
    for (const AllocBlock* block = m_freeList; block;) {
        // The address is checked before the block is read. Multiplying the number back exposes a
        // pointer between blocks, since NumberOf rounds such an offset to a whole block.
        if (!BlockIsInPool(block) ||
            uint64_t(NumberOf(block)) * m_blockSize !=
                uint64_t(reinterpret_cast<const uint8_t*>(block) - reinterpret_cast<const uint8_t*>(m_allocPool))) {
            return -1;
        }
        // The count limit also ends the walk when the list loops back on itself.
        if (block->m_buf != kFreeMark || ++count > int32_t(m_poolBlocks)) return -1;
        if (block->m_next > m_poolBlocks) return -1;
        block = block->m_next ? BlockAt(block->m_next - 1) : nullptr;
    }
    return count;
}

ProtectedAllocPool::ProtectedAllocPool(const char* name, void* buffer, uint32_t blockSize, uint32_t blockCount)
    : FastAllocPool(name, buffer, blockSize, blockCount)
{
    OSInitMutex(&m_poolMutex);
}

void* ProtectedAllocPool::AllocProtected()
{
    return OSWithMutex(&m_poolMutex, [this] {
        void* p = Alloc();
        // A failed pop leaves the counts alone, so blocks in use plus free blocks still add up to
        // the pool size in IsSound.
        if (p && ++m_nInUse > m_nInUsePeak) m_nInUsePeak = m_nInUse;
        return p;
    });
}

void ProtectedAllocPool::FreeProtected(void* p)
{
    OSWithMutex(&m_poolMutex, [this, p] {
        Free(p);
        --m_nInUse;
    });
}

bool ProtectedAllocPool::IsSound()
{
    // The walk and the comparison share one hold of the mutex; a pop between them would make the
    // sum come out wrong.
    OSLockMutex(&m_poolMutex);
    const int32_t free = CountFreeBlocks();
    const bool sound = free >= 0 && uint32_t(free) + m_nInUse == m_poolBlocks;
    OSUnlockMutex(&m_poolMutex);
    return sound;
}

template <class Pool>
void AllocPoolManager<Pool>::InitAllocPools(const uint32_t* poolBlockCounts)
{
    if (m_heapPoolBuffer) return;
    size_t total = 0;
    for (int i = 0; i < kPoolCount; ++i) total += size_t(poolBlockCounts[i]) * 8 * (i + 1);
    auto* buffer = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(total, 64, 0, 0));
    if (!buffer) return;
    m_heapPoolBuffer = buffer;
    OvHeap::NoteKeptForLife(MainHeap(), kPoolBufferNote, total);
    // Largest alignment first, so each pool starts on the largest power of two
    // (up to 64) that divides its block size.
    bool placed[kPoolCount] = {};
    // The resulting block sizes are 128, 64, 96, 32, 112, 80, 48, 16, then 120 down to 8 in steps
    // of 16. Each pool's length is a multiple of its alignment, so the next one starts aligned
    // without padding.
    int position = 0;
    uint8_t* at = buffer;
    for (uint32_t alignment : {64u, 32u, 16u, 8u}) {
        for (int i = kPoolCount - 1; i >= 0; --i) {
            const uint32_t blockSize = 8 * uint32_t(i + 1);
            if (placed[i] || blockSize < alignment || blockSize % alignment) continue;
            at = InitPoolByIndex(i, poolBlockCounts, at);
            placed[i] = true;
            m_poolSearchIndices[position++] = uint8_t(i);
        }
    }
    m_heapPoolBufferEnd = at;
    // The position only moves forward because pages and pools both rise in address. A pool with no
    // blocks ends one byte before it starts and is passed over.
    int pagePosition = 0;
    for (uint32_t page = 0; page < kMaxPages; ++page) {
        const uint8_t* first = buffer + (size_t(page) << kPageShift);
        if (first >= at) break;
        while (first > m_pools[m_poolSearchIndices[pagePosition]].GetLastByte()) ++pagePosition;
        m_pagePositions[page] = uint8_t(pagePosition);
    }
}

template <class Pool>
uint8_t* AllocPoolManager<Pool>::InitPoolByIndex(int index, const uint32_t* poolBlockCounts, uint8_t* address)
{
    const uint32_t blockSize = 8 * uint32_t(index + 1);
    m_pools[index].Init(address, blockSize, poolBlockCounts[index]);
    m_pools[index].ResetCounts();
    return address + size_t(blockSize) * poolBlockCounts[index];
}

template <class Pool>
void* AllocPoolManager<Pool>::AttemptPoolAlloc(size_t size, uint32_t align)
{
    if (size == 0 || size > kLargestBlock) return nullptr;
    // A request of 20 bytes starts at index 2, the 24-byte pool. With alignment 16 that pool is
    // skipped and the 32-byte pool serves it; an empty pool likewise passes the request on to the
    // next larger one.
    for (size_t i = (size - 1) / 8; i < kPoolCount; ++i) {
        Pool& pool = m_pools[i];
        if (align > pool.GetAlignment()) continue;
        if (void* p = pool.AllocProtected()) {
            // Only the requested bytes stay accessible, so under AddressSanitizer a write into the
            // block's unused tail is reported.
            PoisonMemory(p, pool.GetBlockSize());
            UnpoisonMemory(p, size);
            return p;
        }
    }
    return nullptr;
}

template <class Pool>
Pool* AllocPoolManager<Pool>::FindPoolForBlock(const void* address)
{
    if (!IsInPoolBuffer(address)) return nullptr;
    const size_t page = size_t(static_cast<const uint8_t*>(address) - m_heapPoolBuffer) >> kPageShift;
    if (page < kMaxPages) {
        // A page holds the end of one pool and the start of the next ones.
        for (int position = m_pagePositions[page]; position < kPoolCount; ++position) {
            Pool& pool = m_pools[m_poolSearchIndices[position]];
            if (address <= pool.GetLastByte()) return &pool;
        }
        return nullptr;
    }
    // Addresses past the page table, 1,024 pages or 4 MB into the buffer, are found by halving the
    // pools in address order.
    int low = 0;
    int high = kPoolCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        Pool& pool = m_pools[m_poolSearchIndices[middle]];
        if (address > pool.GetLastByte()) {
            low = middle + 1;
        } else if (address < pool.GetFirstBlock()) {
            high = middle - 1;
        } else {
            return &pool;
        }
    }
    return nullptr;
}

// The buffer is not returned to the heap. With the pointer null, the next InitAllocPools builds
// the pools again.
template <class Pool>
void AllocPoolManager<Pool>::ResetForTest()
{
    if (m_heapPoolBuffer) OvHeap::NoteKeptForLife(MainHeap(), kPoolBufferNote, 0);
    m_heapPoolBuffer = m_heapPoolBufferEnd = nullptr;
}

template class AllocPoolManager<ProtectedAllocPool>;
