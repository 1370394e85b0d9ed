// The older particle system: systems hold emitters, emitters hold
// particles, all in the intrusive lists of LL.h with their elements taken
// from five fixed block pools. PEmitterSubmitParticles advances and draws
// one emitter through one of four particle processes. No pool is ever made
// in this system, so no system exists: creation fails with -1 and the
// clean-up calls accept null. Particle creation is not part of it.
#pragma once

#include "common/engine/graphics/LL.h"

#include <cstddef>
#include <cstdint>

class ERShader;

struct PVector4 {
    float x, y, z, w;
};

struct PMatrix4 {
    float m[16];
};

// A block pool: each block carries a two-word header (next, previous) in
// front of its element and sits in the free or the used list.
class PBlockPool {
public:
    static constexpr size_t kHeaderSize = 2 * sizeof(void*);

    static constexpr size_t BytesFor(size_t elementSize, uint32_t count)
    {
        return (kHeaderSize + (elementSize + 15) / 16 * 16) * count;
    }
    // Threads count blocks of elementSize over buffer (BytesFor bytes,
    // 16-aligned); every block starts free.
    void Init(void* buffer, size_t elementSize, uint32_t count);
    // Null when no block is free.
    void* Alloc();
    void Free(void* element);
    int32_t GetNumUsed() const { return m_nUsed; }

private:
    struct Block {
        Block* pNext;
        Block* pPrev;
    };
    static Block* BlockOf(void* element) { return reinterpret_cast<Block*>(static_cast<uint8_t*>(element) - kHeaderSize); }

    Block* m_pFree = nullptr;
    Block* m_pUsed = nullptr;
    int32_t m_nUsed = 0;
};

// The list node's two links are the particle's first words.
struct particle {
    LLNode node;
    PVector4 Pos;       // w: lifetime in seconds
    PVector4 Vel;       // w: age in seconds
    PVector4 PrevPos;   // w: spin
    PVector4 PPrevPos;
};

struct psystem;

using PSubmitCB = void (*)(particle* p, const PVector4* pos, const PVector4* color, void* data, float angle,
                           float scale);
using PEmitterCB = void (*)(void* data);

struct pemitter {
    static constexpr uint32_t kPaused = 0x1;
    static constexpr uint32_t kVisible = 0x4;
    static constexpr uint32_t kDestroyWhenEmpty = 0x4000;
    static constexpr int kNameSize = 28;

    PMatrix4 LcsWcs;
    PVector4 vLocalGravity;
    uint32_t nFlags;
    LL* pLL;  // its particles
    float fTime, fFracP;
    char sName[kNameSize];
    int32_t fDeferDeleteTimer;
    // The emitter's shader resource: the level sorts and names the emitter
    // by it.
    ERShader* pTex;
    float fTurbulanceCtr;
    // The description `pemitterinfo` in its stored form (PEmitterInfoLayout).
    const uint8_t* pInfo;
    LLNode* pParentNode;
    PSubmitCB pSubmitCB;
    PEmitterCB pPreProcessCB, pProcessCB, pCreateCB;
    void* pCBData;
    PEmitterCB pPostDestroyCB;
    void* pCBPostDestroyData;
    PEmitterCB pIntervalCB;
    void* pCBIntervalData;
    uint32_t iCullStatus;  // 0: visible
    psystem* pParentPSystem;
    float fScale;
};

struct psystem {
    LL* pLL;  // its emitters
};

// Bits of an LLNode's nUsrFlags.
inline constexpr uint32_t kLLNodeNoFreeCB = 0x40000000u;
inline constexpr uint32_t kLLNodeNotPooled = 0x80000000u;

extern PBlockPool* g_pPSystemPool;
extern PBlockPool* g_pPEmitterPool;
extern PBlockPool* g_pParticlePool;
extern PBlockPool* g_LLMemPool;
extern PBlockPool* g_LLNodeMemPool;
// The first entry scales the turbulence; nothing fills the table.
extern PVector4 g_turbulenceTable[1];

inline constexpr int kLLTracerStackSize = 8;
extern int32_t g_LLTracerStackIndex;
// Saves the list's tracer while a nested walk runs; past 8 nothing is saved.
void LLTracerPush(LL* list);
void LLTracerPop(LL* list);

// -1, storing nothing, when either pool is missing or empty.
int PSystemCreate(psystem** pPSystem, const char* sName);
void PSystemDestroy(psystem** pSys);
void PSystemClean(psystem* sys);
void PSystemIsEmpty(psystem* sys);
void PEmitterReset(pemitter* e);
void PEmitterUnReg(psystem* sys, pemitter* pEmitter);
void PEmitterDestroy(pemitter** pEmit);
void PEmitterSubmitParticles(pemitter* pEmitter, float fTDelta);
