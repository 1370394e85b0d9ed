/*
 * Keeps the resources of the save image in singly linked lists and serves counting, lookup, adding
 * and removal on them. A type code is searched for in three tables, and its position there picks
 * the list head; a house code also goes through the current house, so SetCurrentHouse decides
 * whose resources a call reaches. The lists own their handles, and freeing a node frees its handle
 * with it. GetByIndex leaves a node pointer behind for GetID, so the code that frees nodes clears
 * that pointer as well. The flush methods drop lists by section, by house or by group, and
 * SetLayout also replaces the cache.
 */
#include "target/game/simulator/core/NghResFile.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <cstring>
#include <new>

namespace {

// A code's position is its index into m_ppNghWriteInfo, so the order has to match the enum kNGBH
// to kFAMI below: TATT stands third and kTATT is 2. The two tables after this one pair with their
// enums in the same way.
constexpr uint32_t kNghTypeCodes[NghResFile::kNghTypes] = {NghFourCC("NGBH"), NghFourCC("NBRS"), NghFourCC("TATT"),
                                                           NghFourCC("FAMI")};
constexpr uint32_t kHouseTypeCodes[NghResFile::kHouseTypes] = {NghFourCC("SIMI"), NghFourCC("HOUS"),
                                                               NghFourCC("Arry"), NghFourCC("objt"),
                                                               NghFourCC("ObjM"), NghFourCC("DUMP")};
constexpr uint32_t kUserTypeCodes[NghResFile::kUserTypes] = {NghFourCC("User"), NghFourCC("thmb")};

enum : uint32_t { kNGBH, kNBRS, kTATT, kFAMI };
enum : uint32_t { kSIMI, kHOUS, kArry, kobjt, kObjM, kDUMP };
enum : uint32_t { kUser, kthmb };

NghResFile* g_pNghResFile = nullptr;

// Returns -1 for a code that is not in the table, which is why the result is signed: index 0 is a
// real list.
int32_t IndexIn(const uint32_t* codes, uint32_t count, uint32_t type)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (codes[i] == type) return int32_t(i);
    }
    return -1;
}

}  // namespace

NghResFile* GetNghResFile()
{
    return g_pNghResFile;
}

void SetNghResFile(NghResFile* image)
{
    g_pNghResFile = image;
}

NghResFile::NghResFile()
{
    // Init reads its counts through m_pLayout, so the layout has to be set first.
    m_pLayout = &NghLayoutV11();
    m_memoryCardCache.SetOwner(this);
    Init();
}

NghResFile::~NghResFile()
{
    reset();
}

void NghResFile::Init()
{
    // The four counts are statics shared by all instances, so the image that was constructed or
    // given a new layout last decides what the static getters return.
    s_nNumThumbnails = m_pLayout->GetNumThumbnails();
    s_nNumHouses = m_pLayout->GetNumHouses();
    s_nNumModifiableFamilies = m_pLayout->GetNumModifiableFamilies();
    s_nNumVoksPerFamily = m_pLayout->GetNumVoksPerFamily();
    std::memset(m_pThumbGUID, 0, sizeof m_pThumbGUID);
}

void NghResFile::ResetStaticsForTest()
{
    s_nNumThumbnails = 6;
    s_nNumHouses = 28;
    s_nNumModifiableFamilies = 6;
    s_nNumVoksPerFamily = 6;
    ResetChecksums();
    g_pNghResFile = nullptr;
}

void NghResFile::ResetChecksums()
{
    m_uBothSectionChecksum = 0;
    m_uLastBothSectionChecksum = 0;
}

// ---- lists

int32_t NghResFile::GetNghIndex(uint32_t type)
{
    return IndexIn(kNghTypeCodes, kNghTypes, type);
}

int32_t NghResFile::GetHouseIndex(uint32_t type)
{
    return IndexIn(kHouseTypeCodes, kHouseTypes, type);
}

uint32_t NghResFile::GetHouseTypeCode(uint32_t index)
{
    return index < kHouseTypes ? kHouseTypeCodes[index] : 0;
}

