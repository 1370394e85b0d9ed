/*
 * Holds a save game in memory as one buffer per sub-section plus a config block, and moves it to
 * and from the memory card. Init has to succeed before sections can be put. A load reads the file
 * chunk by chunk, gives registry sub-sections to the save image, and checks and stores the packed
 * ones. A save goes the other way and brackets the writing with the validity marker, cleared first
 * and set last, so an interrupted save does not pass for a good one. Separate valid flags tell
 * whether sections and config may be read.
 */
#include "target/game/simulator/core/MemoryCardCache.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"

#include <cstring>

namespace {

constexpr uint32_t kAlignment = 64;
// Buffers of the two growing section kinds in PutSection are rounded up to this step, so small
// changes in length can reuse the same buffer.
constexpr uint32_t kSizeStep = 8192;

using Header = NghResFileSectionHeader;

}  // namespace

// Memory comes zeroed. A size of 0 still asks for one byte, so that a null result means failure
// and not an empty sub-section.
uint8_t* SaveImageAlloc(uint32_t size)
{
    void* const p = ResourceHeap()->MallocAlignedWrapper(size == 0 ? 1 : size, kAlignment, 0, 0);
    if (p) std::memset(p, 0, size);
    return static_cast<uint8_t*>(p);
}

void SaveImageFree(void* p)
{
    OvHeap::FreeByAddress(p);
}

// Keeps a block that is already there, contents included; whether those mean anything is told by
// m_configValid.
bool MemoryCardCache::AllocConfig()
{
    if (!m_configCache) m_configCache = SaveImageAlloc(kConfigSize);
    return m_configCache != nullptr;
}

bool MemoryCardCache::Init(const NghLayout* layout)
{
    // A repeated call succeeds without looking at its layout; changing the layout takes a Destroy
    // first.
    if (m_systemInitialized) return true;
    if (!layout || layout->GetSubSectionCnt() > kMaxSubSections) return Refuse(CacheInvalid);
    // The pointer is kept, not a copy, so the layout must outlive its use here.
    m_pLayout = layout;
    m_cacheValid = false;
    m_configValid = false;
    DestroySubsectionCache();
    if (!AllocConfig()) return Refuse(NotEnoughMemory);
    // Set last, so that an Init that ran out of memory can be tried again.
    m_systemInitialized = true;
    m_lastError = NoError;
    return true;
}

void MemoryCardCache::DestroySubsectionCache()
{
    for (uint32_t i = 0; i < kMaxSubSections; ++i) {
        SaveImageFree(m_cache[i]);
        m_cache[i] = nullptr;
        m_cacheSizes[i] = 0;
    }
}

// The valid flags fall together with the buffers, so GetSection refuses and GetConfig loads afresh
// instead of reading freed memory.
void MemoryCardCache::Destroy()
{
    DestroySubsectionCache();
    SaveImageFree(m_configCache);
    m_configCache = nullptr;
    m_cacheValid = false;
    m_configValid = false;
    m_systemInitialized = false;
}

// These two sub-sections are handled as plain bytes: no size is read from a header, nothing is
// converted and no checksum is tested.
bool MemoryCardCache::IsRawSubSection(const NghLayout& layout, uint32_t offset) const
{
    return offset == 0 || offset == layout.GetSectionOffset(NghLayout::kValiditySection);
}

bool MemoryCardCache::IsCached(const NghLayout& layout, uint32_t offset) const
{
    const uint32_t index = layout.GetSubSectionNumberForOffset(offset);
    return index < kMaxSubSections && m_cache[index] != nullptr;
}

// Replaces the whole sub-section at offset with a copy of bytes, which stay the caller's. The
// buffer may be larger than length, and the rest of it is zero.
bool MemoryCardCache::PutSection(const NghLayout& layout, const void* bytes, uint32_t offset, uint32_t length)
{
    if (!m_systemInitialized) return Refuse(CacheInvalid);
    const uint32_t index = layout.GetSubSectionNumberForOffset(offset);
    const uint32_t section = layout.GetSectionNumberForOffset(offset);
    // Nothing may land outside its sub-section: a longer put would grow the
    // buffer beyond what the device pass writes back.
    if (index >= layout.GetSubSectionCnt() || index >= kMaxSubSections ||
        length > layout.GetSubSectionSize(section)) {
        return Refuse(CacheInvalid);
    }
    uint32_t allocSize = length;
    if (section == NghLayout::kHostSection) {
        allocSize = layout.GetSectionTotalSize(section);
    } else if (section == NghLayout::kBothSection || section == NghLayout::kHouseSection) {
        // Rounds up to whole steps: 10000 bytes take 16384, and 8192 stay 8192.
        allocSize = (length + kSizeStep - 1) / kSizeStep * kSizeStep;
    }
    if (m_cache[index] && m_cacheSizes[index] != allocSize) {
        SaveImageFree(m_cache[index]);
        m_cache[index] = nullptr;
    }
    if (!m_cache[index]) m_cache[index] = SaveImageAlloc(allocSize);
    if (!m_cache[index]) {
        // The old buffer is already gone at this point, so the slot is left empty with size 0.
        m_cacheSizes[index] = 0;
        return Refuse(NotEnoughMemory);
    }
    m_cacheSizes[index] = allocSize;
    // A reused buffer still holds the previous contents, which would show past the end of a
    // shorter put.
    std::memset(m_cache[index], 0, allocSize);
    if (length > 0) std::memcpy(m_cache[index], bytes, length);
    // One put is enough to set this; SaveAllToMemoryCard therefore checks the sub-sections it
    // needs one by one.
    m_cacheValid = true;
    return true;
}

