#include "common/engine/resource/Quickdata.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFile.h"
#include "common/engine/resource/QuickdataManager.h"

namespace {

constexpr uint32_t kObjectAlignment = 8;

// The entry's bytes, read whole into a scratch block from the main heap; the
// image copies what it keeps into its own block. Null on a short read.
uint8_t* ReadEntry(EFile& file, uint32_t length)
{
    if (length == 0) return nullptr;
    auto* const pBytes = static_cast<uint8_t*>(ContainerMainAlloc(length));
    if (!pBytes) return nullptr;
    if (file.Read(pBytes, length) != length) {
        ContainerMainFree(pBytes);
        return nullptr;
    }
    return pBytes;
}

}  // namespace

void* ERQuickdata::operator new(size_t size) noexcept { return _quickdataman.Alloc(uint32_t(size), kObjectAlignment); }

void ERQuickdata::operator delete(void* p) noexcept { _quickdataman.Free(p); }

bool ERQuickdata::Load(EFile& file, int32_t language, uint32_t length)
{
    reset();
    uint8_t* const pEntry = ReadEntry(file, length);
    if (!pEntry) return false;
    const bool bLoaded = m_image.Load(pEntry, length, language, this);
    ContainerMainFree(pEntry);
    if (bLoaded) SetResSize(GetImageSize());
    return bLoaded;
}

bool ERQuickdata::Reload(EFile& file, uint32_t length)
{
    uint8_t* const pEntry = ReadEntry(file, length);
    if (!pEntry) return false;
    const bool bReloaded = m_image.Reload(pEntry, length, _quickdataman.GetCurrentLanguage());
    ContainerMainFree(pEntry);
    return bReloaded;
}
