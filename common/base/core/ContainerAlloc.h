// Where the containers get their memory, in one place.
//
// Nodes of lists, trees and hash tables come from the global nothrow
// allocation operator (served by the small-block pools once heap routing is
// on). Blocks that come from a named heap (array blocks, hash buckets, bit
// storage, allocation-group segments, resource-kind memory) go through
// ContainerHeapAlloc and ContainerHeapFree with the heap they belong to.
//
// Until the named heaps are built, a heap is only a name (the getters below
// hand out distinct tags) and every block comes from the host's nothrow
// operator new[], over-allocated so that any power-of-two alignment can be
// met and freed again. Switching to the heaps is done here alone: the
// getters become MainHeap(), ResourceHeap(), ..., ContainerHeapAlloc becomes
// heap->MallocWrapper / MallocAlignedWrapper and ContainerHeapFree
// heap->Free.
//
// A test can make container allocations fail after a budget, to reach the
// paths where memory is refused, and can count the heap blocks in use;
// nothing else touches either.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class OvHeap;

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

template <int Id>
inline char g_heapTag = 0;

template <int Id>
inline OvHeap* HeapTag()
{
    return reinterpret_cast<OvHeap*>(&g_heapTag<Id>);
}

}  // namespace container_detail

// Test hooks: the next n container allocations succeed, every later one
// fails until ContainerAllocFaultsOff; and the heap blocks not yet freed.
inline void ContainerAllocFailAfter(int32_t n) { container_detail::g_nAllocBudget.store(n < 0 ? 0 : n); }
inline void ContainerAllocFaultsOff() { container_detail::g_nAllocBudget.store(-1); }
inline int64_t ContainerHeapBlocksInUse() { return container_detail::g_nHeapBlocks.load(); }

// Stand-ins for the heap getters.
inline OvHeap* ContainerMainHeap() { return container_detail::HeapTag<0>(); }
inline OvHeap* ContainerResourceHeap() { return container_detail::HeapTag<1>(); }
inline OvHeap* ContainerModelHeap() { return container_detail::HeapTag<2>(); }
inline OvHeap* ContainerAnimationHeap() { return container_detail::HeapTag<3>(); }
inline OvHeap* ContainerAudioHeap() { return container_detail::HeapTag<4>(); }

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
inline void* ContainerHeapAlloc(OvHeap* /*heap*/, size_t nBytes, size_t nAlignment = 0, int32_t /*nFlags*/ = 0)
{
    if (nBytes == 0 || container_detail::RefuseAllocation()) return nullptr;
    // The host block's own address is kept just below the one handed out.
    const size_t align = nAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? nAlignment : __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    if (nBytes > SIZE_MAX - align) return nullptr;
    auto* raw = static_cast<unsigned char*>(::operator new[](nBytes + align, std::nothrow));
    if (!raw) return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
    const uintptr_t aligned = (first + align - 1) & ~uintptr_t(align - 1);
    unsigned char* user = raw + (aligned - reinterpret_cast<uintptr_t>(raw));
    std::memcpy(user - sizeof(void*), &raw, sizeof(void*));
    container_detail::g_nHeapBlocks.fetch_add(1, std::memory_order_relaxed);
    return user;
}

// heap->Free(p): null is ignored.
inline void ContainerHeapFree(OvHeap* /*heap*/, void* p)
{
    if (!p) return;
    unsigned char* raw;
    std::memcpy(&raw, static_cast<unsigned char*>(p) - sizeof(void*), sizeof(void*));
    container_detail::g_nHeapBlocks.fetch_sub(1, std::memory_order_relaxed);
    ::operator delete[](raw);
}

// The main heap's MallocWrapper(nBytes, 0) or, with an alignment,
// MallocAlignedWrapper(nBytes, nAlignment, 0, 0); and its Free.
inline void* ContainerMainAlloc(size_t nBytes, size_t nAlignment = 0)
{
    return ContainerHeapAlloc(ContainerMainHeap(), nBytes, nAlignment);
}
inline void ContainerMainFree(void* p) { ContainerHeapFree(ContainerMainHeap(), p); }