// Fills all length bytes of the caller's buffer: first the cached bytes in use, then zeros. With
// 16384 cached, 10000 in use by the header and a length of 20000, 10000 are copied and 10000 are
// zero. A length below the bytes in use cuts the copy short and still returns true.
bool MemoryCardCache::GetSection(const NghLayout& layout, void* bytes, uint32_t offset, uint32_t length)
{
    if (!m_cacheValid) return Refuse(CacheInvalid);
    const uint32_t index = layout.GetSubSectionNumberForOffset(offset);
    if (index >= kMaxSubSections || !m_cache[index]) return Refuse(LoadError);
    const uint8_t* const cached = m_cache[index];
    uint64_t inUse = m_cacheSizes[index];
    // The header is read only when the buffer is long enough to hold one, and its size can lower
    // the count but not raise it above the buffer.
    if (!IsRawSubSection(layout, offset) && inUse >= Header::kStoredSize) {
        const uint64_t size = Header::GetSize(cached, true);
        if (size < inUse) inUse = size;
    }
    const uint32_t copy = inUse < length ? uint32_t(inUse) : length;
    std::memset(bytes, 0, length);
    std::memcpy(bytes, cached, copy);
    return true;
}

bool MemoryCardCache::CacheNghSection(const NghLayout& layout, uint8_t* bytes, uint32_t offset, uint32_t length,
                                      bool native)
{
    if (IsRawSubSection(layout, offset)) return PutSection(layout, bytes, offset, length);
    if (length < Header::kStoredSize) return Refuse(SaveError);
    // Converts in the caller's buffer, and before the size is read from it.
    if (m_sourceIsFile && !native) Header::MakeNative(bytes);
    const uint64_t size = Header::GetSize(bytes, true);
    // A sub-section whose bytes in use overrun it is refused from a file too:
    // kept, it would be read past its end when unpacked.
    if (size > length) return Refuse(SaveError);
    // Bytes from the card must have a size and a matching checksum. The test above has already
    // kept the size within length, so the checksum does not run past the chunk.
    if (!m_sourceIsFile) {
        if (size == 0 || EMemoryCard::VerifyChecksum<Header>(bytes, uint32_t(size)) != EMC_SUCCESS) {
            return Refuse(SaveError);
        }
    }
    // Only the bytes in use are kept, not the full length; GetSection puts the zeros back.
    return PutSection(layout, bytes, offset, uint32_t(size));
}

NghResFile* MemoryCardCache::Owner() const
{
    return m_pOwner ? m_pOwner : GetNghResFile();
}

EMC_OpStatus MemoryCardCache::LoadCacheFromMemoryCard(MemoryDevicePort_t port)
{
    NghResFile* const image = Owner();
    if (!image) return Fail(LoadError, EMC_FAILURE);
    return LoadCacheFromMemoryCard(port, *image);
}