int32_t NghResFile::GetUserIndex(uint32_t type)
{
    return IndexIn(kUserTypeCodes, kUserTypes, type);
}

// Gives the address of the list head, not the first node, so a caller can append to an empty list
// or unlink the first node. An empty list is therefore a non-null result pointing at null, while
// null means that there is no list.
NghResFileWriteInfo** NghResFile::FindListByResType(uint32_t type)
{
    if (const int32_t i = GetNghIndex(type); i >= 0) return &m_ppNghWriteInfo[i];
    if (const int32_t i = GetHouseIndex(type); i >= 0) {
        return m_bHasCurrentHouse ? &m_ppHouseWriteInfo[m_uCurrentHouse].list[i] : nullptr;
    }
    if (const int32_t i = GetUserIndex(type); i >= 0) return &m_ppUserWriteInfo[i];
    return nullptr;
}

void NghResFile::DeleteList(NghResFileWriteInfo*& head)
{
    while (NghResFileWriteInfo* const node = head) {
        // The head moves on before its node is freed, so it never points at freed memory, and it
        // is null when the loop ends.
        head = node->pNext;
        Memory::HFree(node->handle);
        delete node;
    }
}

uint32_t NghResFile::CountList(const NghResFileWriteInfo* head)
{
    uint32_t count = 0;
    for (; head; head = head->pNext) ++count;
    return count;
}

void NghResFile::SetCurrentHouse(uint32_t house)
{
    // Lot 0 (no lot) is entered this way; it must not alias house 1's lists.
    m_bHasCurrentHouse = house >= 1 && house <= m_pLayout->GetNumHouses();
    // Stored from 0, passed from 1: house 28 becomes 27. A house out of range only clears the flag
    // and leaves the old index in place, so code has to test the flag before it uses the index.
    if (m_bHasCurrentHouse) m_uCurrentHouse = house - 1;
}

int32_t NghResFile::Create(const char*)
{
    reset();
    return 0;
}

void NghResFile::GetFileName(StringBuffer& out)
{
    out.copy(m_sSourceFilePath);
}

int16_t NghResFile::Count(int32_t type)
{
    NghResFileWriteInfo** const list = FindListByResType(uint32_t(type));
    return list ? int16_t(CountList(*list)) : 0;
}

Memory::HandleNode* NghResFile::GetByID(int32_t type, int16_t id, Swizzler)
{
    if (fInjected[kOpGetByID] != 0) {
        Fail(fInjected[kOpGetByID]);
        return nullptr;
    }
    SetError(0);
    NghResFileWriteInfo** const list = FindListByResType(uint32_t(type));
    for (NghResFileWriteInfo* node = list ? *list : nullptr; node; node = node->pNext) {
        // Ids are signed in the interface but stored unsigned; without the cast an id of -1 would
        // not match the stored 65535.
        if (node->resIndex == uint16_t(id)) return node->handle;
    }
    return nullptr;
}

Memory::HandleNode* NghResFile::GetByIndex(int32_t type, int16_t index, Swizzler)
{
    NghResFileWriteInfo** const list = FindListByResType(uint32_t(type));
    // An index below 1 starts with no node and so finds nothing. Index 3 takes two steps from the
    // head, and an index past the end runs onto null. A failed lookup leaves the node remembered
    // for GetID unchanged.
    NghResFileWriteInfo* node = list && index >= 1 ? *list : nullptr;
    for (int16_t i = 1; node && i < index; ++i) node = node->pNext;
    if (!node) return nullptr;
    m_pLastGetByIndexNode = node;
    return node->handle;
}

void NghResFile::GetID(Memory::HandleNode*, int16_t& id)
{
    id = m_pLastGetByIndexNode ? int16_t(m_pLastGetByIndexNode->resIndex) : 0;
}

