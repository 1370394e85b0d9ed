// The person data manager. Requests reach the loader thread as loads whose
// offset and size are host words: an object pointer and a command, or no
// object and an object type. The counters that both threads touch change
// only under the manager's data mutex; the mode is one word each writes.
#include "target/game/hub/EVoksDataManager.h"

#include "common/base/core/EAutoMutex.h"
#include "common/base/core/EEvent.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>

EVoksDataManager _voksdataman;
EDummyFile _dummyFile;

namespace {

// The object database the object folder loads: its "ResFile" rows name the
// data sets.
constexpr uint32_t kObjectDatabaseID = 0x0C33DB41;

}  // namespace

// ---------------------------------------------------------------- data sets

bool isResInList(const std::vector<uint32_t>& resList, uint32_t id)
{
    return std::find(resList.begin(), resList.end(), id) != resList.end();
}

void collectResInfoForSel(ObjSelector* pSel, std::vector<uint32_t>& resList)
{
    // The id is worked out from the database row's name, so two object types that share a row give
    // the same id, and the duplicate test keeps that data set in the list once. A null selector
    // yields an empty row and adds nothing.
    auto* const data = static_cast<ERQuickdata*>(_quickdataman.GetRef(kObjectDatabaseID));
    const ResFile row = pSel ? pSel->GetResFileData() : ResFile();
    if (!data || !row) return;
    const uint32_t id = EResourceManager::CalcId(data->GetRowName(row), true);
    if (!isResInList(resList, id)) resList.push_back(id);
}

void collectResInfoForMultSel(ObjSelector* pSel, std::vector<uint32_t>& resList, std::vector<ObjSelector*>* pSelList)
{
    if (!pSel) return;
    const auto take = [&](ObjSelector* sel) {
        collectResInfoForSel(sel, resList);
        if (pSelList) pSelList->push_back(sel);
    };
    // A type with drawable data of its own stands for itself. One without it stands for its group:
    // the loop below takes the types that have data, share its master id and come from the same
    // file, and pSelList receives them in folder order.
    if (pSel->GetResData()) {
        take(pSel);
        return;
    }
    ObjectFolder* const folder = GetObjectFolder();
    const ObjDefinition def = pSel->GetDefinition();
    if (!folder || !def) return;
    const int16_t master = def.Get<ObjDefinitionLayout::masterID>();
    for (ObjSelector* sel = folder->GetNextSelector(nullptr); sel; sel = folder->GetNextSelector(sel)) {
        const ObjDefinition other = sel->GetDefinition();
        if (other && other.Get<ObjDefinitionLayout::masterID>() == master && sel->GetResData() &&
            sel->TestFromSameFile(*pSel))
            take(sel);
    }
}

void addRefList(std::vector<uint32_t>& resList, uint32_t* pTotalCompleted)
{
    if (resList.empty()) return;
    // In archive order, so the disc reads forward.
    std::sort(resList.begin(), resList.end(), EVoksDataManager::compareID);
    for (const uint32_t id : resList) {
        _datasetman.AddRef(id, nullptr, 0);
        if (pTotalCompleted) ++*pTotalCompleted;
    }
}

void delRefList(const std::vector<uint32_t>& resList)
{
    // Gives back one reference per id, so the list has to match the one addRefList took;
    // undoPreload gets it by collecting again from the same selector.
    for (const uint32_t id : resList) _datasetman.DelRef(id, DISABLE_CACHING);
}

void ObjectSaveTypeTable2::DoStream(ReconBuffer* rb, int32_t version)
{
    if (!rb->IsReading()) return;
    ObjectFolder* const folder = GetObjectFolder();
    ObjectFolder::SaveTypeEntry entry;
    // An entry is read from the stream even when its GUID has no object type here, so the entries
    // after it stay in step; such an entry adds no data set.
    while (ObjectFolder::ReadSaveTypeEntry(rb, version, entry)) {
        if (ObjSelector* const sel = folder ? folder->GetSelectorByGUID(entry.guid) : nullptr)
            collectResInfoForMultSel(sel, datasetList, nullptr);
    }
}

