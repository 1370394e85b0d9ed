// EVoksDataManager ("vokdatas", manager type 24): a resource manager that
// loads nothing of its own. It uses the loader thread's ordered queue to run
// work off the application thread in the order it was asked for: preloading
// and releasing the data sets an object type's drawable data lives in, and
// the model commands of a person's drawable and of the character-creation
// renderer. A request is an ordinary load on the dummy file `_dummyFile`
// whose offset is the target object and whose size is the command or the
// object type, both kept as host words. One instance, `_voksdataman`; the
// application thread queues, the loader thread runs the requests.
#pragma once

#include "common/base/core/EFile.h"
#include "common/engine/resource/ResourceManager.h"

#include <cstdint>
#include <vector>

class DovVokRenderer;
class EEvent;
class EVok;
class ObjSelector;
class ReconBuffer;

// A file that moves no data and only keeps the position it is given; the
// position is a host word, as the manager's requests pass objects in it.
class EDummyFile : public EFile {
public:
    void Destroy() override {}
    uint32_t Read(void*, uint32_t count) override { return count; }
    uint32_t Write(const void*, uint32_t count) override { return count; }
    int32_t Seek(int32_t offset, SeekType) override
    {
        m_uOffset = uintptr_t(uint32_t(offset));
        return offset;
    }
    int32_t Tell() const override { return int32_t(m_uOffset); }
    bool Flush() override { return true; }
    ErrorCode GetLastError() const override { return ErrorCode(0); }
    void* GetSystemHandle() const override { return nullptr; }

    void SeekWord(uintptr_t offset) { m_uOffset = offset; }
    uintptr_t TellWord() const { return m_uOffset; }

    uintptr_t m_uOffset = 0;
};

// The data sets of the object types a saved house's type table names.
class ObjectSaveTypeTable2 {
public:
    void DoStream(ReconBuffer* rb, int32_t version);

    std::vector<uint32_t> datasetList;
};

class EVoksDataManager : public EResourceManager {
public:
    static constexpr uint32_t kManagerType = 24;
    static constexpr const char* kTypeName = "vokdatas";
    // The load's id: every request of this manager has it.
    static constexpr uint32_t kRequestId = 1;
    enum Mode : int32_t { kIdle = 0, kPreloadPending = 1, kInFlight = 2 };
    enum Command : uint32_t { kVokCreated = 0, kVokChanged = 1, kRendererClothing = 2 };

    EVoksDataManager();
    ~EVoksDataManager() override;

    EFile* GetArchiveFile() override { return nullptr; }
    EResource* AllocateAndLoadResource(EFile* pFile, uint32_t uLength, uint32_t id) override;
    EResource* AllocateAndLoadWords(EFile* pFile, uintptr_t offset, uintptr_t size, uint32_t id) override;

    void LoadSelectorData(ObjSelector* sel, bool bWait);
    void UnloadSelectorData(ObjSelector* sel, bool bWait);
    void QueueCommand(EVok* pVok, unsigned int command);
    void QueueDOVCommand(DovVokRenderer* pVokRenderer, unsigned int command);
    // Every queued request has run when it returns.
    void FlushCommands();
    // Completed over listed while a whole-list preload is pending (0 for an
    // empty list); -1 otherwise.
    float GetLoadProgress() const;
    // The first data set lies before the second in its archive.
    static bool compareID(const uint32_t& a, const uint32_t& b);

    int32_t GetMode() const { return m_mode; }
    int32_t GetWorkQueued() const { return m_iWorkQueued; }

    int32_t m_mode = kIdle;
    uint32_t m_uTotalCompleted = 0;
    uint32_t m_uTotalListSize = 0;
    int32_t m_iWorkQueued = 0;
    ObjSelector* m_pCurrentSelector = nullptr;
    ObjectSaveTypeTable2* m_pSaveTable = nullptr;

private:
    void Process(EFile* pFile, uintptr_t target, uintptr_t size);
    void preload(ObjSelector* sel);
    void undoPreload(ObjSelector* sel);
    void preloadResources(EEvent& event);
    void incWorkQueued();
    void decWorkQueued();
    void QueueWork(uintptr_t target, uintptr_t size, bool bWait);
};

bool isResInList(const std::vector<uint32_t>& resList, uint32_t id);
void collectResInfoForSel(ObjSelector* pSel, std::vector<uint32_t>& resList);
void collectResInfoForMultSel(ObjSelector* pSel, std::vector<uint32_t>& resList, std::vector<ObjSelector*>* pSelList);
void addRefList(std::vector<uint32_t>& resList, uint32_t* pTotalCompleted);
void delRefList(const std::vector<uint32_t>& resList);

extern EVoksDataManager _voksdataman;
extern EDummyFile _dummyFile;
