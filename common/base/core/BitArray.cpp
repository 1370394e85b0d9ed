/*
 * Manages the storage of a bit array kept in 32-bit words. SetSize does the main work: it picks a
 * capacity in whole words, then reuses, replaces or releases the block. Blocks come and go through
 * AllocateMemory and FreeMemory, which use the main container heap.
 */
#include "common/base/core/BitArray.h"

#include "common/base/core/ContainerAlloc.h"

#include <cstring>
#include <limits>

EBitArray::~EBitArray()
{
    EBitArray::FreeMemory(m_p);
    m_p = nullptr;
    m_size = m_allocSize = m_growBy = 0;
}

void* EBitArray::AllocateMemory(unsigned long bytes)
{
    return ContainerMainAlloc(bytes);
}

void EBitArray::FreeMemory(void* block)
{
    ContainerMainFree(block);
}

void EBitArray::SetGrowBy(int32_t bits)
{
    // Rounds up to whole words: 1 gives 32, 33 gives 64.
    m_growBy = static_cast<int32_t>((int64_t(bits) + 31) & ~int64_t(31));
}

void EBitArray::Deallocate()
{
    // Unlike the destructor, this keeps m_growBy.
    FreeMemory(m_p);
    m_p = nullptr;
    m_size = m_allocSize = 0;
}

void EBitArray::ClearBits(int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i) m_p[i / 32] &= ~(1u << (i % 32));
}

void EBitArray::SetSize(int32_t size, int32_t allocSize)
{
    if (size < 0 || allocSize < 0) return;
    const int64_t want = allocSize > size ? allocSize : size;
    const int64_t cap = (want + 31) & ~int64_t(31);
    // The rounding is done in 64 bits because a size near the int32 limit rounds up to 2^31.
    if (cap > std::numeric_limits<int32_t>::max()) return;
    if (cap == 0) return Deallocate();
    if (cap == m_allocSize) {
        // Clears the dropped bits so that growing again within this block finds zeros.
        if (size < m_size) ClearBits(size, m_size);
        m_size = size;
        return;
    }
    const size_t bytes = size_t(cap / 8);
    auto* p = static_cast<uint32_t*>(AllocateMemory(bytes));
    // A refused allocation leaves the old block, size and capacity in place.
    if (!p) return;
    std::memset(p, 0, bytes);
    const int32_t old = m_size;
    if (m_p) {
        const size_t oldBytes = size_t(GetElementCount()) * 4;
        std::memcpy(p, m_p, oldBytes < bytes ? oldBytes : bytes);
        // Back through the operations that allocated it: the console freed
        // through the main heap whatever the block had come from.
        FreeMemory(m_p);
    }
    m_p = p;
    m_allocSize = static_cast<int32_t>(cap);
    m_size = size;
    // Bits cut off by a shrink into a smaller block must not come back.
    if (size < old) ClearBits(size, old < m_allocSize ? old : m_allocSize);
}
