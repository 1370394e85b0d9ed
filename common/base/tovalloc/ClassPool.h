// The fixed pool a class keeps behind its own operator new and delete (the
// simulator's tree objects and constant sets): kBlocks blocks of sizeof(T)
// in a buffer of its own, built on first use whatever order the translation
// units start in. A request of another size, or one made when the pool is
// used up, is served by the main heap; a block goes back where it came from.
#pragma once

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"

#include <cstddef>
#include <cstdint>

template <class T, uint32_t kBlocks>
FastAllocPool& ClassPool(const char* name)
{
    alignas(64) static uint8_t buffer[sizeof(T) * kBlocks];
    static FastAllocPool pool(name, buffer, sizeof(T), kBlocks);
    return pool;
}

inline void* ClassPoolAlloc(FastAllocPool& pool, size_t size)
{
    if (size == pool.GetBlockSize()) {
        if (void* const p = pool.Alloc()) return p;
    }
    return MainHeap()->MallocWrapper(size, 0);
}

inline void ClassPoolFree(FastAllocPool& pool, void* p)
{
    if (!p) return;
    if (pool.BlockIsInPool(p)) pool.Free(p);
    else MainHeap()->Free(p);
}
