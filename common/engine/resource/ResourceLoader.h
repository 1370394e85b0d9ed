// The resource loader: the one thread that reads resource data. Managers hand
// it load, unload, read, write and archive-close commands through one bounded
// queue, which it runs oldest first; a synchronous request waits for the queue
// to drain up to its command, an asynchronous one returns at once, and a
// release of a load still queued cancels it. Requests made on the loader
// thread itself (a kind loading its sub-resources) are served on the spot.
// The loader also holds the resource index, read when it starts, and the list
// of managers; the engine pauses it while a full-screen movie plays.
#pragma once

#include "common/base/core/EMutex.h"
#include "common/base/core/ESemaphore.h"
#include "common/engine/resource/ResLoaderQueue.h"
#include "common/engine/resource/ResourceIndex.h"
#include "common/engine/resource/ServiceThread.h"

#include <cstdint>

class EFile;
class EResource;
class EResourceManager;

enum EResCommands {
    kResLoadCmdNone = 0,
    kResLoadCmdFlush = 1,
    kResLoadCmdTerminate = 2,
    kResLoadCmdLoadResource = 3,
    kResLoadCmdUnloadResource = 4,
    kResLoadCmdReadData = 5,
    kResLoadCmdWriteData = 6,
    kResLoadCmdCloseArchiveFile = 7,
    kResLoadCmdReloadResources = 8,
};

struct EResLoadCmdResult {
    bool bFinished = false;
    uint32_t id = 0;
    uint32_t uLength = 0;
};

// Allocated by the poster; deleted by the loader, except a read or write
// whose poster waits for it (bWait) and deletes it itself.
struct EResLoadCmd {
    EResCommands cmd = kResLoadCmdNone;
    EResourceManager* pManager = nullptr;
    uint32_t id = 0;
    EFile* pSourceFile = nullptr;  // null: the manager's archive
    // Words, not only file positions: the person data manager's requests
    // carry an object and a type or command in them.
    uintptr_t uStartOffset = 0;
    uintptr_t uLength = 0;  // receives the count read or written
    EResLoadCmdResult* pResult = nullptr;
    union {
        void* pBuffer;
        ESemaphore* pFlushEvent;
    };
    bool bWait = true;
    int nInitialCount = 1;
    uint32_t LSN = 0xFFFFFFFF;

    EResLoadCmd() : pBuffer(nullptr) {}
};

class EResourceLoader {
public:
    virtual ~EResourceLoader() = default;
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    virtual void TerminateThread() = 0;
    virtual bool IsCallingThread() const = 0;
    virtual void Update() = 0;
    virtual void FlushCommandQueue() = 0;
    virtual const EResourceIndexBlock* AddManager(EResourceManager* manager) = 0;
    virtual void RemoveManager(EResourceManager* manager) = 0;
    virtual EResource* Load(EResourceManager* manager, uint32_t id, EFile* file, uintptr_t start, uintptr_t length,
                            bool wait) = 0;
    virtual bool CollapseDelRef(EResourceManager* manager, uint32_t id) = 0;
    virtual void Unload(EResourceManager* manager, uint32_t id) = 0;
    virtual bool IsInQueue(EResourceManager* manager, uint32_t id) = 0;
    virtual uint32_t ReadData(EFile* file, void* buffer, uint32_t offset, uint32_t length, bool wait,
                              EResLoadCmdResult* result) = 0;
    virtual uint32_t ReadData(EResourceManager* manager, void* buffer, uint32_t offset, uint32_t length, bool wait,
                              EResLoadCmdResult* result) = 0;
    virtual uint32_t WriteData(EFile* file, const void* buffer, uint32_t offset, uint32_t length, bool wait,
                               EResLoadCmdResult* result) = 0;
    virtual void GetQueueStats(int32_t& count, int32_t& maxCount, uint32_t& totalSent, int32_t& size) = 0;
    virtual int32_t GetQueuedCommandCount() = 0;
    virtual bool IsBusy() = 0;
    virtual EResourceManager* FindResourceManager(const char* kind) = 0;
    virtual void OpenFiles() = 0;
    virtual void CloseArchiveFile(EResourceManager* manager) = 0;
    virtual void AddRefDelRefAllResources() = 0;
    virtual bool FreeUnreferencedResources() = 0;
    virtual bool FreeOverFlowUnreferencedResources() = 0;
    virtual bool FreeUnreferencedResources(const char* kind) = 0;
    virtual int32_t GetUnreferencedResourceCount() = 0;
    virtual int32_t GetUnreferencedResourceCount(const char* kind) = 0;
    virtual void EnableReloads(bool allow) = 0;
    virtual void PauseLoads() = 0;
    virtual void UnPauseLoads() = 0;
    virtual bool AreLoadsPaused() = 0;
};

extern EResourceLoader* _pResLoader;

