#include "common/engine/resource/ResourceManager.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/ResourceId.h"
#include "common/base/core/ResourceIndexLayout.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceLoader.h"

#include <algorithm>
#include <cstring>

namespace {

struct KindTraits {
    const char* name;
    int32_t capacity;
    uint32_t type;
};

constexpr KindTraits kKinds[] = {
    {"shaders", 800, 1},           {"textures", 800, 2},           {"animations", 500, 3},
    {"models", 250, 4},            {"samples", 125, 5},            {"characters", 100, 6},
    {"datasets", 100, 7},          {"quickdatas", 10, 8},          {"flashes", 50, 9},
    {"emitters", 4, 10},           {"effectsAttachments", 475, 11}, {"effectsEmitters", 50, 12},
    {"effectsSequencers", 4, 13},  {"fonts", 4, 14},               {"orveltreesets", 600, 15},
    {"audiostreams", 4, 16},       {"movies", 4, 17},              {"binaries", 10, 18},
    {"ambientscores", 4, 19},      {"soundtrackdatas", 4, 20},     {"levels", 4, 21},
    {"socialanimationsets", 125, 22}, {"soundevents", 2400, 23},
};
constexpr int32_t kOtherKindCapacity = 16;

// The shader kind serves one retired id as another.
constexpr uint32_t kShaderManagerType = 1;
constexpr uint32_t kRetiredShaderId = 0xCFADA744;
constexpr uint32_t kServingShaderId = 0x2D516CAF;

constexpr uint32_t kMakeSpaceCount = 3;

EResourceLoaderImpl* Loader() { return static_cast<EResourceLoaderImpl*>(_pResLoader); }

}  // namespace

EResourceManager::EResourceManager() : m_freeResourceManager(&m_dataMutex) {}

EResourceManager::~EResourceManager()
{
    if (m_initialized) Shutdown();
}

void EResourceManager::Init(const char* kind)
{
    m_dataType = kind;
    CalcPath(kind, m_path);
    m_pIndex = _pResLoader ? _pResLoader->AddManager(this) : nullptr;
    int32_t capacity = kOtherKindCapacity;
    for (const KindTraits& traits : kKinds) {
        if (kind && std::strcmp(kind, traits.name) == 0) {
            capacity = traits.capacity;
            m_nManagerType = traits.type;
            break;
        }
    }
    m_resourceMap.SetCapacity(capacity);
    if (m_nManagerType == kShaderManagerType) m_resIdTranslation.SetValue(kRetiredShaderId, kServingShaderId);
    m_initialized = true;
    ULMDbgTrace("EResourceManager: init \"%s\"\n", kind ? kind : "");
}

void EResourceManager::Shutdown()
{
    if (m_initialized) ULMDbgTrace("EResourceManager: shutdown \"%s\"\n", m_dataType ? m_dataType : "");
    // The loader drains its queue before anything else goes: a load still
    // queued for this manager needs the index block, the archive path and
    // the map to finish.
    if (_pResLoader) _pResLoader->RemoveManager(this);
    ForgetAll();
    m_path.Empty();
    m_pIndex = nullptr;
    CloseArchiveFile();
    m_initialized = false;
}

void EResourceManager::ForgetAll()
{
    // Cached resources are deleted: nothing would evict them later. The
    // referenced ones leave the map unmanaged, so their holders' last release
    // deletes them. Resources that may not be deleted are left to themselves.
    FreeUnreferencedResources();
    EAutoMutex lock(m_dataMutex);
    m_freeResourceManager.Clear();
    m_resourceMap.DetachAll();
}

uint32_t EResourceManager::TranslateId(uint32_t id) const
{
    uint32_t translated = 0;
    return m_resIdTranslation.Find(id, &translated) ? translated : id;
}

EResource* EResourceManager::AddRef(uint32_t id, EFile* file, int32_t length)
{
    return Reference(id, file, length, true);
}

EResource* EResourceManager::AddRef(const char* name, EFile* file, int32_t length)
{
    return Reference(CalcId(name), file, length, true);
}

