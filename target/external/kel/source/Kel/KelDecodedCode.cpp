/*
 * Stores decoded instructions for lookup by their image offset. A hash table with linear probing
 * maps offsets to ops, while the ops and their push items are carved from a chain of larger
 * blocks, so they keep their address when the table grows. Dropping empties the table at once but
 * sets the blocks aside while a run still holds the code.
 */
#include "target/external/kel/source/Kel/KelDecodedCode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

constinit KelDecodedOp gKelNoInstruction;

KelDecodedCode::~KelDecodedCode()
{
    FreeBlocks(m_pBlocks);
    FreeBlocks(m_pDropped);
    delete[] m_aEntries;
}

void KelDecodedCode::FreeBlocks(Block* block)
{
    while (block != nullptr) {
        Block* const next = block->pNext;
        delete[] reinterpret_cast<unsigned char*>(block);
        block = next;
    }
}

void* KelDecodedCode::Carve(size_t bytes)
{
    // Rounds up to the strictest alignment; where that is 16, 20 bytes take 32.
    bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (m_pBlocks == nullptr || m_pBlocks->nSize - m_pBlocks->nUsed < bytes) {
        // A request larger than kBlockBytes gets a block of its own size.
        const size_t size = std::max(kBlockBytes, bytes);
        // The header's size keeps the data as aligned as the block itself.
        constexpr size_t kHeader = (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        auto* const raw = new unsigned char[kHeader + size]();
        auto* const block = reinterpret_cast<Block*>(raw);
        block->pNext = m_pBlocks;
        block->nUsed = kHeader;
        block->nSize = kHeader + size;
        m_pBlocks = block;
    }
    unsigned char* const at = reinterpret_cast<unsigned char*>(m_pBlocks) + m_pBlocks->nUsed;
    m_pBlocks->nUsed += bytes;
    return at;
}

void KelDecodedCode::Grow()
{
    const uint32_t capacity = m_nCapacity == 0 ? 64 : m_nCapacity * 2;
    Entry* const old = m_aEntries;
    const uint32_t oldCapacity = m_nCapacity;
    m_aEntries = new Entry[capacity]();
    m_nCapacity = capacity;
    // The hash keeps its top bits: a capacity of 64 has 6 trailing zeros, so a shift of 26 yields
    // slots 0 to 63.
    m_nShift = 32 - uint32_t(std::countr_zero(capacity));
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].pOp == nullptr) continue;
        // Slots depend on the capacity, so entries are probed in anew.
        uint32_t at = Hash(old[i].nOffset);
        while (m_aEntries[at].pOp != nullptr) at = (at + 1) & (m_nCapacity - 1);
        m_aEntries[at] = old[i];
    }
    delete[] old;
}

// Does not look for an existing op, so callers should try Find first. With 64 slots, the 33rd op
// makes the table grow.
KelDecodedOp* KelDecodedCode::Add(uint32_t offset)
{
    // At most half full, so a probe soon meets an empty entry.
    if ((m_nCount + 1) * 2 > m_nCapacity) Grow();
    auto* const op = new (Carve(sizeof(KelDecodedOp))) KelDecodedOp();
    uint32_t at = Hash(offset);
    while (m_aEntries[at].pOp != nullptr) at = (at + 1) & (m_nCapacity - 1);
    m_aEntries[at] = Entry{offset, op};
    ++m_nCount;
    return op;
}

KelPushItem* KelDecodedCode::AddItems(int32_t count)
{
    auto* const items = static_cast<KelPushItem*>(Carve(sizeof(KelPushItem) * size_t(std::max(count, 1))));
    for (int32_t i = 0; i < count; ++i) new (items + i) KelPushItem(KelPushItem::Of(nullptr));
    return items;
}

void KelDecodedCode::Drop()
{
    // Past this test at least one op was carved, so m_pBlocks is not null for the list walk below.
    if (m_nCount == 0) return;
    for (uint32_t i = 0; i < m_nCapacity; ++i) {
        // The ops are marked while their memory still exists; the blocks may be freed below.
        if (m_aEntries[i].pOp != nullptr) m_aEntries[i].pOp->pOpcode = nullptr;
        m_aEntries[i] = Entry{};
    }
    m_nCount = 0;
    if (m_nHolds == 0) {
        FreeBlocks(m_pBlocks);
    } else {
        // Kept for the runs that may still read them, in one list.
        Block* last = m_pBlocks;
        while (last->pNext != nullptr) last = last->pNext;
        last->pNext = m_pDropped;
        m_pDropped = m_pBlocks;
    }
    m_pBlocks = nullptr;
}

void KelDecodedCode::FreeDropped()
{
    FreeBlocks(m_pDropped);
    m_pDropped = nullptr;
}
