// The particle system's pools, tracer stack, and the lives of systems and
// emitters. Every block goes back to the pool it came from; a missing pool
// takes nothing back.
#include "common/engine/effects/PSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

PBlockPool* g_pPSystemPool = nullptr;
PBlockPool* g_pPEmitterPool = nullptr;
PBlockPool* g_pParticlePool = nullptr;
PBlockPool* g_LLMemPool = nullptr;
PBlockPool* g_LLNodeMemPool = nullptr;
PVector4 g_turbulenceTable[1] = {};
// Counts pushes, including those beyond the stack's size, so it can exceed kLLTracerStackSize.
int32_t g_LLTracerStackIndex = 0;

namespace {

LLNode* g_LLTracerStack[kLLTracerStackSize] = {};

void FreeTo(PBlockPool* pool, void* element)
{
    if (pool && element) pool->Free(element);
}

// Has the signature of a list's free callback; PEmitterDestroy clears the local copy of the
// pointer.
void DestroyEmitterData(void* data)
{
    auto* emitter = static_cast<pemitter*>(data);
    PEmitterDestroy(&emitter);
}

// Every particle of the emitter back to its pool; the list left empty.
void FreeParticles(pemitter* e)
{
    LL* const list = e->pLL;
    if (!list) return;
    for (LLNode* node = list->pHead; node;) {
        // Read before the node goes back to the pool.
        LLNode* const next = node->pNext;
        // One comparison covers both flag bits: a node with kLLNodeNoFreeCB or kLLNodeNotPooled
        // set is at least 0x40000000 and gets no callback.
        if (node->pData && node->nUsrFlags < kLLNodeNoFreeCB && list->pFreeCB) list->pFreeCB(node->pData);
        FreeTo(g_pParticlePool, reinterpret_cast<particle*>(node));
        node = next;
    }
    // The walk freed the nodes without unlinking them, so the list's pointers must not survive it.
    list->pHead = list->pTail = list->pTracer = nullptr;
    list->nNumElements = 0;
}

}  // namespace

void PBlockPool::Init(void* buffer, size_t elementSize, uint32_t count)
{
    // With 8-byte pointers, a 20-byte element takes 16 bytes of header and 32 of rounded element,
    // a stride of 48.
    const size_t stride = BytesFor(elementSize, 1);
    auto* bytes = static_cast<uint8_t*>(buffer);
    m_pFree = m_pUsed = nullptr;
    m_nUsed = 0;
    // Built from the last block down, so the free list runs in address order and the first Alloc
    // returns the lowest block.
    for (uint32_t i = count; i-- > 0;) {
        auto* const block = reinterpret_cast<Block*>(bytes + stride * i);
        block->pPrev = nullptr;
        block->pNext = m_pFree;
        if (m_pFree) m_pFree->pPrev = block;
        m_pFree = block;
    }
}

// Moves the head of the free list to the head of the used list and returns the address just past
// its header. The element's bytes are left as they were.
void* PBlockPool::Alloc()
{
    Block* const block = m_pFree;
    if (!block) return nullptr;
    m_pFree = block->pNext;
    if (m_pFree) m_pFree->pPrev = nullptr;
    block->pPrev = nullptr;
    block->pNext = m_pUsed;
    if (m_pUsed) m_pUsed->pPrev = block;
    m_pUsed = block;
    ++m_nUsed;
    return reinterpret_cast<uint8_t*>(block) + kHeaderSize;
}

// Unlinks the block from anywhere in the used list without a search. The element must be non-null,
// come from this pool and be in use. The block becomes the next one handed out.
void PBlockPool::Free(void* element)
{
    Block* const block = BlockOf(element);
    // No previous block means this one heads the used list.
    if (block->pPrev) block->pPrev->pNext = block->pNext;
    else m_pUsed = block->pNext;
    if (block->pNext) block->pNext->pPrev = block->pPrev;
    block->pPrev = nullptr;
    block->pNext = m_pFree;
    if (m_pFree) m_pFree->pPrev = block;
    m_pFree = block;
    --m_nUsed;
}

void LLTracerPush(LL* list)
{
    if (g_LLTracerStackIndex < kLLTracerStackSize) g_LLTracerStack[g_LLTracerStackIndex] = list->pTracer;
    // Rises even when nothing was saved, which keeps pushes and pops paired. A ninth push stores
    // nothing and makes it 9; its pop restores nothing, and the pop after that restores slot 7.
    ++g_LLTracerStackIndex;
}

// A slot doesn't record its list, so pops must name the same lists in reverse order of the pushes.
void LLTracerPop(LL* list)
{
    if (g_LLTracerStackIndex <= 0) return;
    --g_LLTracerStackIndex;
    if (g_LLTracerStackIndex < kLLTracerStackSize) list->pTracer = g_LLTracerStack[g_LLTracerStackIndex];
}

