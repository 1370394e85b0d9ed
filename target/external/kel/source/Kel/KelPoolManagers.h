// The runtime's two pool managers, alive from KelAllocatorInitialize to
// KelAllocatorShutdown: one for collected values, one for everything else
// (strings, numbers, vectors and the runtime's records).
#pragma once

#include "target/external/kel/source/Kel/KelValueGC_PoolManager.h"
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include <cstddef>

extern VORN_PoolManager* gpNonGCPoolManager;
extern KelValueGC_PoolManager* gpGCPoolManager;

// Base of every runtime record that lives in the non-collected pool.
struct KelNonGCAllocated {
    static void* operator new(size_t size) { return gpNonGCPoolManager->Allocate(static_cast<uint32_t>(size)); }
    static void operator delete(void* block, size_t size)
    {
        if (block != nullptr) gpNonGCPoolManager->Deallocate(block, static_cast<uint32_t>(size));
    }
};
