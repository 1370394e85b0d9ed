/*
 * Runs resource work on one thread that is fed by a command queue. Other threads post commands,
 * which Main takes one at a time and hands to ProcessCommand; loads, unloads and transfers asked
 * for on the loader thread run directly, since waiting there would mean waiting for itself. A
 * synchronous request is a posted command followed by FlushCommandQueue, after which the outcome
 * is read from the manager's map or from the command. The managers are linked into a list under
 * m_dataMutex and borrow their index blocks from the buffers held here. Until Init has created the
 * queue, posted loads and transfers return null or zero.
 */
#include "common/engine/resource/ResourceLoader.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EAutoMutex.h"
#include "common/base/core/ResourceIndexLayout.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/engine/resource/ResourceHeaps.h"
#include "common/engine/resource/ResourceManager.h"

namespace {

EResourceLoaderImpl _resLoader;

// Leaves pResult and the buffer or flush event null; a caller that needs them sets them before
// posting, because the loader may run and delete the command as soon as it is queued.
EResLoadCmd* NewCommand(EResCommands command, EResourceManager* manager = nullptr, uint32_t id = 0,
                        EFile* file = nullptr, uintptr_t start = 0, uintptr_t length = 0, bool wait = true)
{
    auto* const cmd = new EResLoadCmd;
    cmd->cmd = command;
    cmd->pManager = manager;
    cmd->id = id;
    cmd->pSourceFile = file;
    cmd->uStartOffset = start;
    cmd->uLength = length;
    cmd->bWait = wait;
    return cmd;
}

// The kind of the data-set manager, whose whole kind is loaded and cached at once.
constexpr uint32_t kDatasetsManagerType = 7;

}  // namespace

EResourceLoader* _pResLoader = &_resLoader;

EResourceLoaderImpl::EResourceLoaderImpl()
{
    m_pauseLoadingNow.Create(1, 0);
    // Constructing another loader redirects the global pointer to it; ResetForTest points it back
    // at the static one.
    _pResLoader = this;
}

bool EResourceLoaderImpl::Init()
{
    m_isbusy = false;
    ResourceHeapHooks::Install();
    // The index is read before the thread exists, so no load can look up an id in a half-read
    // index. A missing or bad index file does not make Init fail.
    ReadIndex();
    if (!m_commandQueue.Create(kQueueSize)) {
        FreeIndex();
        return false;
    }
    // Each failure undoes the earlier steps in reverse order, so a failed Init leaves neither a
    // queue nor an index behind.
    if (!StartService("Resource Loader", kPriority, kStackSize)) {
        m_commandQueue.Destroy();
        FreeIndex();
        return false;
    }
    m_pauseLoads = false;
    m_bInitialized = true;
    ULMDbgTrace("EResourceLoader: init\n");
    return true;
}

void EResourceLoaderImpl::Shutdown()
{
    // The order matters: queued work finishes first, then the thread is told to end and is joined,
    // and only then do the queue and the index blocks it was using go away.
    FlushCommandQueue();
    Join([](void* self) { static_cast<EResourceLoaderImpl*>(self)->TerminateThread(); }, this);
    m_commandQueue.Destroy();
    FreeIndex();
    if (m_bInitialized) ULMDbgTrace("EResourceLoader: shutdown\n");
    m_bInitialized = false;
    m_isbusy = false;
}

void EResourceLoaderImpl::TerminateThread()
{
    EResLoadCmd* const cmd = NewCommand(kResLoadCmdTerminate);
    // A command that could not be queued still belongs to this thread, so it is deleted here.
    if (!m_commandQueue.Send(cmd, true)) delete cmd;
}