int PSystemCreate(psystem** pPSystem, const char* sName)
{
    if (!pPSystem || !g_pPSystemPool || !g_LLMemPool) return -1;
    void* const system = g_pPSystemPool->Alloc();
    if (!system) return -1;
    void* const listBlock = g_LLMemPool->Alloc();
    // The system block goes back, so a failed creation holds nothing from either pool.
    if (!listBlock) {
        g_pPSystemPool->Free(system);
        return -1;
    }
    LL* const list = new (listBlock) LL;
    if (sName) std::strncpy(list->sName, sName, LL::kNameSize - 1);
    // Lets PSystemDestroy destroy each emitter through its node's data pointer.
    list->pFreeCB = DestroyEmitterData;
    *pPSystem = new (system) psystem{list};
    return 0;
}

// Unlinks and destroys the emitters one by one, then returns the list and the system and clears
// the caller's pointer. Unlike PSystemClean, it doesn't run the emitters' pPostDestroyCB.
void PSystemDestroy(psystem** pSys)
{
    if (!pSys || !*pSys) return;
    psystem* const sys = *pSys;
    if (LL* const list = sys->pLL) {
        LLTracerPush(list);
        // Takes the head afresh each time, as every pass removes it.
        while (LLNode* const node = list->pHead) {
            LLRemoveNode(list, node);
            if (node->pData && node->nUsrFlags < kLLNodeNoFreeCB && list->pFreeCB) {
                // The node is gone from the list already: the emitter is no
                // longer registered, so its destruction leaves the node alone.
                auto* const emitter = static_cast<pemitter*>(node->pData);
                emitter->pParentNode = nullptr;
                emitter->pParentPSystem = nullptr;
                list->pFreeCB(node->pData);
            }
            if (!(node->nUsrFlags & kLLNodeNotPooled)) FreeTo(g_LLNodeMemPool, node);
        }
        LLTracerPop(list);
        FreeTo(g_LLMemPool, list);
    }
    FreeTo(g_pPSystemPool, sys);
    *pSys = nullptr;
}

// Destroys the emitters but keeps the system and its list for further use.
void PSystemClean(psystem* sys)
{
    if (!sys || !sys->pLL) return;
    for (LLNode* node = sys->pLL->pHead; node;) {
        // PEmitterUnReg may give this node back to its pool, so its link is read first.
        LLNode* const next = node->pNext;
        pemitter* emitter = static_cast<pemitter*>(node->pData);
        if (emitter) {
            PEmitterReset(emitter);
            if (emitter->pPostDestroyCB) emitter->pPostDestroyCB(emitter->pCBPostDestroyData);
            // Clears the emitter's parent links, so the second unregistering inside
            // PEmitterDestroy returns at once.
            PEmitterUnReg(sys, emitter);
            PEmitterDestroy(&emitter);
        }
        node = next;
    }
}

void PSystemIsEmpty(psystem* sys)
{
    if (!sys || !sys->pLL) return;
    for (sys->pLL->pTracer = sys->pLL->pHead; sys->pLL->pTracer; sys->pLL->pTracer = sys->pLL->pTracer->pNext) {
    }
}

void PEmitterReset(pemitter* e)
{
    if (!e) return;
    FreeParticles(e);
    e->fTime = 0.0f;
    e->fTurbulanceCtr = 0.0f;
    // Sets kVisible along with bit 0x2, so a hidden emitter becomes visible again.
    e->nFlags |= 0x6;
}

// Does nothing for an emitter without parent links, so it can be called twice. A given sys takes
// precedence over the emitter's own parent and must be the system whose list holds the node.
void PEmitterUnReg(psystem* sys, pemitter* pEmitter)
{
    if (!pEmitter || !pEmitter->pParentNode || !pEmitter->pParentPSystem) return;
    psystem* const owner = sys ? sys : pEmitter->pParentPSystem;
    LLNode* const node = pEmitter->pParentNode;
    node->nUsrFlags |= kLLNodeNoFreeCB;
    if (owner->pLL) LLRemoveNode(owner->pLL, node);
    if (!(node->nUsrFlags & kLLNodeNotPooled)) FreeTo(g_LLNodeMemPool, node);
    pEmitter->pParentNode = nullptr;
    pEmitter->pParentPSystem = nullptr;
}

void PEmitterDestroy(pemitter** pEmit)
{
    if (!pEmit || !*pEmit) return;
    pemitter* const e = *pEmit;
    PEmitterUnReg(e->pParentPSystem, e);
    // The particles are reached through e->pLL, so they go before the list does.
    FreeParticles(e);
    FreeTo(g_LLMemPool, e->pLL);
    e->pLL = nullptr;
    std::memset(e->sName, 0, sizeof e->sName);
    // The cleared array supplies the terminator. Free writes only to the block's header, so the
    // name stays readable in the block until it is reused.
    std::memcpy(e->sName, "DELETED", 7);
    FreeTo(g_pPEmitterPool, e);
    *pEmit = nullptr;
}
