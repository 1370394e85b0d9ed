// NamespaceSelector: the small caches of one namespace's loaded data: up to
// 3 behaviour-constant sets, 2 string sets and 1 sound information, each
// entry counting its uses. A full cache reloads its least-used entry in
// place, so a pointer a getter hands out lasts until that cache's next
// lookup that misses. String sets that fail to load are remembered and not
// tried again until the caches are flushed. It also holds a reference to
// the namespace's tree set.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/RedBlackTree.h"
#include "target/game/simulator/objectdata/IObjectDataResource.h"

#include <cstdint>

class EROrvelTreeSet;
class ObjectDataBehaviorConstants;
class SoundInfo;
class StringSet;

class NamespaceSelector {
public:
    struct DataCache {
        uint16_t resID = 0;
        ConsoleAutoRefCount<IObjectDataResource> data;
        int32_t timesUsed = 0;
    };
    using DataCacheList = TArray<DataCache>;

    static constexpr int32_t kConstantsCapacity = 3;
    static constexpr int32_t kSoundCapacity = 1;
    static constexpr int32_t kStringCapacity = 2;

    NamespaceSelector() = default;
    explicit NamespaceSelector(uint32_t id) : m_id(id) {}
    NamespaceSelector(const NamespaceSelector& other);
    NamespaceSelector& operator=(const NamespaceSelector& other);
    ~NamespaceSelector() { FlushAllCaches(); }

    // The loaded data of that id in the namespace, or null; not owned.
    StringSet* GetStringSet(int16_t id);
    ObjectDataBehaviorConstants* GetBehaviorConstants(int16_t id);
    SoundInfo* GetSoundInfo(int16_t id);

    // Empties the caches and the missing string sets and drops the tree set.
    void FlushAllCaches();

    EROrvelTreeSet* GetTreeSetResource() const { return m_treeSetResource; }
    // Takes a reference to r (when not null), giving back the one held on a
    // different set.
    void SetTreeSetResource(EROrvelTreeSet* r);

    uint32_t GetID() const { return m_id; }
    const DataCacheList& GetStringCache() const { return m_stringCache; }
    const DataCacheList& GetConstantsCache() const { return m_constantsCache; }
    const DataCacheList& GetSoundCache() const { return m_soundCache; }
    // How many times loading string set id failed since the last flush.
    uint32_t GetMissingCount(int16_t id) const;

private:
    // The one cache routine of the three getters; T is the interface iid
    // names. bCountMissing: the string sets' record of failed loads.
    template <class T>
    T* GetCacheItem(int16_t id, DataCacheList& cache, uint32_t iid, int32_t capacity, bool bCountMissing);
    void CountMissing(int16_t id);

    uint32_t m_id = 0;
    DataCacheList m_stringCache;
    DataCacheList m_constantsCache;
    DataCacheList m_soundCache;
    TRedBlackTree<uint32_t, uint32_t> m_missingStringSets;
    EROrvelTreeSet* m_treeSetResource = nullptr;
};