EResource* EResourceManager::AddRefAsync(uint32_t id) { return Reference(id, nullptr, 0, false); }

EResource* EResourceManager::AddRefAsync(const char* name) { return AddRefAsync(CalcId(name)); }

EResource* EResourceManager::Reference(uint32_t id, EFile* file, int32_t length, bool wait)
{
    if (id == 0) return nullptr;
    {
        EAutoMutex lock(m_dataMutex);
        id = TranslateId(id);
    }
    EResource* res = nullptr;
    if (TryIncrementResource(id, res)) {
        if (file && length != 0) SkipEntry(file, length);
        return res;
    }
    if (!_pResLoader) return nullptr;
    return _pResLoader->Load(this, id, file, 0, uint32_t(length), wait);
}

void EResourceManager::AddRef(EResource* res)
{
    if (!res) return;
    EAutoMutex lock(m_dataMutex);
    ++res->m_nRefs;
}

EResource* EResourceManager::GetRef(uint32_t id)
{
    EAutoMutex lock(m_dataMutex);
    EResource* const res = m_resourceMap.Find(id);
    return res && res->m_nRefs > 0 ? res : nullptr;
}

bool EResourceManager::TryIncrementResource(uint32_t id, EResource*& res)
{
    res = nullptr;
    EAutoMutex lock(m_dataMutex);
    EResource* const found = m_resourceMap.Find(id);
    if (!found) return false;
    if (found->m_nRefs > 0) {
        ++found->m_nRefs;
        res = found;
        return true;
    }
    if (_pResLoader && _pResLoader->IsCallingThread()) {
        if (found->m_loadingCount == 0) m_freeResourceManager.RemoveItem(found);
        ++found->m_loadingCount;
        // The lock is let go while the kind takes its sub-resources, which
        // may load others and wait for threads that need this manager; the
        // loading count keeps the resource from being revived elsewhere,
        // released asynchronously or cached meanwhile. A caller that held
        // the lock already has it back at its own depth afterwards.
        const int depth = m_dataMutex.GetDepth();
        for (int i = 0; i < depth; ++i) m_dataMutex.Release();
        found->AddRefSubResources();
        for (int i = 0; i < depth; ++i) m_dataMutex.Acquire(ESyncObject::kWaitForever);
        ++found->m_nRefs;
        --found->m_loadingCount;
        res = found;
        return true;
    }
    if (found->m_loadingCount != 0) return false;
    const bool removed = m_freeResourceManager.RemoveItem(found);
    if (found->TryIncrementSubResources()) {
        ++found->m_nRefs;
        res = found;
        return true;
    }
    if (removed) m_freeResourceManager.AddItem(found);
    return false;
}

void EResourceManager::DelRef(EResource* res, DelRefMode mode)
{
    if (!res) return;
    if (_pResLoader && _pResLoader->CollapseDelRef(this, res->m_resId)) return;
    Release(res, mode);
}

void EResourceManager::Release(EResource* res, DelRefMode mode)
{
    if (!m_initialized) return;
    EResource* victim = nullptr;
    {
        EAutoMutex lock(m_dataMutex);
        victim = ReleaseLocked(res, mode);
    }
    if (victim) victim->SafeDelete();
}

EResource* EResourceManager::ReleaseLocked(EResource* res, DelRefMode mode)
{
    if (res->m_nRefs <= 0) return nullptr;
    --res->m_nRefs;
    if (CanCache(res) && mode == ENABLE_CACHING) {
        if (res->m_nRefs == 0) {
            res->DelRefSubResources();
            if (res->m_loadingCount == 0) m_freeResourceManager.AddItem(res);
        }
        return nullptr;
    }
    if (res->m_nRefs != 0) return nullptr;
    if (m_resourceMap.Find(res->m_resId) == res) m_resourceMap.Remove(res->m_resId);
    else res->m_pManager = nullptr;
    return res;
}

