/*
 * Hands out and frees zeroed vertex blocks; each call picks its heap by whether _pGfx is set, so
 * that must not change during a block's life.
 */
#include "common/engine/graphics/ESMSVertexData.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EGraphics.h"

#include <cstring>

void* ESMSAllocVertexData(uint64_t bytes)
{
    if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
    void* const p = _pGfx ? _pGfx->AllocVertexData(uint32_t(bytes)) : ModelHeap()->MallocAlignedWrapper(uint32_t(bytes), 32, 0, 0);
    if (p) std::memset(p, 0, size_t(bytes));
    return p;
}

void ESMSFreeVertexData(void* p)
{
    if (!p) return;
    if (_pGfx) _pGfx->FreeVertexData(p);
    else ModelHeap()->Free(p);
}
