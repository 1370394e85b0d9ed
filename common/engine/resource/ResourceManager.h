// EResourceManager: the base of the one manager per resource kind. A manager
// owns its kind's archive and index block, the map from id to loaded
// resource, the cache of unreferenced resources and the heap the kind
// allocates from. Game code asks it for resources by name or id and gets
// shared, counted objects; loading happens on the resource loader thread.
// A kind's manager overrides the heap, caching and AllocateAndLoadResource
// (KindManagers.h holds them and their globals).
#pragma once

#include "common/base/core/EString.h"
#include "common/base/core/EThreadMutex.h"
#include "common/base/core/RedBlackTree.h"
#include "common/engine/resource/FreeResourceManager.h"
#include "common/engine/resource/ResourceIndex.h"
#include "common/engine/resource/ResourceMap.h"

#include <cstdint>

class EFile;
class EResource;
class OvHeap;

enum DelRefMode { DISABLE_CACHING = 0, ENABLE_CACHING = 1 };

class EResourceManager {
public:
    EResourceManager();
    virtual ~EResourceManager();
    EResourceManager(const EResourceManager&) = delete;
    EResourceManager& operator=(const EResourceManager&) = delete;

    // Takes the kind name (not copied), registers with the loader, which
    // hands over the kind's index block, and sizes the map for the kind.
    virtual void Init(const char* kind);
    // Forgets every resource (cached ones are deleted, referenced ones become
    // unmanaged), leaves the loader after it drains, closes the archive.
    virtual void Shutdown();
    // The resource when it is in memory and referenced (one more reference
    // taken), else null once its load is queued.
    virtual EResource* AddRefAsync(uint32_t id);
    virtual EResource* AddRefAsync(const char* name);
    // The open archive, opened on first use.
    virtual EFile* GetArchiveFile();
    // ResourceHeap unless the kind keeps its memory elsewhere.
    virtual OvHeap* GetHeap() const;
    virtual int32_t GetAllocationFlags() const { return 0; }
    virtual bool CanCache() const { return false; }
    virtual bool CanCache(EResource*) const { return CanCache(); }
    // Creates an object of the kind with the id, reads it from file (placed at
    // the start of its length-byte entry) and returns it, or null.
    virtual EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) = 0;
    // The person data manager's requests: the loader hands over the file and
    // the request's offset and size as the words they were queued as. No
    // other kind is given one.
    virtual EResource* AllocateAndLoadWords(EFile*, uintptr_t, uintptr_t, uint32_t) { return nullptr; }

    // A synchronous reference: the resource, loaded when needed, or null.
    // With a file and a length, the resource's bytes are in that file at its
    // position; the file is left just behind them either way.
    EResource* AddRef(uint32_t id, EFile* file = nullptr, int32_t length = 0);
    EResource* AddRef(const char* name, EFile* file = nullptr, int32_t length = 0);
    void AddRef(EResource* res);
    // The resource when it is mapped with a reference; none is taken.
    EResource* GetRef(uint32_t id);
    EResource* GetRef(const char* name) { return GetRef(CalcId(name)); }

    // Releases one reference. A queued load of the resource is cancelled
    // instead. At 0 a caching kind (with caching enabled) keeps the resource
    // in the cache; otherwise it leaves the map and is deleted.
    void DelRef(EResource* res, DelRefMode mode);
    // The same by id. A load the loader has in hand gets the release queued
    // behind it; an id neither mapped nor loading is ignored.
    void DelRef(uint32_t id, DelRefMode mode);
    void DelRef(const char* name, DelRefMode mode) { DelRef(CalcId(name), mode); }
    // Releases a reference that may still be loading: cancels a queued load,
    // releases a mapped resource at once, else queues the release.
    void DelRefAsync(uint32_t id, DelRefMode mode);
    void DelRefAsync(const char* name, DelRefMode mode) { DelRefAsync(CalcId(name), mode); }
    void Detach(EResource* res);

    // The id is mapped, referenced or cached.
    bool IsLoaded(uint32_t id);
    // The kind's index lists the id with a non-zero length.
    bool IsValid(uint32_t id) const { return GetSize(id) != 0; }
    uint32_t GetPos(uint32_t id) const;
    uint32_t GetSize(uint32_t id) const;
    bool LookupId(uint32_t id, uint32_t& pos, uint32_t& len) const;
    static bool LookupId(const EResourceManager* manager, uint32_t id, uint32_t& pos, uint32_t& len);

    // Loads into the cache without keeping a reference; true when mapped now.
    bool PreloadResource(uint32_t id);
    bool PreloadResource(const char* name) { return PreloadResource(CalcId(name)); }
    // Every id of the kind's index, in archive order: referenced, referenced
    // and released into the cache, or (in index order) released.
    void AddRefAll();
    void AddDelRefAll();
    void DelRefAll();

    // Raw bytes of the archive, read on the loader thread; the count read.
    uint32_t ReadData(void* buffer, uint32_t offset, uint32_t length);
    // Adds an object made by code under id (not loadable). False, leaving the
    // object to the caller untouched, when the id is mapped already or the
    // map is full.
    bool AddResource(EResource* res, uint32_t id);

    // Evicts up to 3 cached resources; bytes freed, 0 for an empty cache.
    uint32_t MakeSpace();
    // Evicts every cached resource it can; true when anything was freed.
    bool FreeUnreferencedResources();
    // The same for cached resources whose memory is not in the kind's heap.
    bool FreeOverFlowUnreferencedResources();
    int32_t GetUnreferencedResourceCount() const { return m_freeResourceManager.GetUnreferencedResourceCount(); }

    void* Alloc(uint32_t bytes, uint32_t alignment);
    void Free(void* p);

    // 0 for no name and for "undefined" in any case; the flag has no effect.
    static uint32_t CalcId(const char* name, bool flag = false);
    // "DATA/" + the kind name cut to 8 characters + ".ARC", upper-cased.
    static void CalcPath(const char* kind, EString& path);
    void SetDiscOffset(uint32_t offset) { m_DiscOffset = offset; }
    void ResourceDestructing(EResource*) {}
    void LogResourceLoad(EResource*) {}
    // No file overrides an archive entry.
    EFile* GetOverriddenFile(uint32_t, uint32_t& len)
    {
        len = 0;
        return nullptr;
    }
    void CloseArchiveFile();
    // Leaves the file at end, where an entry ends, whatever its reader
    // consumed; a position a seek cannot give is left alone.
    static void SeekToEntryEnd(EFile& file, int64_t end);
    // How often GetArchiveFile tries to open an archive before it gives up
    // with a message naming it (the disc is a folder here: an archive that
    // is missing stays missing).
    static constexpr uint32_t kDefaultArchiveOpenTries = 10;
    static void SetArchiveOpenTries(uint32_t tries) { s_archiveOpenTries = tries > 0 ? tries : 1; }

    // The loader's side. TryIncrementResource takes a reference on a mapped
    // resource, reviving a cached one (on the loader thread always; elsewhere
    // only when its sub-resources are all loaded).
    bool TryIncrementResource(uint32_t id, EResource*& res);
    // Maps an object the loader read, loadable. An id mapped meanwhile gives
    // the reference to the mapped copy and deletes the new object; a full map
    // deletes it. The mapped resource, or null.
    EResource* AddLoadedResource(EResource* res, uint32_t id);
    // The unload command: releases one reference of a mapped id (translated).
    void ReleaseById(uint32_t id, DelRefMode mode);

    // The lock over the map and the cache; a kind whose resources keep
    // lists of their own takes it before those lists' locks.
    EThreadMutex& GetDataMutex() { return m_dataMutex; }
    const char* GetDataType() const { return m_dataType; }
    uint32_t GetManagerType() const { return m_nManagerType; }
    const char* GetPath() const { return m_path.c_str(); }
    bool IsInitialized() const { return m_initialized; }
    bool IsSeqAccess() const { return m_bSeqAccess; }
    uint32_t GetDiscOffset() const { return m_DiscOffset; }
    const EResourceIndexBlock* GetIndex() const { return m_pIndex; }
    void SetIndex(const EResourceIndexBlock* index) { m_pIndex = index; }
    const EResourceMap& GetResourceMap() const { return m_resourceMap; }
    const FreeResourceManager& GetFreeResourceManager() const { return m_freeResourceManager; }

    // The loader's list of managers.
    EResourceManager* m_pLast = nullptr;
    EResourceManager* m_pNext = nullptr;