void EResourceManager::DelRef(uint32_t id, DelRefMode mode)
{
    EResourceLoaderImpl* const loader = Loader();
    // The load a redirected id queued is the served id's: the release finds
    // it by that id, or the load would complete with nobody to release it.
    uint32_t mapped = 0;
    {
        EAutoMutex lock(m_dataMutex);
        mapped = TranslateId(id);
    }
    // As a release by object does, a release by id cancels a load still queued.
    if (loader && loader->CollapseDelRef(this, mapped)) return;
    if (!m_initialized) return;
    EResource* victim = nullptr;
    bool queueBehindLoad = false;
    {
        EAutoMutex lock(m_dataMutex);
        if (EResource* const res = m_resourceMap.Find(mapped)) {
            victim = ReleaseLocked(res, mode);
        } else {
            // The loader holds this load and will map the resource once the
            // lock is free: the release waits behind it instead of being lost.
            queueBehindLoad = loader && !loader->IsCallingThread() && loader->IsLoadInHand(this, mapped);
        }
    }
    // Deleted once the lock is let go: a kind's destructor may release
    // resources of other kinds, whose locks may be held by threads waiting
    // for this one.
    if (victim) victim->SafeDelete();
    if (queueBehindLoad) loader->Unload(this, mapped);
}

void EResourceManager::ReleaseById(uint32_t id, DelRefMode mode)
{
    if (!m_initialized) return;
    EResource* victim = nullptr;
    {
        EAutoMutex lock(m_dataMutex);
        if (EResource* const res = m_resourceMap.Find(TranslateId(id))) victim = ReleaseLocked(res, mode);
    }
    if (victim) victim->SafeDelete();
}

void EResourceManager::DelRefAsync(uint32_t id, DelRefMode mode)
{
    if (_pResLoader && _pResLoader->CollapseDelRef(this, id)) return;
    EResource* victim = nullptr;
    bool released = false;
    {
        EAutoMutex lock(m_dataMutex);
        EResource* const res = m_resourceMap.Find(id);
        if (res && res->m_nRefs > 0 && res->m_loadingCount == 0) {
            if (m_initialized) victim = ReleaseLocked(res, mode);
            released = true;
        }
    }
    if (victim) victim->SafeDelete();
    if (!released && _pResLoader) _pResLoader->Unload(this, id);
}

void EResourceManager::Detach(EResource* res)
{
    if (!res || res->m_pManager != this) return;
    EAutoMutex lock(m_dataMutex);
    m_freeResourceManager.RemoveItem(res);
    if (m_resourceMap.Find(res->m_resId) == res) m_resourceMap.Remove(res->m_resId);
    else res->m_pManager = nullptr;
}

bool EResourceManager::IsLoaded(uint32_t id)
{
    EAutoMutex lock(m_dataMutex);
    return m_resourceMap.Find(id) != nullptr;
}

bool EResourceManager::LookupId(uint32_t id, uint32_t& pos, uint32_t& len) const
{
    return m_pIndex && m_pIndex->LookupId(id, pos, len);
}

bool EResourceManager::LookupId(const EResourceManager* manager, uint32_t id, uint32_t& pos, uint32_t& len)
{
    return manager && manager->LookupId(id, pos, len);
}

uint32_t EResourceManager::GetPos(uint32_t id) const
{
    uint32_t pos = 0;
    uint32_t len = 0;
    return LookupId(id, pos, len) ? pos : 0;
}

uint32_t EResourceManager::GetSize(uint32_t id) const
{
    uint32_t pos = 0;
    uint32_t len = 0;
    return LookupId(id, pos, len) ? len : 0;
}

bool EResourceManager::PreloadResource(uint32_t id)
{
    if (IsLoaded(id)) return true;
    if (_pResLoader && !_pResLoader->IsInQueue(this, id)) {
        AddRefAsync(id);
        _pResLoader->Unload(this, id);
    }
    return IsLoaded(id);
}

ResourceIndexRecord* EResourceManager::ListByPosition(uint32_t& count) const
{
    count = m_pIndex ? m_pIndex->GetCount() : 0;
    if (count == 0) return nullptr;
    auto* const records = static_cast<ResourceIndexRecord*>(ContainerMainAlloc(sizeof(ResourceIndexRecord) * count));
    if (!records) {
        count = 0;
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) records[i] = m_pIndex->GetRecord(i);
    std::stable_sort(records, records + count, CheckPos);
    return records;
}

