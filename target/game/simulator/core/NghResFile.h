// NghResFile: the neighbourhood save image. Towards the simulator it is a
// resource file (iResFile) whose twelve resource types are kept as lists in
// memory, in three groups: the neighbourhood's, one set per house (house
// types always mean the current house's) and the user's. It packs the lists
// group by group into the fixed, checksummed sub-sections of the image held
// by its MemoryCardCache, and unpacks them back. One global instance lives
// for the run (GetNghResFile); others may exist beside it, sharing the
// statics.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghLayout.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class EFile;

struct NghResFileWriteInfo {
    NghResFileWriteInfo* pNext;
    Memory::HandleNode* handle;
    uint16_t resIndex;
};

struct SaveRecord {
    uint32_t size;
    void* ptr;
};
using RegistryCallback = void (*)(SectionID section, SaveRecord& record);

struct RegistryNode {
    RegistryID id;
    RegistryCallback saveSection;
    RegistryCallback loadSection;
    RegistryCallback saveComplete;
};

class NghResFile : public iResFile {
public:
    static constexpr uint32_t kNghTypes = 4, kHouseTypes = 6, kUserTypes = 2;
    static constexpr uint32_t kMaxHouses = 28, kMaxThumbnails = 6, kMaxRegistry = 8;
    static constexpr uint32_t kPathCapacity = 1024;

    enum SectionRole : int32_t { kRoleHost, kRoleBoth, kRoleThumbs, kRoleHouse };

    // Test hook: from now on the operation fails with code and changes
    // nothing; 0 lets it work again.
    enum Operation : int32_t { kOpAdd, kOpWrite, kOpRemove, kOpGetByID, kOpCount };
    void InjectError(Operation op, int32_t code) { fInjected[op] = code; }

    NghResFile();
    ~NghResFile() override;

