// Where the containers get their memory, in one place.
//
// Nodes of lists, trees and hash tables come from the global nothrow
// allocation operator (served by the small-block pools once heap routing is
// on). Blocks that come from a named heap (array blocks, hash buckets, bit
// storage, allocation-group segments, resource-kind memory) go through
// ContainerHeapAlloc and ContainerHeapFree with the heap they belong to.
//
// A test can make container allocations fail after a budget, to reach the
// paths where memory is refused, and can count the heap blocks in use;
// nothing else touches either.
#pragma once

#include "common/base/tovalloc/OvHeap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace container_detail {

// Negative: no limit. Otherwise the number of allocations still allowed.
inline std::atomic<int32_t> g_nAllocBudget{-1};
inline std::atomic<int64_t> g_nHeapBlocks{0};

inline bool RefuseAllocation()
{
    const int32_t n = g_nAllocBudget.load(std::memory_order_relaxed);
    if (n < 0) return false;
    if (n == 0) return true;
    g_nAllocBudget.store(n - 1, std::memory_order_relaxed);
    return false;
}

}  // namespace container_detail

// Test hooks: the next n container allocations succeed, every later one
// fails until ContainerAllocFaultsOff; and the heap blocks not yet freed.
inline void ContainerAllocFailAfter(int32_t n) { container_detail::g_nAllocBudget.store(n < 0 ? 0 : n); }
inline void ContainerAllocFaultsOff() { container_detail::g_nAllocBudget.store(-1); }
inline int64_t ContainerHeapBlocksInUse() { return container_detail::g_nHeapBlocks.load(); }

inline OvHeap* ContainerMainHeap() { return MainHeap(); }
inline OvHeap* ContainerResourceHeap() { return ResourceHeap(); }
inline OvHeap* ContainerModelHeap() { return ModelHeap(); }
inline OvHeap* ContainerAnimationHeap() { return AnimationHeap(); }
inline OvHeap* ContainerAudioHeap() { return AudioHeap(); }

template <class Node>
Node* ContainerNewNode()
{
    if (container_detail::RefuseAllocation()) return nullptr;
    return new (std::nothrow) Node{};
}

template <class Node>
void ContainerDeleteNode(Node* p)
{
    delete p;
}

// heap->MallocWrapper(nBytes, nFlags) for an alignment of 0, else
// heap->MallocAlignedWrapper(nBytes, nAlignment, 0, nFlags); nAlignment is a
// power of two. Null for 0 bytes or when refused.
inline void* ContainerHeapAlloc(OvHeap* heap, size_t nBytes, size_t nAlignment = 0, int32_t nFlags = 0)
{
    if (nBytes == 0 || container_detail::RefuseAllocation()) return nullptr;
    void* p = nAlignment ? heap->MallocAlignedWrapper(nBytes, nAlignment, 0, nFlags) : heap->MallocWrapper(nBytes, nFlags);
    if (p) container_detail::g_nHeapBlocks.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// heap->Free(p): null is ignored.
inline void ContainerHeapFree(OvHeap* heap, void* p)
{
    if (!p) return;
    container_detail::g_nHeapBlocks.fetch_sub(1, std::memory_order_relaxed);
    heap->Free(p);
}

// The main heap's MallocWrapper(nBytes, 0) or, with an alignment,
// MallocAlignedWrapper(nBytes, nAlignment, 0, 0); and its Free.
inline void* ContainerMainAlloc(size_t nBytes, size_t nAlignment = 0)
{
    return ContainerHeapAlloc(ContainerMainHeap(), nBytes, nAlignment);
}
inline void ContainerMainFree(void* p) { ContainerHeapFree(ContainerMainHeap(), p); }