void EResourceLoaderImpl::FlushCommandQueue()
{
    // The loader thread must not wait here: it would block on a flush command that only it can
    // run.
    if (IsCallingThread() || !m_commandQueue.IsCreated()) return;
    // With nothing queued or in hand, a flush command would only prove what
    // is already known, at the price of two hand-overs of the run token.
    if (m_commandQueue.AllProcessed()) return;
    // The event lives on this stack, which is sound because this call does not return until the
    // loader has released it.
    ESemaphore done;
    done.Create(1, 0);
    EResLoadCmd* const cmd = NewCommand(kResLoadCmdFlush);
    cmd->pFlushEvent = &done;
    Post(cmd);
    done.Acquire(ESyncObject::kWaitForever);
    done.Destroy();
}

const EResourceIndexBlock* EResourceLoaderImpl::AddManager(EResourceManager* manager)
{
    if (!manager) return nullptr;
    // The lock covers both the linking and the index lookup. A manager added before Init gets null
    // here and receives its block later, when ReadIndex walks the list.
    EAutoMutex lock(m_dataMutex);
    manager->m_pLast = m_resManList.tail;
    manager->m_pNext = nullptr;
    if (m_resManList.tail) m_resManList.tail->m_pNext = manager;
    else m_resManList.head = manager;
    m_resManList.tail = manager;
    return getIndexPointer(manager->GetDataType());
}

void EResourceLoaderImpl::RemoveManager(EResourceManager* manager)
{
    if (!manager) return;
    // Queued commands hold plain pointers to the manager, so they must run before it goes. The
    // flush comes before the lock, so that a command needing the lock can still finish.
    if (m_bInitialized) FlushCommandQueue();
    EAutoMutex lock(m_dataMutex);
    // A manager without a predecessor is listed only if it is the head. Together with the links
    // cleared at the end, this makes a second removal do nothing.
    const bool listed = manager->m_pLast || m_resManList.head == manager;
    if (!listed) return;
    if (manager->m_pLast) manager->m_pLast->m_pNext = manager->m_pNext;
    else m_resManList.head = manager->m_pNext;
    if (manager->m_pNext) manager->m_pNext->m_pLast = manager->m_pLast;
    else m_resManList.tail = manager->m_pLast;
    manager->m_pLast = manager->m_pNext = nullptr;
}

EResource* EResourceLoaderImpl::Load(EResourceManager* manager, uint32_t id, EFile* file, uintptr_t start,
                                     uintptr_t length, bool wait)
{
    if (IsCallingThread()) return DoLoadResource(manager, id, file, start, length);
    if (!m_commandQueue.IsCreated()) return nullptr;
    // A long queue slows the posters down: their loads wait for it to drain.
    const int32_t queued = m_commandQueue.GetCount();
    // With 243 commands queued an asynchronous load stays asynchronous; with 244 it waits. At
    // 1500, a full queue, the request keeps the mode it asked for.
    if (queued > kAsyncQueueLimit && queued < kQueueSize) wait = true;
    Post(NewCommand(kResLoadCmdLoadResource, manager, id, file, start, length, wait));
    // Null here means only that the load was queued, not that it failed.
    if (!wait) return nullptr;
    FlushCommandQueue();
    // GetRef takes no reference of its own; it finds the resource the loader mapped, or returns
    // null if the load left nothing referenced under this id.
    return manager ? manager->GetRef(id) : nullptr;
}

bool EResourceLoaderImpl::CollapseDelRef(EResourceManager* manager, uint32_t id)
{
    // True tells the manager that the release was used up by cancelling a queued load, so it must
    // not release anything as well.
    return m_commandQueue.CollapseDelRef(manager, id);
}

void EResourceLoaderImpl::Unload(EResourceManager* manager, uint32_t id)
{
    if (!manager || id == 0) return;
    if (IsCallingThread()) {
        manager->ReleaseById(id, ENABLE_CACHING);
        return;
    }
    if (!m_commandQueue.IsCreated()) return;
    Post(NewCommand(kResLoadCmdUnloadResource, manager, id));
}

bool EResourceLoaderImpl::IsInQueue(EResourceManager* manager, uint32_t id)
{
    return m_commandQueue.IsInQueue(manager, id);
}

