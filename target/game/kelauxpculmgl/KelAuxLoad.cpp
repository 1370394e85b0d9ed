// Asynchronous movie loading: the load callback takes a level slot and asks
// the flashes manager for the movie's archive without waiting; the per-frame
// poll completes loads strictly in request order once their archive is
// resident, hands image and constants to the runtime and announces each
// load to the movie. A name the manager does not know, or whose archive
// holds no movie image, is dropped at the poll instead of blocking every
// load behind it; a wait for a movie whose load was dropped, or whose image
// the runtime refused, ends at once with the reason.
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/resource/Flash.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSThread.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelSharedPtr.h"
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kNameBytes = 256;
constexpr int32_t kQueueCapacity = 256;
constexpr uint32_t kDefaultWaitOnLimit = 10000;

struct LoadParams {
    char szName[kNameBytes] = {};
    KelAuxLayerInfo* pLevel = nullptr;
    KelSharedPtr<KelFile> pAsyncLoadContext;
    const uint8_t* pMainData = nullptr;
    uint32_t nMainSize = 0;
    const uint8_t* pConstTable = nullptr;
    uint32_t nConstSize = 0;
};

struct LoadingFlashItems {
    LoadParams* pLP = nullptr;
    uint32_t nId = 0;
    char szBaseFilename[kNameBytes] = {};
};

// A ring: first in, first out; an item offered when full is not taken.
struct LoadingQueue {
    LoadingFlashItems items[kQueueCapacity];
    int32_t head = 0;
    int32_t count = 0;

    bool IsEmpty() const { return count == 0; }
    bool IsFull() const { return count == kQueueCapacity; }
    LoadingFlashItems& Front() { return items[head]; }
    LoadingFlashItems& Push() { return items[(head + count++) % kQueueCapacity]; }
    void Pop()
    {
        items[head] = LoadingFlashItems{};
        head = (head + 1) % kQueueCapacity;
        --count;
    }
};

LoadingQueue loadingQueue;
LoadParams* aFinishedLoads[kQueueCapacity];
int32_t nFinishedLoads = 0;
bool bKelAuxAsyncFlashLoadQueueEmpty = true;
bool bPolling = false;
uint32_t gWaitOnLimit = kDefaultWaitOnLimit;
// Why the load of the movie being waited for will never finish; null while it may.
const char* sWaitedLoadDropped = nullptr;

const char* BaseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') base = p + 1;
    }
    return base;
}

// A load of path that will never finish: the wait for it ends.
void NoteDropped(const char* path, const char* why)
{
    if (gszFlashInitFile != nullptr && KelFileNameCompare(BaseName(path), BaseName(gszFlashInitFile)))
        sWaitedLoadDropped = why;
}

KelAuxLayerInfo* TakeLevelSlot()
{
    for (KelAuxLayerInfo& level : gLevelInfo) {
        if (level.bInUse == 0) {
            level.bInUse = 1;
            return &level;
        }
    }
    return nullptr;
}

void ClearLevel(KelAuxLayerInfo& level)
{
    delete level.pBigData;
    level = KelAuxLayerInfo{};
}

// Gives the item's slot back and drops the host's reference to the runtime's
// file, whose target then stays empty.
void DropItem(LoadingFlashItems& item)
{
    if (item.pLP && item.pLP->pLevel) ClearLevel(*item.pLP->pLevel);
    delete item.pLP;
    item.pLP = nullptr;
}