int32_t NghResFile::Add(Memory::HandleNode* h, int32_t type, int16_t id, const StringBuffer&, bool)
{
    if (fInjected[kOpAdd] != 0) return Fail(fInjected[kOpAdd]);
    NghResFileWriteInfo** link = FindListByResType(uint32_t(type));
    if (!link) return Fail(kResErrBadTypeIndex);
    while (*link && (*link)->resIndex != uint16_t(id)) link = &(*link)->pNext;
    // The walk stops with link addressing either the pointer to the matching node or the null at
    // the tail. That one pointer serves both to unlink the node and to append a new one at the
    // end, so list order is the order of adding.
    NghResFileWriteInfo* const node = *link;
    SetError(0);
    if (Memory::HGetSize(h) == 0) {
        Memory::HFree(h);
        if (node) {
            *link = node->pNext;
            // GetID would otherwise read the id out of a freed node.
            if (m_pLastGetByIndexNode == node) m_pLastGetByIndexNode = nullptr;
            Memory::HFree(node->handle);
            delete node;
        }
        return 0;
    }
    if (node) {
        // A caller may add the very handle the node already holds. Freeing it then would leave the
        // node with a dead handle.
        if (node->handle != h) Memory::HFree(node->handle);
        node->handle = h;
        return 0;
    }
    NghResFileWriteInfo* const added = new (std::nothrow) NghResFileWriteInfo{nullptr, h, uint16_t(id)};
    // The handle has not been freed or linked at this point, so it still belongs to the caller.
    if (!added) return Fail(kResErrShortWrite);
    *link = added;
    return 0;
}

int32_t NghResFile::Write(Memory::HandleNode*)
{
    if (fInjected[kOpWrite] != 0) return Fail(fInjected[kOpWrite]);
    SetError(0);
    return 0;
}

int32_t NghResFile::Remove(Memory::HandleNode* h)
{
    if (fInjected[kOpRemove] != 0) return Fail(fInjected[kOpRemove]);
    // Unlinks and frees the first node of one list that holds h, and tells whether there was one.
    // Nodes are compared by handle because Remove is given neither type nor id.
    auto take = [&](NghResFileWriteInfo*& head) {
        for (NghResFileWriteInfo** link = &head; *link; link = &(*link)->pNext) {
            NghResFileWriteInfo* const node = *link;
            if (node->handle != h) continue;
            *link = node->pNext;
            if (m_pLastGetByIndexNode == node) m_pLastGetByIndexNode = nullptr;
            Memory::HFree(node->handle);
            delete node;
            return true;
        }
        return false;
    };
    bool found = false;
    // Once found is true the short circuit keeps take from running again, so at most one node
    // goes. The search covers the lists of all houses, not just the current one.
    for (auto& head : m_ppNghWriteInfo) found = found || take(head);
    for (auto& house : m_ppHouseWriteInfo) {
        for (auto& head : house.list) found = found || take(head);
    }
    for (auto& head : m_ppUserWriteInfo) found = found || take(head);
    if (!found) return Fail(kResErrNoSuchName);
    SetError(0);
    return 0;
}

// ---- layout, cache and source

void NghResFile::SetLayout(const NghLayout* layout)
{
    // Setting the layout already in use changes nothing, so callers can ask for one without losing
    // the cache or the house lists. A different layout drops both, while the neighbourhood and
    // user lists stay.
    if (!layout || layout == m_pLayout) return;
    m_memoryCardCache.Destroy();
    m_memoryCardCache.Init(layout);
    for (uint32_t house = 1; house <= kMaxHouses; ++house) {
        for (auto& head : m_ppHouseWriteInfo[house - 1].list) DeleteList(head);
    }
    m_pLastGetByIndexNode = nullptr;
    m_pLayout = layout;
    Init();
    // A current house the new layout lacks falls back to house 1. Going from 28 houses to 27 with
    // house 28 current, the stored 27 is not below 27, so the fallback applies.
    if (m_bHasCurrentHouse && m_uCurrentHouse >= layout->GetNumHouses()) SetCurrentHouse(1);
}

MemoryCardCache* NghResFile::GetMemoryCardCache()
{
    if (!m_memoryCardCache.IsInitialized()) m_memoryCardCache.Init(m_pLayout);
    return &m_memoryCardCache;
}