uint32_t EResourceLoaderImpl::ReadData(EFile* file, void* buffer, uint32_t offset, uint32_t length, bool wait,
                                       EResLoadCmdResult* result)
{
    if (IsCallingThread()) return Transfer(kResLoadCmdReadData, file, buffer, offset, length, result);
    return PostTransfer(kResLoadCmdReadData, nullptr, file, buffer, offset, length, wait, result);
}

uint32_t EResourceLoaderImpl::ReadData(EResourceManager* manager, void* buffer, uint32_t offset, uint32_t length,
                                       bool wait, EResLoadCmdResult* result)
{
    if (!manager) return 0;
    if (IsCallingThread()) {
        return Transfer(kResLoadCmdReadData, manager->GetArchiveFile(), buffer, offset, length, result);
    }
    // The file is passed as null so that the archive is fetched on the loader thread when the
    // command runs, not here.
    return PostTransfer(kResLoadCmdReadData, manager, nullptr, buffer, offset, length, wait, result);
}

uint32_t EResourceLoaderImpl::WriteData(EFile* file, const void* buffer, uint32_t offset, uint32_t length,
                                        bool wait, EResLoadCmdResult* result)
{
    // The buffer is only read: the command's one buffer field serves both ways.
    void* const data = const_cast<void*>(buffer);
    if (IsCallingThread()) return Transfer(kResLoadCmdWriteData, file, data, offset, length, result);
    return PostTransfer(kResLoadCmdWriteData, nullptr, file, data, offset, length, wait, result);
}

// An asynchronous caller gets 0 back and learns the real count through result, so its buffer and
// result must stay valid until the loader has run the command.
uint32_t EResourceLoaderImpl::PostTransfer(EResCommands command, EResourceManager* manager, EFile* file,
                                           void* buffer, uint32_t offset, uint32_t length, bool wait,
                                           EResLoadCmdResult* result)
{
    if (!m_commandQueue.IsCreated()) return 0;
    EResLoadCmd* const cmd = NewCommand(command, manager, 0, file, offset, length, wait);
    cmd->pResult = result;
    cmd->pBuffer = buffer;
    Post(cmd);
    if (!wait) return 0;
    FlushCommandQueue();
    // The loader has replaced the requested length with the count moved: a request for 4096 bytes
    // that found 1000 gives 1000. The count must be read before the command is deleted.
    const auto done = uint32_t(cmd->uLength);
    delete cmd;
    return done;
}

void EResourceLoaderImpl::GetQueueStats(int32_t& count, int32_t& maxCount, uint32_t& totalSent, int32_t& size)
{
    count = m_commandQueue.GetCount();
    maxCount = m_commandQueue.GetMaxSent();
    totalSent = m_commandQueue.GetTotalSent();
    size = m_commandQueue.GetSize();
}

bool EResourceLoaderImpl::IsBusy()
{
    // While paused, waiting commands do not count, so a loader with 12 commands queued and none
    // running is not busy. A command taken but held back by the pause does not count either, as
    // Main sets the flag after that wait.
    if (m_pauseLoads) return m_isbusy;
    return m_commandQueue.GetCount() > 0 || m_isbusy;
}

EResourceManager* EResourceLoaderImpl::FindResourceManager(const char* kind)
{
    if (!kind) return nullptr;
    EAutoMutex lock(m_dataMutex);
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) {
        // A manager may have been initialized with a null kind, so that is ruled out before the
        // comparison. The first match in order of registration wins.
        if (m->GetDataType() && SameResourceKind(m->GetDataType(), kind)) return m;
    }
    return nullptr;
}

void EResourceLoaderImpl::OpenFiles()
{
    FlushCommandQueue();
    EAutoMutex lock(m_dataMutex);
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) m->GetArchiveFile();
}