// The item's archive taken into its level; false when the archive holds no
// movie image.
bool TakeArchive(LoadingFlashItems& item, ERFlash& flash)
{
    LoadParams& params = *item.pLP;
    KelAuxLayerInfo& level = *params.pLevel;
    level.pBigData = flash.GetFlashBigData();
    // Later loads of the same movie referenced this resource, which now left
    // the manager: they would wait for it for ever. Each asks again.
    for (int32_t n = 1; n < loadingQueue.count; ++n) {
        LoadingFlashItems& later = loadingQueue.items[(loadingQueue.head + n) % kQueueCapacity];
        if (later.nId != item.nId || flash.GetNumRefs() <= 1) continue;
        flash.DelRef();
        _flashman.AddRefAsync(later.szBaseFilename);
    }
    flash.DelRef();
    if (!level.pBigData) return false;
    char section[kNameBytes + 8];
    std::strcpy(section, item.szBaseFilename);
    std::strcat(section, ".kel");
    level.pMainData = level.pBigData->GetDataSection(section, &level.nMainSize);
    std::strcpy(section, item.szBaseFilename);
    std::strcat(section, ".const");
    params.pConstTable = level.pBigData->GetDataSection(section, &params.nConstSize);
    params.pMainData = level.pMainData;
    params.nMainSize = level.nMainSize;
    return params.pMainData != nullptr;
}

}  // namespace

void KelAuxResetLoads()
{
    while (!loadingQueue.IsEmpty()) {
        LoadingFlashItems& item = loadingQueue.Front();
        _flashman.DelRefAsync(item.nId, ENABLE_CACHING);
        DropItem(item);
        loadingQueue.Pop();
    }
    for (int32_t i = 0; i < nFinishedLoads; ++i) delete aFinishedLoads[i];
    nFinishedLoads = 0;
    for (KelAuxLayerInfo& level : gLevelInfo) ClearLevel(level);
    bKelAuxAsyncFlashLoadQueueEmpty = true;
}

bool KelAuxPCUlmGL_LoadFile(const char* name)
{
    const char* const root = _pApp ? _pApp->GetRootDirectory() : "";
    char path[1024];
    path[0] = '\0';
    if (std::strlen(root) + std::strlen(name ? name : "") + 12 >= sizeof path) {
        ULMDbgTrace("KelAux: the path of movie %s is too long\n", name ? name : "");
        return true;
    }
    std::strcat(path, root);
    std::strcat(path, "data/");
    std::strcat(path, "flash/");
    if (name) std::strcat(path, name);
    KelLoadAnimation(path, "_level0");
    return true;
}

void KelAuxPCUlmGL_LoadAnimation(char* szBaseName, KelSharedPtr<KelFile> pAsyncLoadContext)
{
    KelFlushInputQueue();
    KelAuxCheckFlashLoadingForBeingDone();
    const char* const path = szBaseName ? szBaseName : "";
    if (std::strlen(path) >= size_t(kNameBytes)) {
        ULMDbgTrace("KelAux: movie path too long, not loaded: %.64s...\n", path);
        NoteDropped(path, "its path is too long");
        return;
    }
    if (loadingQueue.IsFull()) {
        ULMDbgTrace("KelAux: load queue full, movie %s not loaded\n", path);
        NoteDropped(path, "the load queue is full");
        return;
    }
    KelAuxLayerInfo* const level = TakeLevelSlot();
    if (!level) {
        ULMDbgTrace("KelAux: no free level slot, movie %s not loaded\n", path);
        NoteDropped(path, "no level slot is free");
        return;
    }
    auto* const params = new (std::nothrow) LoadParams;
    if (!params) {
        ClearLevel(*level);
        ULMDbgTrace("KelAux: no memory to load movie %s\n", path);
        NoteDropped(path, "there is no memory for its load");
        return;
    }
    std::strcpy(params->szName, path);
    params->pLevel = level;
    params->pAsyncLoadContext = pAsyncLoadContext;
    const char* const base = BaseName(params->szName);
    LoadingFlashItems& item = loadingQueue.Push();
    item.pLP = params;
    item.nId = EResourceManager::CalcId(base, true);
    std::strcpy(item.szBaseFilename, base);
    _flashman.AddRefAsync(base);
    bKelAuxAsyncFlashLoadQueueEmpty = false;
}