protected:
    // Evicts up to count cached resources; bytes freed.
    uint32_t MakeSpaceInCache(int32_t count) { return m_freeResourceManager.MakeSpace(count); }
    // The person-data manager sets its type without Init.
    void SetManagerType(uint32_t type) { m_nManagerType = type; }
    // The sequential-access archive of the audio-sample manager.
    void SetSeqAccess(bool seqAccess) { m_bSeqAccess = seqAccess; }

private:
    friend class FreeResourceManager;

    uint32_t TranslateId(uint32_t id) const;
    EResource* Reference(uint32_t id, EFile* file, int32_t length, bool wait);
    // Leaves the caller's file just behind an entry that was not read.
    static void SkipEntry(EFile* file, int32_t length);
    EResourceMap::InsertResult AddResourceLocked(EResource* res, uint32_t id, bool loadable);
    // Releases one reference with the lock held; the resource to delete
    // once the lock is let go, or null.
    EResource* ReleaseLocked(EResource* res, DelRefMode mode);
    void Release(EResource* res, DelRefMode mode);
    // The index records of the kind sorted by archive position; count out.
    ResourceIndexRecord* ListByPosition(uint32_t& count) const;
    void ForgetAll();

    EThreadMutex m_dataMutex;
    const char* m_dataType = nullptr;
    uint32_t m_nManagerType = 0;
    EString m_path;
    bool m_initialized = false;
    const EResourceIndexBlock* m_pIndex = nullptr;
    EFile* m_pArchiveFile = nullptr;
    bool m_bSeqAccess = false;
    FreeResourceManager m_freeResourceManager;
    uint32_t m_DiscOffset = 0;
    EResourceMap m_resourceMap;
    TRedBlackTree<uint32_t, uint32_t> m_resIdTranslation;

    static uint32_t s_archiveOpenTries;
};
