/*
 * Hands out a namespace's loaded data through one template routine, GetCacheItem, which the three
 * getters call with their own cache, interface id and capacity. A hit raises the entry's use
 * count, a miss with room left creates and loads a new object, and a miss in a full cache reloads
 * an existing one. String sets alone also pass through m_missingStringSets, which stops a repeated
 * load of an id that has failed. The tree set is separate from this: it is counted through its
 * resource manager.
 */
#include "target/game/simulator/objectdata/NamespaceSelector.h"

#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/objectdata/SoundInfo.h"
#include "target/game/simulator/objectdata/StringSet.h"

namespace {

// A null set, or one without a manager, is passed over; GiveBackSelectorTreeSet makes the same
// test, so the two stay paired.
void TakeSelectorTreeSet(EROrvelTreeSet* r)
{
    if (r && r->GetManager()) r->GetManager()->AddRef(r);
}

void GiveBackSelectorTreeSet(EROrvelTreeSet* r)
{
    if (r && r->GetManager()) r->GetManager()->DelRef(r, ENABLE_CACHING);
}

}  // namespace

// The members start from their in-class defaults, so the assignment finds a null tree set and has
// nothing to give back.
NamespaceSelector::NamespaceSelector(const NamespaceSelector& other)
{
    *this = other;
}

NamespaceSelector& NamespaceSelector::operator=(const NamespaceSelector& other)
{
    if (this == &other) return *this;
    m_id = other.m_id;
    m_stringCache = other.m_stringCache;
    m_constantsCache = other.m_constantsCache;
    m_soundCache = other.m_soundCache;
    m_missingStringSets = other.m_missingStringSets;
    // The setter gives this copy a reference of its own; copying the bare pointer would let two
    // destructors give back one reference.
    SetTreeSetResource(other.m_treeSetResource);
    return *this;
}

template <class T>
T* NamespaceSelector::GetCacheItem(int16_t id, DataCacheList& cache, uint32_t iid, int32_t capacity,
                                   bool bCountMissing)
{
    // Ids are compared as unsigned 16-bit values, so -1 is looked up, and recorded as missing,
    // under 65535.
    const uint16_t resID = uint16_t(id);
    for (int32_t i = 0; i < cache.GetSize(); ++i) {
        if (cache[i].resID != resID) continue;
        ++cache[i].timesUsed;
        return static_cast<T*>(static_cast<IObjectDataResource*>(cache[i].data));
    }
    if (bCountMissing && m_missingStringSets.Find(resID)) return nullptr;
    const ObjectDataID dataID(m_id, resID);

    if (cache.GetSize() != capacity) {
        ConsoleAutoRefCount<T> object;
        GetSmartDataFactory()->CreateObject(iid, dataID, object.AsPPVoidParam());
        // The size before Add shows whether the entry really went in; if not, the load counts as
        // failed. On success the entry's reference keeps the object alive after the local one
        // ends.
        const int32_t size = cache.GetSize();
        if (object && object->LoadFromDataID(dataID)) {
            DataCache entry;
            entry.resID = resID;
            entry.data = static_cast<T*>(object);
            entry.timesUsed = 1;
            cache.Add(entry);
            if (cache.GetSize() == size + 1) return object;
        }
        if (bCountMissing) CountMissing(id);
        return nullptr;
    }

    // Full: the least-used entry (the first of equals) is loaded anew in place.
    int32_t victim = 0;
    // Uses of 4, 2, 2 pick index 1. With a capacity of 1, as for sounds, the loop does not run and
    // entry 0 is reloaded.
    for (int32_t i = 1; i < cache.GetSize(); ++i) {
        if (cache[i].timesUsed < cache[victim].timesUsed) victim = i;
    }
    DataCache& entry = cache[victim];
    if (entry.data && entry.data->LoadFromDataID(dataID)) {
        entry.resID = resID;
        entry.timesUsed = 1;
        return static_cast<T*>(static_cast<IObjectDataResource*>(entry.data));
    }
    entry.resID = 0;
    // A loaded entry starts at 1, so a count of 0 puts this one first in line for replacement.
    entry.timesUsed = 0;
    if (bCountMissing) CountMissing(id);
    return nullptr;
}

StringSet* NamespaceSelector::GetStringSet(int16_t id)
{
    return GetCacheItem<StringSet>(id, m_stringCache, IID_StringSet, kStringCapacity, true);
}

ObjectDataBehaviorConstants* NamespaceSelector::GetBehaviorConstants(int16_t id)
{
    // No record of failures is kept here, so a missing id is loaded again at each request.
    return GetCacheItem<ObjectDataBehaviorConstants>(id, m_constantsCache, IID_BehaviorConstants, kConstantsCapacity,
                                                     false);
}

SoundInfo* NamespaceSelector::GetSoundInfo(int16_t id)
{
    return GetCacheItem<SoundInfo>(id, m_soundCache, IID_SoundInfo, kSoundCapacity, false);
}

void NamespaceSelector::FlushAllCaches()
{
    m_constantsCache.RemoveAll();
    m_stringCache.RemoveAll();
    m_missingStringSets.RemoveAll();
    m_soundCache.RemoveAll();
    SetTreeSetResource(nullptr);
}

void NamespaceSelector::SetTreeSetResource(EROrvelTreeSet* r)
{
    if (r == m_treeSetResource) return;
    TakeSelectorTreeSet(r);
    GiveBackSelectorTreeSet(m_treeSetResource);
    m_treeSetResource = r;
}

uint32_t NamespaceSelector::GetMissingCount(int16_t id) const
{
    uint32_t count = 0;
    m_missingStringSets.Find(uint16_t(id), &count);
    return count;
}

void NamespaceSelector::CountMissing(int16_t id)
{
    // Stays 0 when Find has no entry for the id, so a first failure stores 1.
    uint32_t count = 0;
    m_missingStringSets.Find(uint16_t(id), &count);
    m_missingStringSets.SetValue(uint16_t(id), count + 1);
}
