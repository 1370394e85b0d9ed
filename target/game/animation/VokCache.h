// VokCache: the built person models the neighbourhood keeps by the person
// type's GUID, so a person's drawable need not build its appearance again
// on every lot. The cache owns its models and deletes them when an entry is
// cleared; entries keep insertion order and a look-up takes the first match.
// Application thread only; the mutex keeps the locking operations apart.
#pragma once

#include "common/base/core/EMutex.h"

#include <cstdint>
#include <vector>

class VokModelMorvo;

struct CachedVokData {
    uint32_t m_GUID = 0;
    VokModelMorvo* m_pCachedModel = nullptr;
};

class VokCache {
public:
    VokCache() = default;
    ~VokCache() { ClearVokCache(); }
    VokCache(const VokCache&) = delete;
    VokCache& operator=(const VokCache&) = delete;

    // Null when the GUID has no entry.
    CachedVokData* GetCachedVokFromGUID(uint32_t guid);
    VokModelMorvo* GetModelFromCacheByGUID(uint32_t guid);
    // Null for an index past the entries.
    VokModelMorvo* GetModelFromCacheByIndex(int32_t i);
    int32_t GetNumCachedVoks();
    void CacheVok(uint32_t guid, VokModelMorvo* model);
    // The GUID's entry takes the model; the model it held is not deleted,
    // so a caller replacing a model clears the old entry first.
    void TransferModelToCache(uint32_t guid, VokModelMorvo* model);
    void ClearOneVokFromCache(uint32_t guid);
    void ClearVokCache();
    // Builds, on this thread, a model for every family member of the
    // neighbourhood that has none.
    void ForceFillVokCache();

private:
    std::vector<CachedVokData> m_VoksCache;
    EMutex m_vokCacheMutex;
};
