// The resource system's view of the named heaps, in one place: whether an
// object's memory lies in a given heap (the cache passes over such objects
// when it frees memory for another heap), and the loader's compaction of
// the resource heap between commands.
#pragma once

#include "common/base/tovalloc/OvHeap.h"

inline bool ResourceLiesInHeap(const void* object, const OvHeap* heap)
{
    return heap && heap->FindCoreBlockForAddress(object) != nullptr;
}

// A heap without its range has nothing to compact (and must not be set up
// by the attempt).
inline void CompactResourceHeap()
{
    if (ResourceHeap()->IsInitialized()) ResourceHeap()->Compact();
}
