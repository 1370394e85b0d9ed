// FreeResourceManager: one resource manager's cache of unreferenced
// resources, oldest first. A resource whose last reference goes with caching
// enabled stays in its manager's map and is listed here until it is revived
// or evicted; eviction (oldest first, passing over what may not be deleted)
// frees memory when the cache or the map is full and when a heap runs out.
// Lock order: the owning manager's lock, then the list's own.
#pragma once

#include "common/base/core/EMutex.h"

#include <cstdint>

class EResource;
class EThreadMutex;
class OvHeap;

// Cached resources that an eviction had to pass over.
extern uint32_t gUnsafeToFreeResourceEncountered;

class FreeResourceManager {
public:
    static constexpr int32_t kMaxEntries = 800;
    // An eviction looks at no more entries than this at a time.
    static constexpr int32_t kEvictionWindow = 256;

    explicit FreeResourceManager(EThreadMutex* resMutex) : m_resMutex(resMutex) {}
    FreeResourceManager(const FreeResourceManager&) = delete;
    FreeResourceManager& operator=(const FreeResourceManager&) = delete;

    // Appends the resource (with its manager's lock held). A full list first
    // evicts up to 5; when still full, the resource leaves its manager's map
    // and is deleted at once instead.
    void AddItem(EResource* res);
    // Takes the resource out, keeping the order of the rest; false when absent.
    bool RemoveItem(EResource* res);
    // Evicts up to count resources, oldest first; bytes freed (each victim's
    // size plus 1), 0 when nothing was.
    uint32_t MakeSpace(int32_t count) { return MakeSpaceExceptInThisHeap(nullptr, count); }
    // The same, passing over resources whose memory lies in heap.
    uint32_t MakeSpaceExceptInThisHeap(const OvHeap* heap, int32_t count);
    int32_t GetUnreferencedResourceCount() const { return m_numEntries; }
    EResource* GetEntry(int32_t i) const { return i >= 0 && i < m_numEntries ? m_entries[i] : nullptr; }
    // Forgets every entry without deleting it (the owning manager's shut-down).
    void Clear();

private:
    bool TryAppend(EResource* res);

    EMutex m_mutex;
    EThreadMutex* m_resMutex;
    EResource* m_entries[kMaxEntries] = {};
    int32_t m_numEntries = 0;
    int32_t m_maxNumEntries = kMaxEntries;
};
