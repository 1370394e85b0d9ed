#include "common/engine/resource/ResourceMap.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceManager.h"

#include <cstring>

EResource* EResourceMap::Find(uint32_t id) const
{
    const int32_t i = LowerBound(id);
    return i < m_numEntries && m_entries[i].id == id ? m_entries[i].resource : nullptr;
}

int32_t EResourceMap::LowerBound(uint32_t id) const
{
    int32_t low = 0;
    int32_t high = m_numEntries;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (m_entries[middle].id < id) low = middle + 1;
        else high = middle;
    }
    return low;
}

EResourceMap::InsertResult EResourceMap::Insert(EResourceManager* manager, uint32_t id, EResource* resource)
{
    if (m_numEntries == m_maxNumEntries && !Grow()) {
        if (!manager || manager->GetUnreferencedResourceCount() == 0) return InsertResult::kFull;
        manager->MakeSpace();
        // Every cached entry may have been unsafe to evict.
        if (m_numEntries == m_maxNumEntries) return InsertResult::kFull;
    }
    const bool append = m_numEntries == 0 || m_entries[m_numEntries - 1].id < id;
    const int32_t at = append ? m_numEntries : LowerBound(id);
    if (at < m_numEntries && m_entries[at].id == id) return InsertResult::kDuplicate;
    std::memmove(&m_entries[at + 1], &m_entries[at], sizeof(Entry) * size_t(m_numEntries - at));
    m_entries[at] = Entry{id, resource};
    ++m_numEntries;
    if (m_numEntries > m_maxLoaded) m_maxLoaded = m_numEntries;
    const int32_t used = m_numEntries - (manager ? manager->GetUnreferencedResourceCount() : 0);
    if (used > m_maxUsed) m_maxUsed = used;
    return InsertResult::kInserted;
}

bool EResourceMap::Grow()
{
    const int32_t grown = m_maxNumEntries + m_maxNumEntries / 2;
    return grown > m_maxNumEntries && SetCapacity(grown);
}

bool EResourceMap::Remove(uint32_t id)
{
    const int32_t at = LowerBound(id);
    if (at >= m_numEntries || m_entries[at].id != id) return false;
    m_entries[at].resource->m_pManager = nullptr;
    std::memmove(&m_entries[at], &m_entries[at + 1], sizeof(Entry) * size_t(m_numEntries - at - 1));
    --m_numEntries;
    m_entries[m_numEntries] = Entry{0, nullptr};
    return true;
}

bool EResourceMap::SetCapacity(int32_t n)
{
    if (n <= m_maxNumEntries) return true;
    auto* const entries = static_cast<Entry*>(ContainerMainAlloc(sizeof(Entry) * size_t(n)));
    if (!entries) return false;
    std::memset(entries, 0, sizeof(Entry) * size_t(n));
    if (m_entries) std::memcpy(entries, m_entries, sizeof(Entry) * size_t(m_numEntries));
    ContainerMainFree(m_entries);
    m_entries = entries;
    m_maxNumEntries = n;
    return true;
}

void EResourceMap::RemoveAll()
{
    ContainerMainFree(m_entries);
    m_entries = nullptr;
    m_numEntries = 0;
    m_maxNumEntries = 0;
    m_maxLoaded = 0;
    m_maxUsed = 0;
}