    // iResFile. A type outside the twelve has no list: it counts 0, finds
    // nothing, and Add refuses it with kResErrBadTypeIndex (the handle stays
    // the caller's).
    int32_t Create(const char* name) override;
    int32_t Delete(const char*) override { return 0; }
    int32_t Open(const char*) override { return 0; }
    int32_t CloseForReopen() override { return 0; }
    int32_t Reopen() override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Update() override { return 0; }
    bool Writable() override { return false; }
    void GetFileName(StringBuffer& out) override;
    bool ValidFile() override { return true; }
    int16_t CountTypes() override { return 0; }
    int32_t GetIndType(int16_t) override { return 0; }
    int16_t Count(int32_t type) override;
    Memory::HandleNode* GetByID(int32_t type, int16_t id, Swizzler swizzle) override;
    Memory::HandleNode* GetByName(int32_t, const StringBuffer&, Swizzler) override { return nullptr; }
    // 1-based; remembers the node for GetID.
    Memory::HandleNode* GetByIndex(int32_t type, int16_t index, Swizzler swizzle) override;
    void GetName(Memory::HandleNode*, StringBuffer&) override {}
    int32_t GetResType(Memory::HandleNode*) override { return 0; }
    // The id of the node the last GetByIndex returned, whatever handle is
    // passed: callers pair the two.
    void GetID(Memory::HandleNode* h, int16_t& id) override;
    void GetIndex(Memory::HandleNode*, int16_t&) override {}
    void FindUniqueName(int32_t, StringBuffer&) override {}
    int16_t FindUniqueID(int32_t) override { return 0; }
    int32_t Detach(Memory::HandleNode*) override { return 0; }
    int32_t Load(Memory::HandleNode*) override { return 0; }
    bool IsLittleEndian(Memory::HandleNode*) override { return true; }
    int32_t SetID(Memory::HandleNode*, int16_t) override { return 0; }
    // Takes the handle: replaces the resource of that id, removes it when the
    // handle is empty, or appends a new one.
    int32_t Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer& name, bool flag) override;
    int32_t Write(Memory::HandleNode* h) override;
    // Takes a resource the file holds out of its list and frees it.
    int32_t Remove(Memory::HandleNode* h) override;
    int32_t SetInfo(Memory::HandleNode*, int16_t, const StringBuffer&, uint8_t) override { return 0; }

    static int32_t GetNghIndex(uint32_t type);
    static int32_t GetHouseIndex(uint32_t type);
    static int32_t GetUserIndex(uint32_t type);
    // The type's list head (a house type's in the current house), or null.
    NghResFileWriteInfo** FindListByResType(uint32_t type);

    // 1-based. A house outside 1..houses leaves no current house (0): house
    // types then have no list.
    void SetCurrentHouse(uint32_t house);
    uint32_t GetCurrentHouse() const { return m_bHasCurrentHouse ? m_uCurrentHouse + 1 : 0; }
    static uint32_t GetNumHouses() { return s_nNumHouses; }
    static uint32_t GetNumThumbnails() { return s_nNumThumbnails; }
    static uint32_t GetNumModifiableFamilies() { return s_nNumModifiableFamilies; }
    static uint32_t GetNumVoksPerFamily() { return s_nNumVoksPerFamily; }
    const NghLayout* GetLayout() const { return m_pLayout; }
    void SetLayout(const NghLayout* layout);
    MemoryCardCache* GetMemoryCardCache();

    int32_t GetSourceType() const { return m_nSourceType; }
    const char* GetSourceFilePath() const { return m_sSourceFilePath; }
    // The file unread sections come from (source type 1).
    void SetSourceFile(const char* path);
    void SetSourceToCache();

    bool IsSectionLoaded(int32_t role);
    void FlushSection(int32_t role);

    EMC_OpStatus ReadHostSection(uint8_t* buffer, bool native);
    EMC_OpStatus ReadBothSection(uint8_t* buffer, bool native);
    EMC_OpStatus ReadThumbSection(uint8_t* buffer, bool native);
    EMC_OpStatus ReadThumbSubSection(uint8_t* buffer, uint32_t slot, bool native);
    EMC_OpStatus WriteHostSection(uint8_t* buffer);
    EMC_OpStatus WriteBothSection(uint8_t* buffer);
    EMC_OpStatus WriteThumbSection(uint8_t* buffer);
    EMC_OpStatus WriteThumbSubSection(uint8_t* buffer, uint32_t slot, uint32_t& dataSize, uint32_t& packedSize);

    EMC_OpStatus LoadHouseContents(uint32_t house, uint8_t* buffer, bool native);
    EMC_OpStatus SaveHouseContents(uint32_t house, uint8_t* buffer);
    void FlushHouseContents(uint32_t house);
    void FlushAllHouseContents();
    bool AreHouseContentsLoaded(uint32_t house);
    void FlushHouseData(uint32_t house);

    EMC_OpStatus SaveToMemoryCardCache();
    EMC_OpStatus LoadFromMemoryCardCache();

    void FlushAllData();
    void FlushCharacterData(bool all);
    void FlushNeighborData();
    void reset();

    static EMC_OpStatus ValidateSaveGame(const char* name, MemoryDevicePort_t port, bool valid);
    static EMC_OpStatus IsSaveGameValid(const char* name, MemoryDevicePort_t port, bool& valid);

    void StoreThumbGUID(uint32_t slot, uint32_t guid);
    uint32_t GetThumbGUID(uint32_t slot) const;
    static int32_t GetResIDFromThumbID(uint32_t slot) { return int32_t(slot) + 1; }
    int32_t GetResIDFromThumbGUID(uint32_t guid) const;

    bool RegisterSection(RegistryID registry, RegistryCallback save, RegistryCallback load,
                         RegistryCallback saveComplete);
    RegistryNode* FindNodeInRegistry(RegistryID registry);
    bool SectionSaveViaRegistry(RegistryID registry, SectionID section, SaveRecord& record);
    bool SectionLoadViaRegistry(RegistryID registry, SectionID section, SaveRecord& record);
    bool SaveCompleteViaRegistry(RegistryID registry, SectionID section, SaveRecord& record);

    void SetStoreChecksum(bool store) { m_bStoreChecksum = store; }
    void SetConvertingFromV10ToV11(bool converting) { m_bConvertingFromV10ToV11 = converting; }
    static void ResetChecksums();
    static uint32_t GetBothSectionChecksum() { return m_uBothSectionChecksum; }
    static uint32_t GetLastBothSectionChecksum() { return m_uLastBothSectionChecksum; }

    // The header followed by the unpacked payload in a new buffer (free it
    // with SaveImageFree), or null when the stored sub-section of at most
    // capacity bytes fails its checks. A little-endian header is made
    // native in place.
    uint8_t* DecompressSection(uint8_t* header, uint32_t capacity, bool native);

    static constexpr const char* s_saveFileName = "SaveGame";
    static constexpr const char* s_configFileName = "SaveGame";
    // 15 printable characters and a zero.
    static constexpr char s_ValidationValue[16] = "VoksSaveIsWhole";

    // Puts the statics back as a new run has them.
    static void ResetStaticsForTest();
    // The house count a neighbourhood of that many houses would give.
    static void SetNumHousesForTest(uint32_t n) { s_nNumHouses = n; }

