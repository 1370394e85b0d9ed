/*
 * Keeps sorted entries in fixed-size blocks and finds one by two bisections, first over the
 * blocks' first ids, then inside the chosen block. Insertion makes room before it looks for a
 * position, splits a block that is full and shifts the tail up; removal closes the gap and merges
 * or rebalances a block that drops under half. The order array stays a permutation of the block
 * indices, used ones first, so taking or freeing a block moves indices and not entries. Insertion
 * needs a capacity to have been set first.
 */
#include "common/engine/resource/ResourceMap.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceManager.h"

#include <cstring>

namespace {

// Every block but a lone one holds at least half a block, so a map of n
// entries needs at most n / 16 + 1 blocks; one more lets a full block split.
int32_t BlocksFor(int32_t capacity) { return capacity / 16 + 2; }

// The two ranges overlap, hence memmove; the caller makes sure there is room for the extra
// elements behind the range.
template <typename T>
T* Shift(T* p, int32_t count, int32_t by)
{
    std::memmove(p + by, p, sizeof(T) * size_t(count));
    return p;
}

}  // namespace

// The bisections halve the range without a branch on the comparison:
// lookups by scattered ids would mispredict half of them.
int32_t EResourceMap::BlockFor(uint32_t id) const
{
    int32_t base = 0;
    for (int32_t n = m_usedBlocks; n > 1;) {
        const int32_t half = n / 2;
        base = m_firstIds[base + half] <= id ? base + half : base;
        // Subtracting half instead of halving n keeps the odd element in range. With first ids 10,
        // 50, 90 and id 60, base goes to 1, stays there because 90 is above 60, and block 1 is
        // returned.
        n -= half;
    }
    return base;
}

namespace {

// The first position in the block whose id is not below id.
template <typename Block>
int32_t LowerBound(const Block& b, uint32_t id)
{
    if (b.count == 0) return 0;
    int32_t base = 0;
    for (int32_t n = b.count; n > 1;) {
        const int32_t half = n / 2;
        base = b.entries[base + half].id < id ? base + half : base;
        n -= half;
    }
    // The loop never tests the entry it ends on, so this last comparison decides. In 10, 20, 30,
    // id 25 ends on 20 and gives 2; id 40 gives 3, which equals count, so callers check the bound
    // before they read the entry.
    return base + (b.entries[base].id < id ? 1 : 0);
}

}  // namespace

EResource* EResourceMap::Find(uint32_t id) const
{
    if (m_usedBlocks == 0) return nullptr;
    const Block& b = m_blocks[m_order[BlockFor(id)]];
    const int32_t i = LowerBound(b, id);
    return i < b.count && b.entries[i].id == id ? b.entries[i].resource : nullptr;
}

EResourceMap::Block& EResourceMap::TakeBlock(int32_t p)
{
    // Read the free index first: the shift below overwrites its slot. The caller must have checked
    // that a free block exists, and must set the first id at p itself.
    const int32_t free = m_order[m_usedBlocks];
    Shift(m_order + p, m_usedBlocks - p, 1);
    Shift(m_firstIds + p, m_usedBlocks - p, 1);
    m_order[p] = free;
    ++m_usedBlocks;
    Block& b = m_blocks[free];
    b.count = 0;
    return b;
}

void EResourceMap::FreeBlock(int32_t p)
{
    const int32_t freed = m_order[p];
    std::memmove(m_order + p, m_order + p + 1, sizeof(int32_t) * size_t(m_usedBlocks - p - 1));
    std::memmove(m_firstIds + p, m_firstIds + p + 1, sizeof(uint32_t) * size_t(m_usedBlocks - p - 1));
    --m_usedBlocks;
    // The freed index goes just behind the used ones, where TakeBlock looks next.
    m_order[m_usedBlocks] = freed;
}

bool EResourceMap::Split(int32_t p)
{
    if (m_usedBlocks == m_numBlocks) return false;
    // Taking the upper block shifts only directory positions above p, so m_order[p] still names
    // the full block. The blocks themselves stay put, and references to them remain valid.
    Block& upper = TakeBlock(p + 1);
    Block& lower = m_blocks[m_order[p]];
    constexpr int32_t kKept = kBlockEntries / 2;
    upper.count = lower.count - kKept;
    std::memcpy(upper.entries, lower.entries + kKept, sizeof(Entry) * size_t(upper.count));
    lower.count = kKept;
    m_firstIds[p + 1] = upper.entries[0].id;
    return true;
}

void EResourceMap::MergeWithNext(int32_t p)
{
    Block& lower = m_blocks[m_order[p]];
    Block& upper = m_blocks[m_order[p + 1]];
    const int32_t total = lower.count + upper.count;
    if (total <= kBlockEntries) {
        std::memcpy(lower.entries + lower.count, upper.entries, sizeof(Entry) * size_t(upper.count));
        lower.count = total;
        FreeBlock(p + 1);
        return;
    }
    // Too many for one block: share them so that both keep half a block.
    const int32_t lowerWants = total / 2;
    if (lower.count < lowerWants) {
        const int32_t moved = lowerWants - lower.count;
        std::memcpy(lower.entries + lower.count, upper.entries, sizeof(Entry) * size_t(moved));
        std::memmove(upper.entries, upper.entries + moved, sizeof(Entry) * size_t(upper.count - moved));
        upper.count -= moved;
        lower.count += moved;
    } else {
        const int32_t moved = lower.count - lowerWants;
        Shift(upper.entries, upper.count, moved);
        std::memcpy(upper.entries, lower.entries + lowerWants, sizeof(Entry) * size_t(moved));
        upper.count += moved;
        lower.count -= moved;
    }
    // Only the lower block's tail changes, so its own first id still holds; the upper block starts
    // with another entry now.
    m_firstIds[p + 1] = upper.entries[0].id;
}

