// The resource system's view of the named heaps, in one place: whether an
// object's memory lies in a given heap. The cache passes over such objects
// when it frees memory for another heap.
#pragma once

#include "common/base/tovalloc/OvHeap.h"

inline bool ResourceLiesInHeap(const void* object, const OvHeap* heap)
{
    return heap && heap->FindCoreBlockForAddress(object) != nullptr;
}