void EResourceLoaderImpl::CloseArchiveFile(EResourceManager* manager)
{
    // A manager with sequential access keeps its archive open; the request is ignored.
    if (!manager || manager->IsSeqAccess()) return;
    if (IsCallingThread()) {
        EAutoMutex lock(m_dataMutex);
        manager->CloseArchiveFile();
        return;
    }
    if (!m_commandQueue.IsCreated()) return;
    // Queued rather than done at once, so that loads posted earlier still find the archive open;
    // the flush then makes the close synchronous.
    Post(NewCommand(kResLoadCmdCloseArchiveFile, manager));
    FlushCommandQueue();
}

void EResourceLoaderImpl::AddRefDelRefAllResources()
{
    EAutoMutex lock(m_dataMutex);
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) {
        if (m->GetManagerType() != kDatasetsManagerType) continue;
        // Each entry is referenced in file order and released into the cache at once; the next
        // call then evicts whatever nobody else holds.
        m->AddDelRefAll();
        m->FreeUnreferencedResources();
    }
}

bool EResourceLoaderImpl::FreeUnreferencedResources()
{
    bool freed = false;
    // The compound assignment does not short-circuit, so every manager is asked even after one has
    // freed something.
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) freed |= m->FreeUnreferencedResources();
    return freed;
}

bool EResourceLoaderImpl::FreeOverFlowUnreferencedResources()
{
    bool freed = false;
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) {
        freed |= m->FreeOverFlowUnreferencedResources();
    }
    return freed;
}

bool EResourceLoaderImpl::FreeUnreferencedResources(const char* kind)
{
    EResourceManager* const m = FindResourceManager(kind);
    if (!m) return false;
    // The return value says that the kind has a manager, not that anything was freed.
    m->FreeUnreferencedResources();
    return true;
}

int32_t EResourceLoaderImpl::GetUnreferencedResourceCount()
{
    int32_t count = 0;
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) count += m->GetUnreferencedResourceCount();
    return count;
}

int32_t EResourceLoaderImpl::GetUnreferencedResourceCount(const char* kind)
{
    EResourceManager* const m = FindResourceManager(kind);
    return m ? m->GetUnreferencedResourceCount() : 0;
}

void EResourceLoaderImpl::UnPauseLoads()
{
    // The flag must be cleared before the release. The other way round, the loader could wake, see
    // the flag still set, use up the release and go back to sleep with nobody left to wake it.
    m_pauseLoads = false;
    m_pauseLoadingNow.Release();
}

void EResourceLoaderImpl::Main()
{
    for (;;) {
        m_isbusy = false;
        EResLoadCmd* cmd = nullptr;
        if (!m_commandQueue.Receive(&cmd, true)) {
            // A failed receive ends the thread only when the queue itself is gone; otherwise it is
            // tried again.
            if (!m_commandQueue.IsCreated()) break;
            continue;
        }
        // The flag, not the semaphore, decides: a release left over from an
        // UnPauseLoads nobody waited for must not let a later pause through.
        while (m_pauseLoads) m_pauseLoadingNow.Acquire(ESyncObject::kWaitForever);
        m_isbusy = true;
        const bool goOn = ProcessCommand(cmd);
        // The command may already be deleted here, so cmd must not be used. Until this call the
        // command counts as in hand, which keeps FlushCommandQueue from returning early while it
        // still runs.
        m_commandQueue.FinishInHand();
        if (!goOn) break;
        ValidateAllStacks();
    }
    LeaveLoop();
}

bool EResourceLoaderImpl::ProcessCommand(EResLoadCmd* cmd)
{
    if (!cmd) return true;
    switch (cmd->cmd) {
        case kResLoadCmdFlush:
            // Once released, the waiting thread may destroy the event, so nothing may touch it
            // afterwards. The heap is compacted after the release, so the waiter is not held up by
            // it.
            cmd->pFlushEvent->Release();
            delete cmd;
            CompactResourceHeap();
            return true;
        case kResLoadCmdTerminate:
            delete cmd;
            return false;
        case kResLoadCmdLoadResource:
            // Loads and transfers settle the ownership of their command themselves, so these cases
            // return instead of reaching the delete below.
            ProcessLoad(cmd);
            return true;
        case kResLoadCmdUnloadResource:
            if (cmd->pManager) cmd->pManager->ReleaseById(cmd->id, ENABLE_CACHING);
            break;
        case kResLoadCmdReadData:
        case kResLoadCmdWriteData:
            ProcessTransfer(cmd);
            return true;
        case kResLoadCmdCloseArchiveFile:
            if (cmd->pManager) cmd->pManager->CloseArchiveFile();
            break;
        default:
            break;
    }
    delete cmd;
    return true;
}

