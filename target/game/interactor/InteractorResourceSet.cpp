/*
 * Keeps, for each kind of resource, a map from id to loaded object and a list of the ids whose
 * references are owed back. Adding fills both, looking up fills only the map, and ClearSet settles
 * the list with the engine's managers before emptying both. The two can therefore differ, and only
 * the list decides what is released.
 */
#include "target/game/interactor/InteractorResourceSet.h"

#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/KindManagers.h"

#include <algorithm>

namespace {

// An id still loading is listed but not mapped, so adding it again takes and lists a second
// reference; ReleaseAll gives back one for each listing.
template <class Resource>
bool AddToSet(EResourceManager& manager, uint32_t id, vokstd::compact_map<uint32_t, Resource*>& map,
              std::vector<uint32_t>& requests)
{
    if (map.find(id) != map.end()) return false;
    Resource* const res = static_cast<Resource*>(manager.AddRefAsync(id));
    // A load still under way holds the reference too: ClearSet gives it back.
    requests.push_back(id);
    if (!res) return false;
    return map.insert({id, res}).second;
}

// What is found here joins the map but not the list, so ReleaseAll forgets the pointer without
// releasing it.
template <class Resource>
Resource* GetFromSet(EResourceManager& manager, uint32_t id, vokstd::compact_map<uint32_t, Resource*>& map)
{
    const auto at = map.find(id);
    if (at != map.end()) return at->second;
    Resource* const res = static_cast<Resource*>(manager.GetRef(id));
    if (res) map.insert({id, res});
    return res;
}

template <class Map>
void ReleaseAll(EResourceManager& manager, Map& map, std::vector<uint32_t>& requests)
{
    for (const uint32_t id : requests) manager.DelRefAsync(id, ENABLE_CACHING);
    map.clear();
    requests.clear();
}

}  // namespace

bool InteractorResourceSet::AddModel(uint32_t id)
{
    return AddToSet(_modelman, id, m_ModelResourceMap, m_ModelLoadRequestSet);
}

bool InteractorResourceSet::AddShader(uint32_t id)
{
    return AddToSet(_shaderman, id, m_ShaderResourceMap, m_ShaderLoadRequestSet);
}

ERModel* InteractorResourceSet::GetModel(uint32_t id) { return GetFromSet(_modelman, id, m_ModelResourceMap); }

ERShader* InteractorResourceSet::GetShader(uint32_t id) { return GetFromSet(_shaderman, id, m_ShaderResourceMap); }

void InteractorResourceSet::RemoveShader(uint32_t id)
{
    // The list is searched, not the map, since only a listed id has a reference to return.
    const auto at = std::find(m_ShaderLoadRequestSet.begin(), m_ShaderLoadRequestSet.end(), id);
    if (at == m_ShaderLoadRequestSet.end()) return;
    _shaderman.DelRefAsync(id, ENABLE_CACHING);
    m_ShaderResourceMap.erase(id);
    m_ShaderLoadRequestSet.erase(at);
}

void InteractorResourceSet::ClearSet()
{
    ReleaseAll(_modelman, m_ModelResourceMap, m_ModelLoadRequestSet);
    ReleaseAll(_shaderman, m_ShaderResourceMap, m_ShaderLoadRequestSet);
    ReleaseAll(_textureman, m_TextureResourceMap, m_TextureLoadRequestSet);
    m_DrawOrderTableDataSet.clear();
}

void InteractorResourceSet::AddOrderTableData(const EOrderTableData& entry)
{
    m_DrawOrderTableDataSet.push_back(entry);
    m_DrawOrderTableDataSet.back().pNext = nullptr;
}

EOrderTableData* InteractorResourceSet::GetOrderTableData(uint32_t index)
{
    // The pointer aims into the vector: a later AddOrderTableData may move the entries, and
    // ClearSet destroys them.
    return index < m_DrawOrderTableDataSet.size() ? &m_DrawOrderTableDataSet[index] : nullptr;
}
