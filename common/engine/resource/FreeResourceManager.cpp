/*
 * Holds a bounded list in which additions go to the end and evictions take a batch from the front.
 * A full list makes AddItem evict and try once more before it gives the resource up. Evicted
 * entries leave their manager's map and the list under both locks, then are deleted from a local
 * copy.
 */
#include "common/engine/resource/FreeResourceManager.h"

#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EThreadMutex.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceHeaps.h"
#include "common/engine/resource/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

uint32_t gUnsafeToFreeResourceEncountered = 0;

namespace {

constexpr int32_t kAddItemEviction = 5;

}  // namespace

void FreeResourceManager::AddItem(EResource* res)
{
    if (!res || TryAppend(res)) return;
    MakeSpace(kAddItemEviction);
    if (TryAppend(res)) return;
    EResourceManager* const manager = res->m_pManager;
    if (manager) {
        EAutoMutex lock(*m_resMutex);
        manager->m_resourceMap.Remove(res->m_resId);
    }
    res->SafeDelete();
}

bool FreeResourceManager::TryAppend(EResource* res)
{
    EAutoMutex lock(m_mutex);
    if (m_numEntries >= m_maxNumEntries) return false;
    m_entries[m_numEntries++] = res;
    return true;
}

bool FreeResourceManager::RemoveItem(EResource* res)
{
    EAutoMutex lock(m_mutex);
    EResource** const end = m_entries + m_numEntries;
    EResource** const at = std::find(m_entries, end, res);
    if (at == end) return false;
    std::memmove(at, at + 1, sizeof(EResource*) * size_t(end - at - 1));
    m_entries[--m_numEntries] = nullptr;
    return true;
}

uint32_t FreeResourceManager::MakeSpaceExceptInThisHeap(const OvHeap* heap, int32_t count)
{
    EResource* victims[kEvictionWindow];
    int32_t k = 0;
    {
        EAutoMutex managerLock(*m_resMutex);
        EAutoMutex listLock(m_mutex);
        // The outer max turns a negative count into 0, and the window bound keeps k within
        // victims.
        k = std::max(0, std::min({count, m_numEntries, kEvictionWindow}));
        for (int32_t i = 0; i < k;) {
            EResource* const r = m_entries[i];
            // An entry passed over trades places with the window's last one, which is then
            // examined at the same index. With A B C D E, count 5 and B refused, k falls to 4, A E
            // C D go and B stays in front. No entry beyond the window replaces it.
            if ((heap && ResourceLiesInHeap(r, heap)) || !r->IsSafeToDelete()) {
                std::swap(m_entries[i], m_entries[k - 1]);
                --k;
                ++gUnsafeToFreeResourceEncountered;
                continue;
            }
            if (r->m_pManager) r->m_pManager->m_resourceMap.Remove(r->m_resId);
            ++i;
        }
        std::copy(m_entries, m_entries + k, victims);
        std::memmove(m_entries, m_entries + k, sizeof(EResource*) * size_t(m_numEntries - k));
        std::fill(m_entries + m_numEntries - k, m_entries + m_numEntries, nullptr);
        m_numEntries -= k;
    }
    // Deleted outside both locks: a kind's destructor may call managers again.
    uint32_t freed = 0;
    for (int32_t i = 0; i < k; ++i) {
        // The size is read before the deletion; the added 1 lets even a victim of size 0 count as
        // progress.
        freed += victims[i]->GetResSize() + 1;
        victims[i]->SafeDelete();
    }
    return freed;
}

void FreeResourceManager::Clear()
{
    EAutoMutex lock(m_mutex);
    std::fill(m_entries, m_entries + m_numEntries, nullptr);
    m_numEntries = 0;
}