void EResourceLoaderImpl::ProcessLoad(EResLoadCmd* cmd)
{
    CompactResourceHeap();
    if (EResourceManager* const manager = cmd->pManager) {
        EResource* res = nullptr;
        // The id may have been mapped since the command was queued, for instance by an earlier
        // load of the same id; then a reference is enough and nothing is read twice.
        if (!manager->TryIncrementResource(cmd->id, res)) {
            DoLoadResource(manager, cmd->id, cmd->pSourceFile, cmd->uStartOffset, cmd->uLength);
        }
    }
    // The length reported is the one requested, not a count of bytes read.
    if (cmd->pResult) *cmd->pResult = EResLoadCmdResult{true, cmd->id, uint32_t(cmd->uLength)};
    delete cmd;
}

void EResourceLoaderImpl::ProcessTransfer(EResLoadCmd* cmd)
{
    EFile* const file = cmd->pManager ? cmd->pManager->GetArchiveFile() : cmd->pSourceFile;
    cmd->uLength = Transfer(cmd->cmd, file, cmd->pBuffer, uint32_t(cmd->uStartOffset), uint32_t(cmd->uLength),
                           cmd->pResult);
    // A waiting poster still has to read uLength from the command after its flush, and deletes it
    // then.
    if (!cmd->bWait) delete cmd;
}

const EResourceIndexBlock* EResourceLoaderImpl::getIndexPointer(const char* kind) const
{
    for (const EResourceIndexFile& file : m_indexFiles) {
        if (const EResourceIndexBlock* const block = file.FindBlock(kind)) return block;
    }
    return nullptr;
}

void EResourceLoaderImpl::ReadIndex()
{
    // The old buffers are freed first, because ReadIndexFile overwrites their pointers.
    FreeIndex();
    for (int index = 0; index < ResourceIndexLayout::kIndexFileCount; ++index) ReadIndexFile(index);
    EAutoMutex lock(m_dataMutex);
    for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) m->SetIndex(getIndexPointer(m->GetDataType()));
}

void EResourceLoaderImpl::FreeIndex()
{
    {
        EAutoMutex lock(m_dataMutex);
        // The managers let go of their blocks before the buffers behind them are freed.
        for (EResourceManager* m = m_resManList.head; m; m = m->m_pNext) m->SetIndex(nullptr);
    }
    for (int index = 0; index < ResourceIndexLayout::kIndexFileCount; ++index) {
        m_indexFiles[index].Clear();
        ContainerMainFree(m_pGlobalIndex[index]);
        m_pGlobalIndex[index] = nullptr;
    }
}

void EResourceLoaderImpl::ResetForTest()
{
    _resLoader.ForgetThreadForTest();
    _resLoader.m_commandQueue.Destroy();
    _resLoader.FreeIndex();
    for (EResourceManager* m = _resLoader.m_resManList.head; m;) {
        EResourceManager* const next = m->m_pNext;
        // A manager that outlives the reset must not look listed: RemoveManager takes a non-null
        // m_pLast as proof that it is still linked.
        m->m_pLast = m->m_pNext = nullptr;
        m = next;
    }
    _resLoader.m_resManList = ManagerList{};
    _resLoader.m_bInitialized = false;
    _resLoader.m_isbusy = false;
    _resLoader.m_pauseLoads = false;
    _resLoader.m_pauseLoadingNow.Create(1, 0);
    _pResLoader = &_resLoader;
}
