// The part of the resource managers that the foundation's containers use: a
// manager names the heap its resource kind lives in and hands out memory from
// it. The model, animation, character and sound-event managers are the global
// instances below; the managers' loading, references and caches are built on
// this with the rest of the engine's resource kinds.
#pragma once

#include <cstdint>

class OvHeap;

class EResourceManager {
public:
    constexpr EResourceManager() = default;
    virtual ~EResourceManager() = default;

    // ResourceHeap unless the kind keeps its memory elsewhere.
    virtual OvHeap* GetHeap() const;
    virtual int32_t GetAllocationFlags() const { return 0; }

    // bytes from GetHeap, aligned to alignment (a power of two), with the
    // manager's allocation flags; null when the heap cannot supply them.
    void* Alloc(uint32_t bytes, uint32_t alignment);
    // Back to GetHeap; null is ignored.
    void Free(void* p);
};

class EModelManager : public EResourceManager {
public:
    OvHeap* GetHeap() const override;
};

class EAnimManager : public EResourceManager {
public:
    OvHeap* GetHeap() const override;
};

class ECharacterManager : public EResourceManager {};

class ESoundEventManager : public EResourceManager {
public:
    OvHeap* GetHeap() const override;
};

extern EModelManager _modelman;
extern EAnimManager _animman;
extern ECharacterManager _characterman;
extern ESoundEventManager g_soundeventman;