void EResourceManager::AddRefAll()
{
    uint32_t count = 0;
    ResourceIndexRecord* const records = ListByPosition(count);
    for (uint32_t i = 0; i < count; ++i) AddRef(records[i].m_id);
    ContainerMainFree(records);
}

void EResourceManager::AddDelRefAll()
{
    uint32_t count = 0;
    ResourceIndexRecord* const records = ListByPosition(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (EResource* const res = AddRef(records[i].m_id)) DelRef(res, ENABLE_CACHING);
    }
    ContainerMainFree(records);
}

void EResourceManager::DelRefAll()
{
    // Only what is mapped is released: an id never loaded, or still loading
    // for someone else, is left alone.
    const uint32_t count = m_pIndex ? m_pIndex->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) ReleaseById(m_pIndex->GetRecord(i).m_id, ENABLE_CACHING);
}

uint32_t EResourceManager::ReadData(void* buffer, uint32_t offset, uint32_t length)
{
    return _pResLoader ? _pResLoader->ReadData(this, buffer, offset, length, true, nullptr) : 0;
}

bool EResourceManager::AddResource(EResource* res, uint32_t id)
{
    if (!res) return false;
    EAutoMutex lock(m_dataMutex);
    return AddResourceLocked(res, id, false) == EResourceMap::InsertResult::kInserted;
}

EResourceMap::InsertResult EResourceManager::AddResourceLocked(EResource* res, uint32_t id, bool loadable)
{
    const EResourceMap::InsertResult result = m_resourceMap.Insert(this, id, res);
    if (result != EResourceMap::InsertResult::kInserted) return result;
    res->SetLoadable(loadable);
    res->m_pManager = this;
    res->m_resId = id;
    res->Init();
    return result;
}

EResource* EResourceManager::AddLoadedResource(EResource* res, uint32_t id)
{
    if (!res) return nullptr;
    EResourceMap::InsertResult result;
    {
        EAutoMutex lock(m_dataMutex);
        result = AddResourceLocked(res, id, true);
    }
    if (result == EResourceMap::InsertResult::kInserted) return res;
    // The id was mapped while the object was read (a kind's reader loading
    // itself, or code adding it): the requester's reference goes to the
    // mapped copy. A full map keeps nothing. Either way the new object has
    // no owner left.
    EResource* mapped = nullptr;
    if (result == EResourceMap::InsertResult::kDuplicate) TryIncrementResource(id, mapped);
    res->SafeDelete();
    return mapped;
}

uint32_t EResourceManager::MakeSpace()
{
    if (m_freeResourceManager.GetUnreferencedResourceCount() == 0) return 0;
    return MakeSpaceInCache(kMakeSpaceCount);
}

bool EResourceManager::FreeUnreferencedResources()
{
    bool freed = false;
    while (m_freeResourceManager.MakeSpace(FreeResourceManager::kEvictionWindow) != 0) freed = true;
    return freed;
}

bool EResourceManager::FreeOverFlowUnreferencedResources()
{
    bool freed = false;
    while (m_freeResourceManager.MakeSpaceExceptInThisHeap(GetHeap(), FreeResourceManager::kEvictionWindow) != 0) {
        freed = true;
    }
    return freed;
}

uint32_t EResourceManager::CalcId(const char* name, bool) { return CalcResourceId(name); }

void EResourceManager::CalcPath(const char* kind, EString& path)
{
    char text[kResourceArchivePathSize];
    CalcResourceArchivePath(kind, text);
    path = text;
}

OvHeap* EResourceManager::GetHeap() const { return ResourceHeap(); }

void* EResourceManager::Alloc(uint32_t bytes, uint32_t alignment)
{
    return ContainerHeapAlloc(GetHeap(), bytes, alignment, GetAllocationFlags());
}

void EResourceManager::Free(void* p)
{
    if (p) ContainerHeapFree(GetHeap(), p);
}