private:
    struct HouseLists {
        NghResFileWriteInfo* list[kHouseTypes];
    };

    void Init();
    static void DeleteList(NghResFileWriteInfo*& head);
    static uint32_t CountList(const NghResFileWriteInfo* head);
    // Packs the lists behind a header of the section type into a sub-section
    // of subSectionSize bytes; then to buffer or into the cache at offset.
    EMC_OpStatus PackLists(NghResFileWriteInfo** const* lists, const uint32_t* types, uint32_t listCount,
                           uint32_t sectionType, uint32_t subSectionSize, uint32_t offset, uint8_t* buffer);
    // Adds the entries first..first + count - 1 of an unpacked sub-section.
    bool AddEntries(const uint8_t* unpacked, uint32_t first, uint32_t count, bool native);
    // Checks that every entry of the unpacked table lies in the payload.
    static bool TableFits(const uint8_t* unpacked, uint32_t unpackedSize, bool native);
    uint8_t* ReadSection(uint32_t offset, uint32_t size, bool& native, EMC_OpStatus& status);
    EMC_OpStatus ReadPacked(uint8_t* buffer, bool native, uint32_t offset, uint32_t size, bool hostPattern);

    int32_t m_nSourceType = 1;
    char m_sSourceFilePath[kPathCapacity] = {};
    RegistryNode m_registry[kMaxRegistry] = {};
    uint32_t m_registryCount = 0;
    uint32_t m_uCurrentHouse = 0;
    bool m_bHasCurrentHouse = true;
    NghResFileWriteInfo* m_ppNghWriteInfo[kNghTypes] = {};
    HouseLists m_ppHouseWriteInfo[kMaxHouses] = {};
    NghResFileWriteInfo* m_ppUserWriteInfo[kUserTypes] = {};
    NghResFileWriteInfo* m_pLastGetByIndexNode = nullptr;
    MemoryCardCache m_memoryCardCache;
    uint32_t m_pThumbGUID[kMaxThumbnails] = {};
    const NghLayout* m_pLayout = nullptr;
    bool m_bStoreChecksum = true;
    bool m_bConvertingFromV10ToV11 = false;
    int32_t fInjected[kOpCount] = {};

    static inline uint32_t s_nNumThumbnails = 6;
    static inline uint32_t s_nNumHouses = 28;
    static inline uint32_t s_nNumModifiableFamilies = 6;
    static inline uint32_t s_nNumVoksPerFamily = 6;
    static inline uint32_t m_uBothSectionChecksum = 0;
    static inline uint32_t m_uLastBothSectionChecksum = 0;

public:
    // The default neighbourhood a new game starts from (a little-endian
    // image of version 10 or 11 among the game's data), and image files read
    // or written whole.
    // Brings root directory + name into the cache as a native version-11
    // image; the source is then the cache. EMC_FAILURE for a file that does
    // not open or whose version is neither 10 nor 11.
    EMC_OpStatus CopyDefaultNghToCache(const char* name);
    // The host section's version word, 0 when the header cannot be read; the
    // position is kept.
    static uint32_t ReadNghVersion(EFile* file);
    EMC_OpStatus CopyDefaultNghToCache_Version11(EFile* file);
    EMC_OpStatus ConvertDefaultNghToVersion11(EFile* file);
    // Makes house destination of this image a copy of house sourceHouse of
    // source (this image or another, reloaded from its own file).
    EMC_OpStatus CopyHouse(uint32_t destination, NghResFile* source, uint32_t sourceHouse);
    // Root directory + name; false (path empty) when it does not fit.
    static bool GetDefaultNghPath(const char* name, char (&path)[kPathCapacity]);
    // 0, or -1 when the file cannot be opened or read.
    int32_t LoadFromFile(const char* name);
    // The whole image written to the host file: 0, -42 when the file cannot
    // be written (it keeps what it held), -50 when a section cannot be packed
    // or a house cannot be unpacked (no file is touched then).
    int32_t SaveToFileInMemoryBlocks(const char* name) { return SaveToHostFiles(&name, 1); }
    // The image packed once and written whole to each named host file in
    // turn; the first that cannot be written ends it with -42, the files
    // before it written, it and those after it as they were.
    int32_t SaveToHostFiles(const char* const* names, uint32_t count);
    // The image as its file holds it, GetLayout()->GetTotalSize() bytes
    // into out: 0, or -50 as above.
    int32_t PackImage(uint8_t* out);
    // The type of a house's list by its index (the order of GetHouseIndex).
    static uint32_t GetHouseTypeCode(uint32_t index);

private:
    // Whether the source file's headers and tables are in the console's
    // order (an export read back) rather than the content tools'.
    bool m_bSourceFileNative = false;
};

// The game's one save image, null until the application makes it.
NghResFile* GetNghResFile();
void SetNghResFile(NghResFile* image);