void KelAuxCheckFlashLoadingForBeingDone()
{
    // The announcement runs script, which may start loads that poll again:
    // the head item is still in hand then.
    if (bPolling) return;
    bPolling = true;
    while (!loadingQueue.IsEmpty()) {
        LoadingFlashItems& item = loadingQueue.Front();
        if (!_flashman.IsValid(item.nId)) {
            ULMDbgTrace("KelAux: no movie named %s, load dropped\n", item.szBaseFilename);
            NoteDropped(item.szBaseFilename, "the disc has no movie of that name");
            DropItem(item);
            loadingQueue.Pop();
            continue;
        }
        EResource* const res = _flashman.GetRef(item.nId);
        if (!res) break;
        if (!TakeArchive(item, *static_cast<ERFlash*>(res))) {
            ULMDbgTrace("KelAux: movie %s has no image, load dropped\n", item.szBaseFilename);
            NoteDropped(item.szBaseFilename, "its archive holds no movie image");
            DropItem(item);
            loadingQueue.Pop();
            continue;
        }
        _loadGeometry(item.szBaseFilename, item.pLP->pLevel);
        aFinishedLoads[nFinishedLoads++] = item.pLP;
        item.pLP = nullptr;
        KelAuxPCUlmGL_FinishAsyncLoads();
        KelCallFunction("handleSWFLoadComplete", nullptr, 0, nullptr, 1, item.szBaseFilename);
        loadingQueue.Pop();
    }
    if (loadingQueue.IsEmpty() && !bKelAuxAsyncFlashLoadQueueEmpty) bKelAuxAsyncFlashLoadQueueEmpty = true;
    bPolling = false;
}

void KelAuxPCUlmGL_FinishAsyncLoads()
{
    for (int32_t i = 0; i < nFinishedLoads; ++i) {
        LoadParams* const params = aFinishedLoads[i];
        KelCompleteAnimationAsyncLoad(params->pAsyncLoadContext, const_cast<uint8_t*>(params->pMainData),
                                      params->nMainSize, params->pConstTable, params->nConstSize, params->pLevel);
        // A refused image leaves the file waiting for data that will never come.
        if (params->pAsyncLoadContext && params->pAsyncLoadContext->GetState() == KelFile::WaitingForData) {
            ULMDbgTrace("KelAux: the image of movie %s was refused, load dropped\n", BaseName(params->szName));
            NoteDropped(params->szName, "its image was refused");
        }
        params->pAsyncLoadContext = nullptr;
        delete params;
        aFinishedLoads[i] = nullptr;
    }
    nFinishedLoads = 0;
}

void KelAuxPCUlmGL_FreeAnimation(void* pUserHandle)
{
    auto* const level = static_cast<KelAuxLayerInfo*>(pUserHandle);
    if (level < gLevelInfo || level >= gLevelInfo + kKelAuxLevelSlots) return;
    ClearLevel(*level);
}

void KelAuxPCUlmGL_FreeConstantTable(void*) {}

bool KelAuxPCUlmGL_WaitOn(const char* name)
{
    gszFlashInitFile = name;
    gbFinishedFlashInit = false;
    sWaitedLoadDropped = nullptr;
    for (uint32_t waited = 0; !gbFinishedFlashInit; ++waited) {
        if (sWaitedLoadDropped != nullptr) {
            ULMDbgTrace("KelAux: movie %s will not get ready: %s\n", name ? name : "", sWaitedLoadDropped);
            gszFlashInitFile = nullptr;
            sWaitedLoadDropped = nullptr;
            return false;
        }
        if (waited >= gWaitOnLimit) {
            ULMDbgTrace("KelAux: movie %s did not get ready within %u ms\n", name ? name : "", gWaitOnLimit);
            gszFlashInitFile = nullptr;
            return false;
        }
        // The loader is a thread of its own: it takes its turn here.
        OSPreemptionPoint();
        KelAuxCheckFlashLoadingForBeingDone();
        KelUpdate(1);
    }
    gszFlashInitFile = nullptr;
    return true;
}

void KelAuxPCUlmGL_SetWaitOnLimit(uint32_t milliseconds)
{
    gWaitOnLimit = milliseconds;
}

bool GetKelAuxAsyncFlashLoadQueueEmpty()
{
    return bKelAuxAsyncFlashLoadQueueEmpty;
}
void SetKelAuxAsyncFlashLoadQueueEmpty(bool empty)
{
    bKelAuxAsyncFlashLoadQueueEmpty = empty;
}