EMC_OpStatus MemoryCardCache::LoadCacheFromMemoryCard(MemoryDevicePort_t port, NghResFile& image)
{
    // Makes CacheNghSection test checksums for what this load brings in.
    m_sourceIsFile = false;
    if (!_pMemoryCard) return Fail(LoadError, EMC_NOCARD);
    if (!m_systemInitialized && !Init(image.GetLayout())) return EMC_FAILURE;
    const NghLayout& layout = *image.GetLayout();
    EMC_OpStatus status = _pMemoryCard->OpenForIO(NghResFile::s_saveFileName, port);
    if (status != EMC_SUCCESS) return Fail(LoadError, status);
    // Dropped only once the file is open: a card that cannot be opened leaves an earlier cache
    // usable.
    m_cacheValid = false;
    // One buffer, large enough for the largest section, serves the chunks in turn. Without it the
    // loop is skipped, but the file is still closed below.
    uint8_t* const buffer = SaveImageAlloc(layout.GetSectionMaxSize());
    if (!buffer) status = EMC_FAILURE;
    for (NghSubSectionIterator it(layout); buffer && it.GetCurrSubSectionSize() != 0; it.Next()) {
        const uint32_t size = it.GetCurrSubSectionSize();
        const uint32_t offset = it.GetCurrOffset();
        status = _pMemoryCard->LoadDataChunkS(NghResFile::s_saveFileName, port, size, offset, buffer);
        if (status != EMC_SUCCESS) break;
        RegistryID registry = RegistryNullId;
        SectionID section = SectionNullId;
        if (layout.IsOffsetARegistrySubSection(offset, registry, section)) {
            // The record points into the shared buffer, which the next chunk overwrites, so the
            // receiver has to take what it needs during the call.
            SaveRecord record{size, buffer};
            image.SectionLoadViaRegistry(registry, section, record);
            continue;
        }
        if (!CacheNghSection(layout, buffer, offset, size, false)) {
            status = EMC_FAILURE;
            break;
        }
    }
    SaveImageFree(buffer);
    if (status == EMC_SUCCESS) image.SetSourceToCache();
    _pMemoryCard->CloseForIO(NghResFile::s_saveFileName, port);
    if (status != EMC_SUCCESS) {
        // PutSection raised the flag with the first sub-section stored, so a load that broke off
        // has to lower it again.
        m_cacheValid = false;
        return Fail(LoadError, status);
    }
    m_cacheValid = true;
    return status;
}

// Writes the whole file anew from the cache, the config block and the registry. The order is
// fixed: check that everything is there, clear the old marker, create the file, write the
// sub-sections, then the config, and the marker last.
EMC_OpStatus MemoryCardCache::SaveAllToMemoryCard(MemoryDevicePort_t port)
{
    if (!m_cacheValid || !m_configValid || !m_pLayout) return Fail(CacheInvalid, EMC_FAILURE);
    const NghLayout& layout = *m_pLayout;
    // Every packed sub-section must be there before the old file is touched:
    // one written as zeros would make a file that never loads, reported as
    // a good save.
    for (NghSubSectionIterator it(layout); it.GetCurrSubSectionSize() != 0; it.Next()) {
        RegistryID registry = RegistryNullId;
        SectionID section = SectionNullId;
        // The sections up to the validity section are not demanded from the cache; the config
        // block and the marker are written separately at the end.
        if (it.GetCurrSection() <= NghLayout::kValiditySection) continue;
        if (layout.IsOffsetARegistrySubSection(it.GetCurrOffset(), registry, section)) continue;
        if (!IsCached(layout, it.GetCurrOffset())) return Fail(CacheInvalid, EMC_FAILURE);
    }
    if (!_pMemoryCard) return Fail(SaveError, EMC_NOCARD);
    const char* const name = NghResFile::s_saveFileName;
    // The zero fill reaches the old marker only after its first blocks: a
    // save cut before that would leave the last save's marker over a file
    // already part cleared. A file that does not open has none to clear.
    bool hadMarker = false;
    if (NghResFile::IsSaveGameValid(name, port, hadMarker) == EMC_SUCCESS && hadMarker) {
        const EMC_OpStatus cleared = NghResFile::ValidateSaveGame(name, port, false);
        if (cleared != EMC_SUCCESS) return Fail(SaveError, cleared);
    }
    EMC_OpStatus status = _pMemoryCard->CreateFileS(name, port, layout.GetTotalSize());
    if (status == EMC_SUCCESS) status = NghResFile::ValidateSaveGame(name, port, false);
    if (status != EMC_SUCCESS) return Fail(SaveError, status);

    status = _pMemoryCard->OpenForIO(name, port);
    if (status != EMC_SUCCESS) return Fail(SaveError, status);
    uint8_t* const buffer = SaveImageAlloc(layout.GetSectionMaxSize());
    if (!buffer) status = EMC_FAILURE;
    NghResFile* const image = Owner();
    for (NghSubSectionIterator it(layout); buffer && it.GetCurrSubSectionSize() != 0; it.Next()) {
        const uint32_t size = it.GetCurrSubSectionSize();
        const uint32_t offset = it.GetCurrOffset();
        RegistryID registry = RegistryNullId;
        SectionID section = SectionNullId;
        if (layout.IsOffsetARegistrySubSection(offset, registry, section)) {
            SaveRecord record{0, nullptr};
            if (image) image->SectionSaveViaRegistry(registry, section, record);
            // A record longer than its sub-section would run into the next one in the file.
            if (record.size > size || (record.size > 0 && !record.ptr)) {
                status = EMC_FAILURE;
                break;
            }
            if (record.size > 0) {
                // Copied first, so the card gets the buffer made by SaveImageAlloc with its
                // alignment, whatever record.ptr points at.
                std::memcpy(buffer, record.ptr, record.size);
                status = _pMemoryCard->SaveDataChunkS(name, port, record.size, offset, buffer);
            }
            // Called after a failed write as well, which is why status is tested only afterwards;
            // record.ptr is not used beyond this point.
            if (image) image->SaveCompleteViaRegistry(registry, section, record);
            if (status != EMC_SUCCESS) break;
            continue;
        }
        if (IsRawSubSection(layout, offset)) continue;
        if (!GetSection(layout, buffer, offset, size)) {
            status = EMC_FAILURE;
            break;
        }
        const uint64_t inUse = Header::GetSize(buffer, true);
        // Writes no more than is in use: with 10000 of 65536 bytes in use, 10000 go out and the
        // rest stays as file creation left it.
        const uint32_t length = inUse < size ? uint32_t(inUse) : size;
        if (length == 0) continue;
        status = _pMemoryCard->SaveDataChunkS(name, port, length, offset, buffer);
        if (status != EMC_SUCCESS) break;
    }
    SaveImageFree(buffer);
    _pMemoryCard->CloseForIO(name, port);
    if (status == EMC_SUCCESS) status = _pMemoryCard->SaveDataChunkS(name, port, kConfigSize, kConfigOffset, m_configCache);
    // Reached only when all writes before it succeeded; otherwise the marker stays cleared.
    if (status == EMC_SUCCESS) status = NghResFile::ValidateSaveGame(name, port, true);
    if (status != EMC_SUCCESS) m_lastError = SaveError;
    return status;
}

