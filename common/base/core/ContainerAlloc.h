// Where the containers get their memory, in one place.
//
// Nodes of lists, trees and hash tables come from the global nothrow
// allocation operator (served by the small-block pools once heap routing is
// on). Blocks that belong to the main heap (hash buckets, array blocks, bit
// storage, allocation-group segments) go through ContainerHeapAlloc and
// ContainerHeapFree: until the named heaps exist these use the host's nothrow
// operator new[], and switching them to MainHeap() is done here alone.
//
// A test can make container allocations fail after a budget, to reach the
// paths where memory is refused; nothing else ever sets the budget.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>

namespace container_detail {

// Negative: no limit. Otherwise the number of allocations still allowed.
inline std::atomic<int32_t> g_nAllocBudget{-1};

inline bool RefuseAllocation()
{
    const int32_t n = g_nAllocBudget.load(std::memory_order_relaxed);
    if (n < 0) return false;
    if (n == 0) return true;
    g_nAllocBudget.store(n - 1, std::memory_order_relaxed);
    return false;
}

}  // namespace container_detail

// Test hook: the next n container allocations succeed, every later one fails.
inline void ContainerAllocFailAfter(int32_t n) { container_detail::g_nAllocBudget.store(n < 0 ? 0 : n); }
inline void ContainerAllocFaultsOff() { container_detail::g_nAllocBudget.store(-1); }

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

// The main heap's MallocWrapper(bytes, 0) (alignment 0) or
// MallocAlignedWrapper(bytes, alignment, 0, 0); null for 0 bytes or when
// refused. The host's operator new[] already aligns to 16.
inline void* ContainerHeapAlloc(size_t nBytes, size_t nAlignment = 0)
{
    assert(nAlignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    if (nBytes == 0 || container_detail::RefuseAllocation()) return nullptr;
    return ::operator new[](nBytes, std::nothrow);
}

// The main heap's Free: null is ignored.
inline void ContainerHeapFree(void* p)
{
    if (p) ::operator delete[](p);
}
