// MemoryCardCache: the in-memory copy of the save file "SaveGame". It holds
// each sub-section of the save image in its stored (packed) form, and apart
// from them the 8,192-byte configuration block with the options record. Only
// the cache talks to the storage device, and only in whole-file passes: one
// reads every sub-section into the cache, checking each, the other writes
// them all back with the validity marker last. Owned by its NghResFile.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/simulator/core/NghLayout.h"

#include <cstdint>

class NghResFile;

class MemoryCardCache {
public:
    enum MCCError : int32_t { NoError, CacheInvalid, NotEnoughMemory, LoadError, SaveError, InvalidSize };

    static constexpr uint32_t kConfigSize = 8192;
    static constexpr uint32_t kConfigOffset = 8192;
    static constexpr uint32_t kMaxSubSections = 38;

    MemoryCardCache() = default;
    ~MemoryCardCache() { Destroy(); }
    MemoryCardCache(const MemoryCardCache&) = delete;
    MemoryCardCache& operator=(const MemoryCardCache&) = delete;

    // The image whose registry and source the device passes use.
    void SetOwner(NghResFile* owner) { m_pOwner = owner; }

    bool Init(const NghLayout* layout);
    bool IsInitialized() const { return m_systemInitialized; }
    // Frees everything and makes the cache uninitialised.
    void Destroy();
    void DestroySubsectionCache();

    // Stores length bytes as the sub-section at offset.
    bool PutSection(const NghLayout& layout, const void* bytes, uint32_t offset, uint32_t length);
    // Fetches length bytes of the sub-section at offset; past the bytes in
    // use of a packed sub-section the output is zero.
    bool GetSection(const NghLayout& layout, void* bytes, uint32_t offset, uint32_t length);
    // Checks a sub-section read from a file or the device (bytes in use
    // within the sub-section, checksum) and stores its bytes in use.
    bool CacheNghSection(const NghLayout& layout, uint8_t* bytes, uint32_t offset, uint32_t length, bool native);

    EMC_OpStatus LoadCacheFromMemoryCard(MemoryDevicePort_t port);
    EMC_OpStatus LoadCacheFromMemoryCard(MemoryDevicePort_t port, NghResFile& image);
    EMC_OpStatus SaveAllToMemoryCard(MemoryDevicePort_t port);

    EMC_OpStatus LoadConfigFromMemoryCard(MemoryDevicePort_t port);
    bool GetConfig(void* bytes, uint32_t length, MemoryDevicePort_t port);
    bool PutConfig(const void* bytes, uint32_t length);

    void SetSourceIsFile() { m_sourceIsFile = true; }
    MCCError GetLastError() const { return m_lastError; }
    bool IsCacheValid() const { return m_cacheValid; }
    bool IsConfigValid() const { return m_configValid; }
    // Whether the sub-section at offset has a buffer.
    bool IsCached(const NghLayout& layout, uint32_t offset) const;

    // The same passes on the global save image's cache.
    static EMC_OpStatus LoadMemoryCardToCache(MemoryDevicePort_t port);
    static EMC_OpStatus SaveMemoryCardCacheToCard(MemoryDevicePort_t port);
    static uint32_t GetTotalSaveGameSize();
    static uint32_t GetCurrentBuildVerNum(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

private:
    bool AllocConfig();
    // The sub-sections written whole and never checked: the one at offset 0
    // and the validity sub-section.
    bool IsRawSubSection(const NghLayout& layout, uint32_t offset) const;
    NghResFile* Owner() const;
    bool Refuse(MCCError error)
    {
        m_lastError = error;
        return false;
    }
    EMC_OpStatus Fail(MCCError error, EMC_OpStatus status)
    {
        m_lastError = error;
        return status;
    }

    uint8_t* m_configCache = nullptr;
    uint8_t* m_cache[kMaxSubSections] = {};
    uint32_t m_cacheSizes[kMaxSubSections] = {};
    const NghLayout* m_pLayout = nullptr;
    MCCError m_lastError = NoError;
    bool m_cacheValid = false;
    bool m_configValid = false;
    bool m_systemInitialized = false;
    bool m_sourceIsFile = false;
    NghResFile* m_pOwner = nullptr;
};

// Buffers of the save image and its cache: zero-filled, aligned to 64 bytes
// for the storage device, from the resource heap. Null when refused.
uint8_t* SaveImageAlloc(uint32_t size);
void SaveImageFree(void* p);