// ---------------------------------------------------------------- manager

EVoksDataManager::EVoksDataManager()
{
    SetManagerType(kManagerType);
}

EVoksDataManager::~EVoksDataManager() = default;

bool EVoksDataManager::compareID(const uint32_t& a, const uint32_t& b)
{
    uint32_t posA = 0, posB = 0, len = 0;
    _datasetman.LookupId(a, posA, len);
    _datasetman.LookupId(b, posB, len);
    return posA < posB;
}

void EVoksDataManager::incWorkQueued()
{
    EAutoMutex lock(GetDataMutex());
    ++m_iWorkQueued;
}

void EVoksDataManager::decWorkQueued()
{
    EAutoMutex lock(GetDataMutex());
    // The last finished request puts the manager back to idle. With two queued, the first brings
    // the count from 2 to 1 and the mode stays in flight, the second brings it to 0 and the mode
    // to idle.
    if (--m_iWorkQueued <= 0) {
        m_iWorkQueued = 0;
        m_mode = kIdle;
    }
}

void EVoksDataManager::QueueWork(uintptr_t target, uintptr_t size, bool bWait)
{
    // Without a loader thread the queue takes nothing and the request would
    // stay counted for ever: it runs here instead, as the loader would.
    auto* const loader = static_cast<EResourceLoaderImpl*>(_pResLoader);
    if (loader && loader->IsInitialized()) {
        loader->Load(this, kRequestId, &_dummyFile, target, size, bWait);
        return;
    }
    AllocateAndLoadWords(&_dummyFile, target, size, kRequestId);
}

void EVoksDataManager::LoadSelectorData(ObjSelector* sel, bool bWait)
{
    if (!sel) return;
    // Written before the request is queued, because Process reads the desired state only when the
    // request runs: an unload asked for in the meantime changes it and the preload is skipped.
    sel->SetDesiredPreloadState(ObjSelector::kDataLoaded);
    if (m_mode == kIdle && sel->GetActualPreloadState() == ObjSelector::kDataLoaded) return;
    // Counting comes before the mode. The other way round, the loader could finish the previous
    // request in between, drop the count to 0 and set the mode to idle, and Process would then
    // skip this request. QueueCommand and QueueDOVCommand keep the same order.
    incWorkQueued();
    m_mode = kInFlight;
    QueueWork(0, reinterpret_cast<uintptr_t>(sel), bWait);
}

void EVoksDataManager::UnloadSelectorData(ObjSelector* sel, bool)
{
    if (!sel) return;
    sel->SetDesiredPreloadState(ObjSelector::kNotLoaded);
    if (m_mode == kIdle && sel->GetActualPreloadState() == ObjSelector::kNotLoaded) return;
    // A preload of this very type on the loader thread is waited out before
    // its data sets are released here.
    if (m_pCurrentSelector == sel) FlushCommands();
    // Releases on the calling thread without queueing a request, so the work count and the mode
    // stay as they are.
    undoPreload(sel);
}

void EVoksDataManager::QueueCommand(EVok* pVok, unsigned int command)
{
    if (!pVok) return;
    incWorkQueued();
    m_mode = kInFlight;
    {
        // Raised before the request is queued and lowered in Process after the command has run, so
        // the count covers the whole time the queue holds this pointer.
        EAutoMutex lock(GetDataMutex());
        ++pVok->m_iQueueCount;
    }
    QueueWork(reinterpret_cast<uintptr_t>(pVok), command, false);
}

void EVoksDataManager::QueueDOVCommand(DovVokRenderer* pVokRenderer, unsigned int command)
{
    if (!pVokRenderer) return;
    incWorkQueued();
    m_mode = kInFlight;
    {
        EAutoMutex lock(GetDataMutex());
        ++pVokRenderer->m_iQueueCount;
    }
    QueueWork(reinterpret_cast<uintptr_t>(pVokRenderer), command, false);
}

void EVoksDataManager::FlushCommands()
{
    if (_pResLoader) _pResLoader->FlushCommandQueue();
}

