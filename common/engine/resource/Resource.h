// EResource: the base of every object the resource system loads and shares
// (models, textures, shaders, tables, sounds...). It carries the resource's
// id, its manager, its reference count, the count of revivals in progress and
// its size. The manager of its kind creates, counts, caches and deletes it; a
// kind supplies its data and the virtual operations tying sub-resources to it.
// It registers as "EResource", version 0, on EStorable; kinds register on it.
#pragma once

#include "common/base/core/EStorable.h"

#include <cstdint>

class EFile;
class EResourceManager;
class EStream;

class EResource : public EStorable {
    ESTORABLE_DECLARE(EResource)

public:
    EResource() = default;
    EResource(const EResource&) = delete;
    EResource& operator=(const EResource&) = delete;
    ~EResource() override;

    // The stored form is the resource's name (always "N/A"). It is read back,
    // and dropped, only from a graph that recorded version 0 of the type.
    void Read(EStream& stream) override;
    void Write(EStream& stream) const override;
    void Load(EFile& file) override;

    // False while the cache may not evict the resource.
    virtual bool IsSafeToDelete() { return true; }
    // Finishes set-up once the manager holds the resource (called under its lock).
    virtual void Init() {}
    // Reads the resource's entry again into this object.
    virtual void Refresh(EFile*) {}
    // Releases the references held on other resources when the last reference
    // goes and the resource enters the cache.
    virtual void DelRefSubResources() {}
    // Takes them again (loading what is missing): revival on the loader thread.
    virtual void AddRefSubResources() {}
    // Takes them only when every one is loaded already; false, taking none,
    // otherwise. Revival on any other thread.
    virtual bool TryIncrementSubResources() { return true; }
    virtual void DetachClone() {}

    uint32_t GetResId() const { return m_resId; }
    void SetResId(uint32_t id) { m_resId = id; }
    // The low 24 bits of the size word's value.
    uint32_t GetResSize() const { return m_sizeWord >> kSizeShift; }
    void SetResSize(uint32_t size);
    int16_t GetNumRefs() const { return m_nRefs; }
    int16_t GetLoadingCount() const { return m_loadingCount; }
    bool IsManaged() const { return m_pManager != nullptr; }
    EResourceManager* GetManager() const { return m_pManager; }
    // Set for a resource read from an archive, clear for one added by code.
    bool IsLoadable() const { return (m_sizeWord & kLoadableBit) != 0; }
    uint32_t GetFlags() const { return m_sizeWord & kFlagsMask; }
    void SetFlags(uint32_t flags) { m_sizeWord = (m_sizeWord & ~kFlagsMask) | (flags & kFlagsMask); }
    const char* GetResName() const { return "N/A"; }

    // Through the manager when managed; otherwise on the count alone, and the
    // release that reaches 0 deletes the object.
    void AddRef();
    void DelRef();
    // Leaves the manager's map: the resource keeps its count, unmanaged.
    void Detach();

private:
    friend class EResourceManager;
    friend class EResourceMap;
    friend class FreeResourceManager;

    // The size in the high 24 bits, then the loadable bit, then 7 flag bits.
    static constexpr uint32_t kSizeShift = 8;
    static constexpr uint32_t kLoadableBit = 0x80;
    static constexpr uint32_t kFlagsMask = 0x7F;

    void SetLoadable(bool loadable) { m_sizeWord = loadable ? m_sizeWord | kLoadableBit : m_sizeWord & ~kLoadableBit; }

    EResourceManager* m_pManager = nullptr;
    uint32_t m_resId = 0;
    int16_t m_nRefs = 1;
    int16_t m_loadingCount = 0;
    uint32_t m_sizeWord = kLoadableBit;
};
