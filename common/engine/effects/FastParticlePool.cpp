// The module's shared state: the pool of 1,424 packets every emitter takes
// whole packets from, and the vertex buffer of 64 quads the emitters draw
// through, one emitter after another.
#include "common/engine/effects/FastParticleEmitter.h"

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"

#include <new>

namespace Effects {

// The vertex buffer: positions (w always 1), texture coordinates and colour
// bytes in the processor's order. Shared with FastParticleRender.cpp.
EVec4 s_vertArray[FastParticleEmitter::kBufferVerts];
EVec2 s_texCoordArray[FastParticleEmitter::kBufferVerts];
uint8_t s_colorArray[FastParticleEmitter::kBufferVerts][4];
int32_t s_renderBufferIndex = 0;
const EMat4* gpCurrentMatrix1Ptr = nullptr;

namespace {
uint8_t* gFastParticlePoolBuffer = nullptr;
FastAllocPool* gFastParticlePacketsPool = nullptr;
constexpr uint32_t gsNumberFastParticlePacketsInPool = FastParticleEmitter::kPoolPackets;
constexpr size_t kPoolAlignment = 64;
}  // namespace

void FastParticleEmitter::InitModule()
{
    InitParticlePool();
    for (EVec4& v : s_vertArray) v.w = 1.0f;
}

void FastParticleEmitter::InitParticlePool()
{
    if (gFastParticlePacketsPool) return;
    constexpr size_t kBytes = sizeof(FastParticlePacket) * gsNumberFastParticlePacketsInPool;
    gFastParticlePoolBuffer = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(kBytes, kPoolAlignment, 0, 0));
    if (!gFastParticlePoolBuffer) return;
    // The emitters take packets from it until the process ends.
    OvHeap::NoteKeptForLife(MainHeap(), "particle packets", kBytes);
    gFastParticlePacketsPool = new (std::nothrow) FastAllocPool("Fast Particle Packets", gFastParticlePoolBuffer,
                                                                sizeof(FastParticlePacket),
                                                                gsNumberFastParticlePacketsInPool);
}

FastAllocPool* FastParticleEmitter::GetParticlePool() { return gFastParticlePacketsPool; }

bool FastParticleEmitter::AllocateParticlePackets(int32_t n)
{
    int32_t obtained = 0;
    if (gFastParticlePacketsPool) {
        while (obtained < n) {
            void* const block = gFastParticlePacketsPool->Alloc();
            if (!block) break;
            m_arrayOfPackets[obtained++] = static_cast<FastParticlePacket*>(block);
        }
    }
    if (obtained == 0) {
        m_maxParticles = m_nbPackets = 0;
        return false;
    }
    if (m_pEmitterInitData->m_flags & 0x1000) {
        for (int32_t p = 0; p < obtained; ++p) {
            for (FastParticleState& s : m_arrayOfPackets[p]->state) s.Angle0 = kReplayMark;
        }
    }
    m_nbPackets = int16_t(obtained);
    m_maxParticles = int16_t(FastParticlePacket::kParticles * obtained);
    return true;
}

void FastParticleEmitter::FreeParticlePackets()
{
    if (m_arrayOfPackets) {
        for (int32_t p = 0; p < m_nbPackets; ++p) {
            if (m_arrayOfPackets[p] && gFastParticlePacketsPool) gFastParticlePacketsPool->Free(m_arrayOfPackets[p]);
        }
        MainHeap()->Free(m_arrayOfPackets);
        m_arrayOfPackets = nullptr;
    }
    m_nbPackets = 0;
    m_particlesUsedInPackets = 0;
    m_firstUsedParticleInPackets = 0;
}

}  // namespace Effects