float EVoksDataManager::GetLoadProgress() const
{
    if (m_mode != kPreloadPending) return -1.0f;
    return m_uTotalListSize == 0 ? 0.0f : float(m_uTotalCompleted) / float(m_uTotalListSize);
}

void EVoksDataManager::preload(ObjSelector* sel)
{
    // The actual state makes the references pair up: a second preload takes none until undoPreload
    // has given the first ones back.
    if (sel->GetActualPreloadState() == ObjSelector::kDataLoaded) return;
    std::vector<uint32_t> datasets;
    collectResInfoForMultSel(sel, datasets, nullptr);
    addRefList(datasets, nullptr);
    sel->SetActualPreloadState(ObjSelector::kDataLoaded);
}

void EVoksDataManager::undoPreload(ObjSelector* sel)
{
    if (sel->GetActualPreloadState() == ObjSelector::kNotLoaded) return;
    std::vector<uint32_t> datasets;
    collectResInfoForMultSel(sel, datasets, nullptr);
    delRefList(datasets);
    sel->SetActualPreloadState(ObjSelector::kNotLoaded);
}

void EVoksDataManager::preloadResources(EEvent& event)
{
    ObjectSaveTypeTable2 scratch;
    ObjectSaveTypeTable2* const table = m_pSaveTable ? m_pSaveTable : &scratch;
    table->datasetList.clear();
    if (NghResFile* const image = GetNghResFile())
        ReconLoadObject(table, image, ObjectFolder::kSaveTypeResType, 0);
    m_uTotalCompleted = 0;
    m_uTotalListSize = uint32_t(table->datasetList.size());
    // Both counters are set before the signal, so whoever waits on the event finds the list's size
    // ready while the loading below still runs. The event is not touched after this.
    event.Signal();
    addRefList(table->datasetList, &m_uTotalCompleted);
}

EResource* EVoksDataManager::AllocateAndLoadResource(EFile* pFile, uint32_t uLength, uint32_t)
{
    auto* const dummy = dynamic_cast<EDummyFile*>(pFile);
    // An ordinary load hands over only a 32-bit length, so the target comes from the dummy file's
    // position, which keeps the full host word.
    Process(pFile, dummy ? dummy->TellWord() : 0, uLength);
    return nullptr;
}

EResource* EVoksDataManager::AllocateAndLoadWords(EFile* pFile, uintptr_t offset, uintptr_t size, uint32_t)
{
    if (auto* const dummy = dynamic_cast<EDummyFile*>(pFile)) dummy->SeekWord(offset);
    Process(pFile, offset, size);
    return nullptr;
}

void EVoksDataManager::Process(EFile*, uintptr_t target, uintptr_t size)
{
    // The mode decides how the two words are read: with a preload pending, size is the address of
    // an event; in flight, target and size are a counted request. In idle mode the request is
    // dropped.
    switch (m_mode) {
    case kPreloadPending:
        if (size != 0) preloadResources(*reinterpret_cast<EEvent*>(size));
        m_mode = kIdle;
        return;
    case kInFlight: break;
    default: return;
    }
    if (target == 0) {
        auto* const sel = reinterpret_cast<ObjSelector*>(size);
        // Names the type being loaded, so that UnloadSelectorData can see it and wait by flushing
        // the queue.
        m_pCurrentSelector = sel;
        if (sel && sel->GetDesiredPreloadState() == ObjSelector::kDataLoaded) preload(sel);
        m_pCurrentSelector = nullptr;
    } else if (size == kVokCreated || size == kVokChanged) {
        auto* const vok = reinterpret_cast<EVok*>(target);
        vok->tProcessCommand(uint32_t(size));
        // The lock lasts to the end of this branch and is released before decWorkQueued takes the
        // same mutex.
        EAutoMutex lock(GetDataMutex());
        --vok->m_iQueueCount;
    } else if (size == kRendererClothing) {
        auto* const renderer = reinterpret_cast<DovVokRenderer*>(target);
        renderer->ProcessDataManagerCommand(kRendererClothing);
        EAutoMutex lock(GetDataMutex());
        --renderer->m_iQueueCount;
    }
    decWorkQueued();
}
