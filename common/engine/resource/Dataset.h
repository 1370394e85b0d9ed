// ERDataset: a bundle of resources of any kinds stored together in one
// dataset archive entry ('DTST') and loaded together. Each member is read
// from the dataset's entry by its kind's manager; the dataset keeps one
// reference on each and releases them with itself, or when it enters the
// cache, and takes them again when it is revived. While it reads it reports
// its progress to the dataset manager. The object and its member list live
// in MainHeap.
#pragma once

#include "common/base/core/Array.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class EEntryFile;

class ERDataset : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERDataset)

public:
    struct ResourceInfo {
        uint32_t m_id;
        EResourceManager* m_manager;
        EResource* m_resource;  // null while not referenced
    };

    ERDataset() = default;
    ~ERDataset() override { Deallocate(); }

    // Datasets load only through the five-argument form.
    void Load(EFile&) override {}
    // Releases the members held, then reads the entry of length bytes at the
    // file's position: every member whose kind has a manager and that the
    // filter (when given) accepts is referenced through that manager, which
    // reads it from the file; the others are skipped. Progress goes to
    // _datasetman: 0, then the share of the entry read at each member with
    // a manager, then -1. False, leaving the dataset empty with the members
    // it took released, for a refused entry: a header that does not match
    // or runs past the entry, a member count, D or E past the bytes left, a
    // kind name without its terminator, a short read or no memory. An empty
    // kind name ends the members early.
    bool Load(EFile& file, uint32_t length, EDatasetManager::FilterCheckCB filter, void* pUserData, int32_t meta);

    // References again, by id, every member not held (loading what is missing).
    void AddRefSubResources() override;
    // Releases every member held: models and flashes, and members without a
    // manager, through the resource's own DelRef; the others through their
    // manager by id, with caching.
    void DelRefSubResources() override;
    // References every member not held only if each is loaded already; on the
    // first that is not, releases them all and gives false.
    bool TryIncrementSubResources() override;
    // Releases the members and empties the list.
    void Deallocate();

    const TArray<ResourceInfo>& GetResourceList() const { return m_resourceList; }

private:
    bool ReadMembers(EEntryFile& entry, EDatasetManager::FilterCheckCB filter, void* pUserData, int32_t meta);
    bool Append(const ResourceInfo& info);

    TArray<ResourceInfo> m_resourceList;
};