void NghResFile::SetSourceFile(const char* path)
{
    m_nSourceType = 1;
    m_bSourceFileNative = false;
    // strncpy writes no terminator when the path fills the space it is given, so the last byte is
    // set by hand. A null path is stored as an empty one.
    std::strncpy(m_sSourceFilePath, path ? path : "", kPathCapacity - 1);
    m_sSourceFilePath[kPathCapacity - 1] = '\0';
}

void NghResFile::SetSourceToCache()
{
    SetSourceFile(s_saveFileName);
    // SetSourceFile sets the type to 1, so the 0 has to be written after it.
    m_nSourceType = 0;
}

// ---- loaded state and flushing

bool NghResFile::AreHouseContentsLoaded(uint32_t house)
{
    if (house < 1 || house > m_pLayout->GetNumHouses()) return false;
    // The Arry list alone stands for the contents. A house holding just SIMI and HOUS entries,
    // which go with the host section, counts as not loaded.
    return m_ppHouseWriteInfo[house - 1].list[kArry] != nullptr;
}

bool NghResFile::IsSectionLoaded(int32_t role)
{
    switch (role) {
    case kRoleHost: return m_ppNghWriteInfo[kTATT] != nullptr;
    case kRoleBoth: return m_ppNghWriteInfo[kNGBH] != nullptr;
    case kRoleThumbs: return m_ppUserWriteInfo[kthmb] != nullptr;
    case kRoleHouse: return AreHouseContentsLoaded(GetCurrentHouse());
    default: return false;
    }
}

void NghResFile::FlushSection(int32_t role)
{
    // Loaded is judged by one list per section. When that list is empty, the section's other lists
    // are left as they are.
    if (!IsSectionLoaded(role)) return;
    m_pLastGetByIndexNode = nullptr;
    switch (role) {
    case kRoleHost:
        DeleteList(m_ppNghWriteInfo[kTATT]);
        // SIMI and HOUS sit in the per-house lists but are dropped with the host section, for
        // every house at once. FlushHouseContents leaves them alone for the same reason.
        for (auto& house : m_ppHouseWriteInfo) {
            DeleteList(house.list[kSIMI]);
            DeleteList(house.list[kHOUS]);
        }
        break;
    case kRoleBoth:
        DeleteList(m_ppNghWriteInfo[kNGBH]);
        DeleteList(m_ppNghWriteInfo[kNBRS]);
        DeleteList(m_ppNghWriteInfo[kFAMI]);
        DeleteList(m_ppUserWriteInfo[kUser]);
        break;
    case kRoleThumbs:
        DeleteList(m_ppUserWriteInfo[kthmb]);
        std::memset(m_pThumbGUID, 0, sizeof m_pThumbGUID);
        break;
    case kRoleHouse: FlushHouseContents(GetCurrentHouse()); break;
    default: break;
    }
}

void NghResFile::FlushHouseContents(uint32_t house)
{
    if (house < 1 || house > kMaxHouses) return;
    m_pLastGetByIndexNode = nullptr;
    for (uint32_t type : {kArry, kobjt, kObjM, kDUMP}) DeleteList(m_ppHouseWriteInfo[house - 1].list[type]);
}

void NghResFile::FlushAllHouseContents()
{
    for (uint32_t house = 1; house <= kMaxHouses; ++house) FlushHouseContents(house);
}

void NghResFile::FlushHouseData(uint32_t house)
{
    if (house < 1 || house > kMaxHouses) return;
    m_pLastGetByIndexNode = nullptr;
    // Unlike FlushHouseContents this takes all six lists, SIMI and HOUS included.
    for (auto& head : m_ppHouseWriteInfo[house - 1].list) DeleteList(head);
}

void NghResFile::FlushCharacterData(bool all)
{
    m_pLastGetByIndexNode = nullptr;
    DeleteList(m_ppUserWriteInfo[kUser]);
    if (!all) return;
    DeleteList(m_ppUserWriteInfo[kthmb]);
    std::memset(m_pThumbGUID, 0, sizeof m_pThumbGUID);
}