EResourceMap::InsertResult EResourceMap::Insert(EResourceManager* manager, uint32_t id, EResource* resource)
{
    // Room is made before the position is looked up, because growing renumbers the blocks and
    // evicting removes entries; a position found earlier would be stale.
    if (m_numEntries == m_maxNumEntries && !Grow()) {
        if (!manager || manager->GetUnreferencedResourceCount() == 0) return InsertResult::kFull;
        manager->MakeSpace();
        // Every cached entry may have been unsafe to evict.
        if (m_numEntries == m_maxNumEntries) return InsertResult::kFull;
    }
    if (m_usedBlocks == 0) TakeBlock(0);
    int32_t p = BlockFor(id);
    Block* b = &m_blocks[m_order[p]];
    int32_t at = LowerBound(*b, id);
    if (at < b->count && b->entries[at].id == id) return InsertResult::kDuplicate;
    if (b->count == kBlockEntries) {
        if (!Split(p)) return InsertResult::kFull;
        // After the split b holds 16 entries. Position 20 becomes 4 in the upper block, while 16
        // stays as an append to the lower one, so the upper block's first id never changes here.
        if (at > b->count) {
            at -= b->count;
            b = &m_blocks[m_order[++p]];
        }
    }
    Shift(b->entries + at, b->count - at, 1);
    b->entries[at] = Entry{id, resource};
    ++b->count;
    if (at == 0) m_firstIds[p] = id;
    ++m_numEntries;
    if (m_numEntries > m_maxLoaded) m_maxLoaded = m_numEntries;
    const int32_t used = m_numEntries - (manager ? manager->GetUnreferencedResourceCount() : 0);
    if (used > m_maxUsed) m_maxUsed = used;
    return InsertResult::kInserted;
}

bool EResourceMap::Grow()
{
    // A capacity of 100 grows to 150, but 0 and 1 give no increase and count as a failure.
    const int32_t grown = m_maxNumEntries + m_maxNumEntries / 2;
    return grown > m_maxNumEntries && SetCapacity(grown);
}

bool EResourceMap::Remove(uint32_t id)
{
    if (m_usedBlocks == 0) return false;
    const int32_t p = BlockFor(id);
    Block& b = m_blocks[m_order[p]];
    const int32_t at = LowerBound(b, id);
    if (at >= b.count || b.entries[at].id != id) return false;
    // Done while the entry still exists, as the move below overwrites it. The resource itself is
    // not deleted, and it must not be null.
    b.entries[at].resource->m_pManager = nullptr;
    std::memmove(b.entries + at, b.entries + at + 1, sizeof(Entry) * size_t(b.count - at - 1));
    --b.count;
    --m_numEntries;
    // A block with neighbours merges or refills once it falls below 16, so only a lone block can
    // become empty.
    if (b.count == 0) {
        FreeBlock(p);
        return true;
    }
    // Must precede the merge, which keeps the lower block's first id as it finds it.
    if (at == 0) m_firstIds[p] = b.entries[0].id;
    // The last block has no successor, so it is paired with the one before it.
    if (b.count < kBlockEntries / 2 && m_usedBlocks > 1) MergeWithNext(p + 1 < m_usedBlocks ? p : p - 1);
    return true;
}

bool EResourceMap::SetCapacity(int32_t n)
{
    if (n <= m_maxNumEntries) return true;
    // For n = 100 this gives 8 blocks.
    const int32_t numBlocks = BlocksFor(n);
    const size_t blockBytes = sizeof(Block) * size_t(numBlocks);
    const size_t bytes = blockBytes + 2 * sizeof(int32_t) * size_t(numBlocks);
    auto* const storage = static_cast<unsigned char*>(ContainerMainAlloc(bytes));
    // Nothing has been changed yet, so a refused allocation leaves the map usable at its old
    // capacity.
    if (!storage) return false;
    std::memset(storage, 0, bytes);
    auto* const blocks = reinterpret_cast<Block*>(storage);
    auto* const order = reinterpret_cast<int32_t*>(storage + blockBytes);
    auto* const firstIds = reinterpret_cast<uint32_t*>(order + numBlocks);
    // The blocks move over in id order; the directory starts out in place.
    for (int32_t p = 0; p < m_usedBlocks; ++p) blocks[p] = m_blocks[m_order[p]];
    if (m_usedBlocks > 0) std::memcpy(firstIds, m_firstIds, sizeof(uint32_t) * size_t(m_usedBlocks));
    for (int32_t i = 0; i < numBlocks; ++i) order[i] = i;
    ContainerMainFree(m_blocks);
    m_blocks = blocks;
    m_order = order;
    m_firstIds = firstIds;
    m_numBlocks = numBlocks;
    m_maxNumEntries = n;
    return true;
}

// The capacity drops to 0 as well, so Insert reports kFull until SetCapacity is called again.
void EResourceMap::RemoveAll()
{
    ContainerMainFree(m_blocks);
    m_blocks = nullptr;
    m_order = nullptr;
    m_firstIds = nullptr;
    m_numBlocks = 0;
    m_usedBlocks = 0;
    m_numEntries = 0;
    m_maxNumEntries = 0;
    m_maxLoaded = 0;
    m_maxUsed = 0;
}

void EResourceMap::DetachAll()
{
    // This has to come first, since the entries lie in the storage that RemoveAll frees.
    ForEachEntry([](const Entry& e) { e.resource->m_pManager = nullptr; });
    RemoveAll();
}
