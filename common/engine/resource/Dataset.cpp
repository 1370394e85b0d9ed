/*
 * Loads a dataset's members through their kinds' managers and keeps the references in
 * m_resourceList. Load checks the header, drops the old members and lets ReadMembers walk the
 * records; if that fails, Deallocate gives back what was taken. Afterwards a null m_resource marks
 * a member as not held: DelRefSubResources sets it, while AddRefSubResources and
 * TryIncrementSubResources fill it again from the id and manager that stay in the list.
 */
#include "common/engine/resource/Dataset.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/SourceRead.h"
#include "common/engine/resource/DatasetLayout.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/ResourceLoader.h"

#include <cstring>

ESTORABLE_DEFINE(ERDataset)
ESTORABLE_REGISTER_AT_STARTUP(ERDataset, 0, EResource)

namespace {

// The kinds whose members are released through the resource itself.
constexpr uint32_t kModelsManagerType = 4;
constexpr uint32_t kFlashesManagerType = 9;

// Releases a member's reference: models and flashes, and members without a
// manager, through the resource itself; the others by id, with caching.
void Release(const ERDataset::ResourceInfo& info)
{
    const uint32_t type = info.m_manager ? info.m_manager->GetManagerType() : 0;
    if (!info.m_manager || type == kModelsManagerType || type == kFlashesManagerType) info.m_resource->DelRef();
    else info.m_manager->DelRef(info.m_id, ENABLE_CACHING);
}

}  // namespace

void ERDataset::Destruct(void* p)
{
    if (p) static_cast<ERDataset*>(p)->~ERDataset();
}

bool ERDataset::Load(EFile& file, uint32_t length, EDatasetManager::FilterCheckCB filter, void* pUserData,
                     int32_t meta)
{
    EEntryFile entry(file, length);
    EDataHeader header;
    if (!header.Read(entry, kDatasetSignature, kDatasetVersion, kDatasetVersion)) return false;
    SetResSize(header.GetSize());
    _datasetman.SetLoadProgress(0.0f);
    Deallocate();
    const bool read = ReadMembers(entry, filter, pUserData, meta);
    if (!read) Deallocate();
    // Reached after success and failure alike, so the progress does not stay at a member's share
    // once reading has ended.
    _datasetman.SetLoadProgress(-1.0f);
    return read;
}

// The console trusted the member count, D and E; each is checked against
// the bytes left, a member needing at least its record.
bool ERDataset::ReadMembers(EEntryFile& entry, EDatasetManager::FilterCheckCB filter, void* pUserData, int32_t meta)
{
    using M = DatasetMemberLayout;
    uint32_t count = 0;
    if (!entry.Skip(kDatasetSkippedSize) || !ReadBE32(entry, count) || !CheckCountFits(entry, count, M::kStoredSize)) {
        return false;
    }
    m_resourceList.SetSize(0, int32_t(count));
    EFile& file = entry.GetFile();
    const float entryLength = float(entry.GetEnd() - entry.GetStart());
    for (uint32_t i = 0; i < count; ++i) {
        TStoredRecord<M> member;
        const auto* const kind = reinterpret_cast<const char*>(member.Bytes() + M::kKindNameOffset);
        // The kind name is read apart from the rest of the record, so an empty name can end the
        // list without a whole record behind it.
        if (!entry.ReadExact(member.Bytes() + M::kKindNameOffset, M::kKindNameSize)) return false;
        if (kind[0] == '\0') break;
        // The name is used as a C string next, so its NUL must lie within the field.
        if (!std::memchr(kind, 0, M::kKindNameSize)) return false;
        EResourceManager* const manager = _pResLoader ? _pResLoader->FindResourceManager(kind) : nullptr;
        // In an entry of 1000 bytes, a member whose kind name ends at byte 250 reports 0.25.
        if (manager) _datasetman.SetLoadProgress(float(entry.Tell() - entry.GetStart()) / entryLength);
        const uint32_t fixedRest = M::kStoredSize - M::kKindNameSize;
        if (!entry.ReadExact(member.Bytes() + M::kKindNameSize, fixedRest)) return false;
        const uint32_t id = member.Get<M::resId>();
        const uint32_t dataSize = member.Get<M::dataSize>();
        // The extra bytes are skipped first, then dataSize is held against what remains. This
        // keeps memberEnd within the entry.
        if (!entry.Skip(member.Get<M::extraSize>()) || dataSize > entry.GetBytesLeft()) return false;
        if (!manager || (filter && !filter(GetResId(), id, pUserData, meta))) {
            entry.Skip(dataSize);
            continue;
        }
        // The member's manager reads it from the dataset's own file, which
        // is then placed behind the member whatever its reader consumed.
        const int32_t memberEnd = entry.Tell() + int32_t(dataSize);
        EResource* const res = manager->AddRef(id, &file, int32_t(dataSize));
        EResourceManager::SeekToEntryEnd(file, memberEnd);
        // A member whose manager gives null is left out of the list, and the load goes on with the
        // next.
        if (res && !Append({id, manager, res})) {
            // The new reference is not in the list, so the Deallocate in Load would miss it; it
            // has to be released here.
            Release({id, manager, res});
            return false;
        }
    }
    return true;
}

bool ERDataset::Append(const ResourceInfo& info)
{
    const int32_t size = m_resourceList.GetSize();
    m_resourceList.Add(info);
    // The list's growth by one is the test that Add found memory.
    return m_resourceList.GetSize() == size + 1;
}

void ERDataset::AddRefSubResources()
{
    for (int32_t i = 0; i < m_resourceList.GetSize(); ++i) {
        ResourceInfo& info = m_resourceList[i];
        // Members already held are passed over, so a repeated call takes no second reference.
        // Where AddRef gives null the member stays unheld and a later call tries it again.
        if (!info.m_resource && info.m_manager && info.m_id != 0) info.m_resource = info.m_manager->AddRef(info.m_id);
    }
}

void ERDataset::DelRefSubResources()
{
    for (int32_t i = 0; i < m_resourceList.GetSize(); ++i) {
        ResourceInfo& info = m_resourceList[i];
        if (!info.m_resource) continue;
        Release(info);
        // Clearing the pointer keeps a second call from releasing the same reference again.
        info.m_resource = nullptr;
    }
}

bool ERDataset::TryIncrementSubResources()
{
    for (int32_t i = 0; i < m_resourceList.GetSize(); ++i) {
        ResourceInfo& info = m_resourceList[i];
        if (info.m_resource || !info.m_manager || info.m_id == 0) continue;
        if (!info.m_manager->TryIncrementResource(info.m_id, info.m_resource)) {
            // This also releases members that were held before the call, not just those taken in
            // this loop.
            DelRefSubResources();
            return false;
        }
    }
    return true;
}

void ERDataset::Deallocate()
{
    // The references must go first, as the list is the dataset's only record of them.
    DelRefSubResources();
    m_resourceList.Deallocate();
}