class EResourceLoaderImpl : public EResourceLoader, public EServiceThread {
public:
    static constexpr int32_t kQueueSize = 1500;
    // Past this many queued commands an asynchronous load is made synchronous.
    static constexpr int32_t kAsyncQueueLimit = 243;
    static constexpr int kPriority = 17;
    static constexpr int kStackSize = 32768;
    static constexpr int kIndexOpenTries = 10;

    EResourceLoaderImpl();

    // Reads the index, creates the queue and starts the thread.
    bool Init() override;
    // Drains the queue, ends the thread and waits for it, then frees the
    // queue and the index.
    void Shutdown() override;
    void TerminateThread() override;
    bool IsCallingThread() const override { return EThread::IsCallingThread(); }
    void Update() override {}
    void FlushCommandQueue() override;
    const EResourceIndexBlock* AddManager(EResourceManager* manager) override;
    void RemoveManager(EResourceManager* manager) override;
    EResource* Load(EResourceManager* manager, uint32_t id, EFile* file, uintptr_t start, uintptr_t length,
                    bool wait) override;
    bool CollapseDelRef(EResourceManager* manager, uint32_t id) override;
    void Unload(EResourceManager* manager, uint32_t id) override;
    bool IsInQueue(EResourceManager* manager, uint32_t id) override;
    uint32_t ReadData(EFile* file, void* buffer, uint32_t offset, uint32_t length, bool wait,
                      EResLoadCmdResult* result) override;
    uint32_t ReadData(EResourceManager* manager, void* buffer, uint32_t offset, uint32_t length, bool wait,
                      EResLoadCmdResult* result) override;
    uint32_t WriteData(EFile* file, const void* buffer, uint32_t offset, uint32_t length, bool wait,
                       EResLoadCmdResult* result) override;
    void GetQueueStats(int32_t& count, int32_t& maxCount, uint32_t& totalSent, int32_t& size) override;
    int32_t GetQueuedCommandCount() override { return m_commandQueue.GetCount(); }
    bool IsBusy() override;
    EResourceManager* FindResourceManager(const char* kind) override;
    void OpenFiles() override;
    void CloseArchiveFile(EResourceManager* manager) override;
    void AddRefDelRefAllResources() override;
    bool FreeUnreferencedResources() override;
    bool FreeOverFlowUnreferencedResources() override;
    bool FreeUnreferencedResources(const char* kind) override;
    int32_t GetUnreferencedResourceCount() override;
    int32_t GetUnreferencedResourceCount(const char* kind) override;
    void EnableReloads(bool allow) override { m_allowReloads = allow; }
    void PauseLoads() override { m_pauseLoads = true; }
    void UnPauseLoads() override;
    bool AreLoadsPaused() override { return m_pauseLoads; }

    // A load of a manager's id that the loader has taken and not finished.
    bool IsLoadInHand(EResourceManager* manager, uint32_t id) { return m_commandQueue.IsLoadInHand(manager, id); }
    bool IsInitialized() const { return m_bInitialized; }
    // The managers registered, in the order they were added; each links to
    // the next through m_pNext.
    EResourceManager* GetFirstManager() const { return m_resManList.head; }
    // The kind's block: index 0 first, then index 1; null when neither has it.
    const EResourceIndexBlock* getIndexPointer(const char* kind) const;
    void Main() override;

    // Back to the constructed state with _pResLoader set, once the test
    // fixture has ended every console thread; registered managers are
    // forgotten.
    static void ResetForTest();

private:
    // Frees both index files and clears every manager's block.
    void FreeIndex();
    // Reads both index files and hands every manager its block.
    void ReadIndex();
    bool ReadIndexFile(int index);
    void Post(EResLoadCmd* cmd) { m_commandQueue.Send(cmd, true); }
    EResource* DoLoadResource(EResourceManager* manager, uint32_t id, EFile* file, uintptr_t start,
                              uintptr_t length);
    // Runs one command; false for the terminate command.
    bool ProcessCommand(EResLoadCmd* cmd);
    void ProcessLoad(EResLoadCmd* cmd);
    void ProcessTransfer(EResLoadCmd* cmd);
    // Queues a read or write and, when wait, drains the queue for its count.
    uint32_t PostTransfer(EResCommands command, EResourceManager* manager, EFile* file, void* buffer,
                          uint32_t offset, uint32_t length, bool wait, EResLoadCmdResult* result);
    uint32_t Transfer(EResCommands command, EFile* file, void* buffer, uint32_t offset, uint32_t length,
                      EResLoadCmdResult* result);

    struct ManagerList {
        EResourceManager* head = nullptr;
        EResourceManager* tail = nullptr;
    };

    ManagerList m_resManList;
    bool m_bInitialized = false;
    uint8_t* m_pGlobalIndex[ResourceIndexLayout::kIndexFileCount] = {};
    EResourceIndexFile m_indexFiles[ResourceIndexLayout::kIndexFileCount];
    EMutex m_dataMutex;
    EResLoaderMsgPriQueue m_commandQueue;
    bool m_allowReloads = false;
    bool m_isbusy = false;
    bool m_pauseLoads = false;
    ESemaphore m_pauseLoadingNow;
};