// Needs no Init, since it makes the config block itself. It reads from the config file, while a
// save writes the block into the save file.
EMC_OpStatus MemoryCardCache::LoadConfigFromMemoryCard(MemoryDevicePort_t port)
{
    if (!AllocConfig()) return Fail(NotEnoughMemory, EMC_FAILURE);
    if (!_pMemoryCard) return Fail(LoadError, EMC_NOCARD);
    EMC_OpStatus status = _pMemoryCard->OpenForIO(NghResFile::s_configFileName, port);
    if (status == EMC_SUCCESS) {
        status = _pMemoryCard->LoadDataChunkS(NghResFile::s_configFileName, port, kConfigSize, kConfigOffset,
                                              m_configCache);
        _pMemoryCard->CloseForIO(NghResFile::s_configFileName, port);
    }
    if (status != EMC_SUCCESS) return Fail(LoadError, status);
    m_configValid = true;
    return status;
}

// Reads the card only while no valid config is held; after that port plays no part.
bool MemoryCardCache::GetConfig(void* bytes, uint32_t length, MemoryDevicePort_t port)
{
    if (length > kConfigSize) return Refuse(InvalidSize);
    if (!m_configValid) {
        if (!AllocConfig()) return Refuse(NotEnoughMemory);
        if (LoadConfigFromMemoryCard(port) != EMC_SUCCESS) return Refuse(CacheInvalid);
    }
    std::memcpy(bytes, m_configCache, length);
    return true;
}

bool MemoryCardCache::PutConfig(const void* bytes, uint32_t length)
{
    if (!m_systemInitialized) return Refuse(CacheInvalid);
    if (length > kConfigSize) return Refuse(InvalidSize);
    if (!AllocConfig()) return Refuse(NotEnoughMemory);
    // A shorter length replaces just the front of the block; the bytes behind keep their former
    // values, or zeros in a new block.
    std::memcpy(m_configCache, bytes, length);
    m_configValid = true;
    return true;
}

// Works on the cache that belongs to the global save image, and fails without one.
EMC_OpStatus MemoryCardCache::LoadMemoryCardToCache(MemoryDevicePort_t port)
{
    NghResFile* const image = GetNghResFile();
    if (!image) return EMC_FAILURE;
    return image->GetMemoryCardCache()->LoadCacheFromMemoryCard(port, *image);
}

EMC_OpStatus MemoryCardCache::SaveMemoryCardCacheToCard(MemoryDevicePort_t port)
{
    NghResFile* const image = GetNghResFile();
    if (!image) return EMC_FAILURE;
    return image->GetMemoryCardCache()->SaveAllToMemoryCard(port);
}

// Without a save image the size is taken from a V11 layout made on the spot, so it can be asked
// for early.
uint32_t MemoryCardCache::GetTotalSaveGameSize()
{
    const NghResFile* const image = GetNghResFile();
    return (image ? *image->GetLayout() : NghLayoutV11()).GetTotalSize();
}

// Packs four numbers into one byte each, the first on top: 1, 2, 3, 4 give 0x01020304. Higher bits
// of each number are dropped, so 256 counts as 0.
uint32_t MemoryCardCache::GetCurrentBuildVerNum(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | (b & 0xFFu) << 16 | (c & 0xFFu) << 8 | (d & 0xFFu);
}