void NghResFile::FlushNeighborData()
{
    m_pLastGetByIndexNode = nullptr;
    for (auto& head : m_ppNghWriteInfo) DeleteList(head);
}

void NghResFile::FlushAllData()
{
    // With the flag set, the house lists and the cache survive; the user and neighbourhood lists
    // are dropped in either case.
    if (!GetULMGlobals()->m_bKeepCurrentNGHLoaded) {
        for (int32_t role = kRoleHost; role <= kRoleHouse; ++role) FlushSection(role);
        m_memoryCardCache.Destroy();
        FlushAllHouseContents();
    }
    FlushCharacterData(true);
    FlushNeighborData();
}

void NghResFile::reset()
{
    m_pLastGetByIndexNode = nullptr;
    for (auto& head : m_ppNghWriteInfo) DeleteList(head);
    for (auto& house : m_ppHouseWriteInfo) {
        for (auto& head : house.list) DeleteList(head);
    }
    for (auto& head : m_ppUserWriteInfo) DeleteList(head);
    std::memset(m_pThumbGUID, 0, sizeof m_pThumbGUID);
    // House 1 becomes current again even if there was no current house before. Registry, layout,
    // source and cache are not touched by a reset.
    SetCurrentHouse(1);
}

// ---- thumbnails' GUIDs

void NghResFile::StoreThumbGUID(uint32_t slot, uint32_t guid)
{
    if (slot < m_pLayout->GetNumThumbnails() && slot < kMaxThumbnails) m_pThumbGUID[slot] = guid;
}

uint32_t NghResFile::GetThumbGUID(uint32_t slot) const
{
    return slot < kMaxThumbnails ? m_pThumbGUID[slot] : 0;
}

int32_t NghResFile::GetResIDFromThumbGUID(uint32_t guid) const
{
    for (uint32_t slot = 0; slot < m_pLayout->GetNumThumbnails() && slot < kMaxThumbnails; ++slot) {
        // The first matching slot wins. Ids start at 1, so slot 2 gives 3 and the 0 returned below
        // can only mean that no slot matched.
        if (m_pThumbGUID[slot] == guid) return GetResIDFromThumbID(slot);
    }
    return 0;
}

// ---- registry

bool NghResFile::RegisterSection(RegistryID registry, RegistryCallback save, RegistryCallback load,
                                 RegistryCallback saveComplete)
{
    // An id can be registered once; a second attempt fails and keeps the first callbacks. The
    // table holds eight entries and nothing here takes one out.
    if (FindNodeInRegistry(registry) || m_registryCount >= kMaxRegistry) return false;
    m_registry[m_registryCount++] = RegistryNode{registry, save, load, saveComplete};
    return true;
}

RegistryNode* NghResFile::FindNodeInRegistry(RegistryID registry)
{
    for (uint32_t i = 0; i < m_registryCount; ++i) {
        if (m_registry[i].id == registry) return &m_registry[i];
    }
    return nullptr;
}

bool NghResFile::SectionSaveViaRegistry(RegistryID registry, SectionID section, SaveRecord& record)
{
    RegistryNode* const node = FindNodeInRegistry(registry);
    if (node && node->saveSection) node->saveSection(section, record);
    // True says that the id is registered, not that a callback ran: a null callback is skipped and
    // still gives true. The load and complete variants answer in the same way.
    return node != nullptr;
}

bool NghResFile::SectionLoadViaRegistry(RegistryID registry, SectionID section, SaveRecord& record)
{
    RegistryNode* const node = FindNodeInRegistry(registry);
    if (node && node->loadSection) node->loadSection(section, record);
    return node != nullptr;
}

bool NghResFile::SaveCompleteViaRegistry(RegistryID registry, SectionID section, SaveRecord& record)
{
    RegistryNode* const node = FindNodeInRegistry(registry);
    if (node && node->saveComplete) node->saveComplete(section, record);
    return node != nullptr;
}
