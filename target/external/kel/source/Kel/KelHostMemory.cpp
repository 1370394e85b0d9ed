/*
 * Routes the runtime's allocations and frees through the host's gKelFuncs slots; a null block,
 * whatever size was asked for, is reported and aborts, so KelHostAlloc's callers receive non-null
 * memory.
 */
#include "target/external/kel/source/Kel/KelHostMemory.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"

#include <cstdio>
#include <cstdlib>

void* KelHostAlloc(size_t size)
{
    void* block = gKelFuncs.pfnMemAlloc(size);
    if (block == nullptr) {
        std::fprintf(stderr, "movie runtime: the host could not allocate %zu bytes\n", size);
        std::abort();
    }
    return block;
}

void KelHostFree(void* block)
{
    gKelFuncs.pfnMemFree(block);
}

void KelHostFreeSize(void* block, size_t size)
{
    gKelFuncs.pfnMemFreeSize(block, size);
}
