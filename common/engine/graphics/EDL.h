// EDL: a command list as a render context records it and an executor walks
// it: entries in linked segments, the memory its payloads live in, and the
// textures and lists it refers to. List objects come from a pool of 650
// ("EDL"), then the main heap. The graphics manager allocates and frees them;
// the context that records one owns it until it is closed.
#pragma once

#include "common/base/core/AllocGroup.h"
#include "common/base/core/NodeList.h"

#include <cstddef>
#include <cstdint>

class EDLEntry;
class ETexture;
class ProtectedAllocPool;

enum RCMode : int32_t {
    RC_IMMEDIATE = 0,
    RC_RETAINED = 1,
};

class EDL {
public:
    static constexpr uint32_t kPoolBlocks = 650;

    // Both groups take blocks of the main heap in segments of segmentSize.
    explicit EDL(int32_t segmentSize);
    // Forgets the references (nothing referred to is freed), then frees every
    // block of both groups.
    virtual ~EDL();
    EDL(const EDL&) = delete;
    EDL& operator=(const EDL&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;
    // The list pool, shared by every list type.
    static ProtectedAllocPool& GetPool();

    // The groups, the textures and, recursively, the lists referred to.
    void Validate() const;

    EAllocGroup m_allocGroup;           // payloads that survive a flush
    EAllocGroup m_flushableAllocGroup;  // entry segments; dies with the list
    TNodeList<ETexture*> m_textureRefs{false};
    TNodeList<EDL*> m_dlRefs{false};
    EDLEntry* m_pStart = nullptr;
    bool m_terminated = false;
    int32_t m_type = 0;
    int32_t m_nVerts = 0;  // including those of called lists
    int32_t m_stripSum = 0;
    int32_t m_nStrips = 0;
    int32_t m_matricesUsed = 0;  // highest model-matrix index referred to, plus one
};
