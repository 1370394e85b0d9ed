// EResourceMap: a resource manager's loaded resources by id, referenced and
// cached alike, in an array sorted by id (unsigned) so that lookups bisect.
// The array lives in MainHeap and grows by half when full; a map that cannot
// grow makes room by evicting from its manager's cache. The owning manager
// calls it under its lock.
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
    // Frees the array and zeroes every count; the resources are not touched.
    void RemoveAll();

    int32_t GetNumEntries() const { return m_numEntries; }
    int32_t GetCapacity() const { return m_maxNumEntries; }
    int32_t GetMaxLoaded() const { return m_maxLoaded; }
    int32_t GetMaxUsed() const { return m_maxUsed; }
    const Entry& At(int32_t i) const { return m_entries[i]; }

private:
    // The first position whose id is not below id (m_numEntries when none).
    int32_t LowerBound(uint32_t id) const;
    bool Grow();

    Entry* m_entries = nullptr;
    int32_t m_numEntries = 0;
    int32_t m_maxNumEntries = 0;
    int32_t m_maxLoaded = 0;
    int32_t m_maxUsed = 0;
};
