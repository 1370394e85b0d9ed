/*
 * Holds person models in a vector of GUID and model pairs, searched from the front.
 * ForceFillVokCache walks the neighbourhood, builds the models that are missing and hands each to
 * TransferModelToCache, which updates the GUID's entry or appends one. The GUID look-ups and
 * CacheVok take no lock themselves; TransferModelToCache holds it around both.
 */
#include "target/game/animation/VokCache.h"

#include "common/base/core/EAutoMutex.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <new>

namespace {

// Family numbers outside this range are not households of the neighbourhood.
constexpr int32_t kFirstFamilyNumber = 1;
constexpr int32_t kLastFamilyNumber = 7;

}  // namespace

// The pointer leads into the vector, so it holds only until an entry is added or erased.
CachedVokData* VokCache::GetCachedVokFromGUID(uint32_t guid)
{
    for (CachedVokData& entry : m_VoksCache)
        if (entry.m_GUID == guid) return &entry;
    return nullptr;
}

VokModelMorvo* VokCache::GetModelFromCacheByGUID(uint32_t guid)
{
    const CachedVokData* const entry = GetCachedVokFromGUID(guid);
    return entry ? entry->m_pCachedModel : nullptr;
}

VokModelMorvo* VokCache::GetModelFromCacheByIndex(int32_t i)
{
    EAutoMutex lock(m_vokCacheMutex);
    return i >= 0 && size_t(i) < m_VoksCache.size() ? m_VoksCache[size_t(i)].m_pCachedModel : nullptr;
}

int32_t VokCache::GetNumCachedVoks()
{
    EAutoMutex lock(m_vokCacheMutex);
    return int32_t(m_VoksCache.size());
}

// Appends without looking for the GUID: a second entry for it stays hidden behind the first.
void VokCache::CacheVok(uint32_t guid, VokModelMorvo* model) { m_VoksCache.push_back(CachedVokData{guid, model}); }

void VokCache::TransferModelToCache(uint32_t guid, VokModelMorvo* model)
{
    EAutoMutex lock(m_vokCacheMutex);
    if (CachedVokData* const entry = GetCachedVokFromGUID(guid)) entry->m_pCachedModel = model;
    else CacheVok(guid, model);
}

void VokCache::ClearOneVokFromCache(uint32_t guid)
{
    EAutoMutex lock(m_vokCacheMutex);
    for (auto it = m_VoksCache.begin(); it != m_VoksCache.end(); ++it) {
        if (it->m_GUID != guid) continue;
        delete it->m_pCachedModel;
        m_VoksCache.erase(it);
        // The erase has invalidated the iterator, so the loop must end here. Only the first match
        // goes.
        return;
    }
}

void VokCache::ClearVokCache()
{
    EAutoMutex lock(m_vokCacheMutex);
    for (CachedVokData& entry : m_VoksCache) delete entry.m_pCachedModel;
    m_VoksCache.clear();
}

void VokCache::ForceFillVokCache()
{
    Neighborhood* const hood = GetNeighborhood();
    if (!hood) return;
    // Neighbour IDs count from 1, so the last slot's ID equals the count.
    for (int32_t id = 1; id <= hood->CountNeighborSlots(); ++id) {
        const Neighbor* const neighbor = hood->FindNeighborByID(id);
        if (!neighbor || !neighbor->IsCharacter()) continue;
        const Family* const family = neighbor->GetFamily();
        // A neighbour without a family gets 0, which falls below the range and is skipped.
        const int32_t number = family ? family->GetNumber() : 0;
        if (number < kFirstFamilyNumber || number > kLastFamilyNumber) continue;
        const uint32_t guid = uint32_t(neighbor->GetGUID());
        // An entry whose model is null counts as missing too, and the transfer below then fills
        // it.
        if (GetModelFromCacheByGUID(guid)) continue;
        auto* const model = new (std::nothrow) VokModelMorvo;
        if (!model) continue;
        ObjSelector* const sel = hood->GetNeighborSelector(id);
        model->Init(sel ? sel->GetVokDescription() : nullptr, false);
        // From here the cache owns the model. The build above ran without the lock.
        TransferModelToCache(guid, model);
    }
}
