// EResourceMap: a resource manager's loaded resources by id, referenced and
// cached alike, in id order (unsigned) so that lookups bisect. The entries
// lie in sorted blocks of at most 32, the blocks in id order through a
// directory of their first ids, so an insertion moves at most one block's
// entries (and, when the block splits, the directory) whatever the map's
// size. Blocks merge as removals empty them, so the blocks one allocation
// holds always hold the map's capacity. That allocation lives in MainHeap and
// grows by half when the map is full; a map that cannot grow makes room by
// evicting from its manager's cache. The owning manager calls it under its
// lock.
#pragma once

#include <cstdint>

class EResource;
class EResourceManager;

class EResourceMap {
public:
    struct Entry {
        uint32_t id;
        EResource* resource;
    };

    enum class InsertResult { kInserted, kDuplicate, kFull };

    EResourceMap() = default;
    ~EResourceMap() { RemoveAll(); }
    EResourceMap(const EResourceMap&) = delete;
    EResourceMap& operator=(const EResourceMap&) = delete;

    EResource* Find(uint32_t id) const;
    // Inserts in id order. A full map grows by half when that is larger, else
    // evicts up to 3 of the manager's cached resources.
    InsertResult Insert(EResourceManager* manager, uint32_t id, EResource* resource);
    // Removes the id and clears its resource's manager; false when absent.
    bool Remove(uint32_t id);
    // Grows the capacity to n (never shrinks); false when memory is refused.
    bool SetCapacity(int32_t n);
    // Frees the storage and zeroes every count; the resources are not touched.
    void RemoveAll();
    // Clears every resource's manager, then empties the map as RemoveAll does.
    void DetachAll();

    int32_t GetNumEntries() const { return m_numEntries; }
    int32_t GetCapacity() const { return m_maxNumEntries; }
    int32_t GetMaxLoaded() const { return m_maxLoaded; }
    int32_t GetMaxUsed() const { return m_maxUsed; }
    // The entries in id order, for checks.
    template <typename F>
    void ForEachEntry(F visit) const
    {
        for (int32_t p = 0; p < m_usedBlocks; ++p) {
            const Block& b = m_blocks[m_order[p]];
            for (int32_t i = 0; i < b.count; ++i) visit(b.entries[i]);
        }
    }

private:
    static constexpr int32_t kBlockEntries = 32;
    struct Block {
        int32_t count;
        Entry entries[kBlockEntries];
    };

    // The directory position of the block that holds or would take id: the
    // last whose first id is not above it (0 when none is).
    int32_t BlockFor(uint32_t id) const;
    // Takes a free block into the directory at position p.
    Block& TakeBlock(int32_t p);
    void FreeBlock(int32_t p);
    // Splits the full block at p in halves; false when no block is free.
    bool Split(int32_t p);
    // Merges the block at p + 1 into the one at p when both fit in one.
    void MergeWithNext(int32_t p);
    bool Grow();

    Block* m_blocks = nullptr;      // m_numBlocks blocks, then the two directory arrays
    int32_t* m_order = nullptr;     // blocks in id order, then the free ones
    uint32_t* m_firstIds = nullptr; // first id of each block, by directory position
    int32_t m_numBlocks = 0;
    int32_t m_usedBlocks = 0;
    int32_t m_numEntries = 0;
    int32_t m_maxNumEntries = 0;
    int32_t m_maxLoaded = 0;
    int32_t m_maxUsed = 0;
};
