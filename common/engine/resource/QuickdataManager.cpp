#include "common/engine/resource/QuickdataManager.h"

#include "common/base/core/EFile.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/ResourceLoader.h"
#include "platform/os/OSThread.h"

#include <cstdint>

EQuickdataManager _quickdataman;

void EQuickdataManager::SetCurrentLanguage(int32_t lang)
{
    FreeUnreferencedResources();
    m_iLanguage = lang;
}

EResource* EQuickdataManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    auto* const res = new ERQuickdata;
    if (!res) return nullptr;
    res->SetResId(id);
    const int32_t start = file->Tell();
    res->Load(*file, m_iLanguage, length);
    // Whatever the reader consumed, the next entry starts behind this one.
    if (start >= 0) SeekToEntryEnd(*file, int64_t(start) + length);
    return res;
}

void EQuickdataManager::Reload(uint32_t id)
{
    // The reference keeps the table alive while it is reread; a table still
    // loading is not loaded yet.
    EResource* res = nullptr;
    if (!TryIncrementResource(id, res)) return;
    uint32_t pos = 0;
    uint32_t len = 0;
    EFile* const file = LookupId(id, pos, len) ? GetArchiveFile() : nullptr;
    if (file && _pResLoader && pos <= uint32_t(INT32_MAX)) {
        // A command the loader has in hand finishes first: the archive is
        // ours alone only once the loader is idle.
        _pResLoader->PauseLoads();
        while (_pResLoader->IsBusy()) OSYieldThread();
        if (file->Seek(int32_t(pos), EFile::ST_SET) == int32_t(pos)) static_cast<ERQuickdata*>(res)->Reload(*file, len);
        _pResLoader->UnPauseLoads();
    }
    ReleaseById(id, ENABLE_CACHING);
}
