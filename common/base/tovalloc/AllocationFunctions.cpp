// Every form of the global operator new and delete, for every program built
// from project code. delete routes by address: window blocks go back to their
// pool or heap, anything else to the host. new serves from the main heap once
// the program switched heap routing on, the heaps are up and the caller is a
// console thread; otherwise, and when the heaps refuse a throwing new, the
// host allocator serves. This is the one file that calls the host's malloc.
#include "common/base/tovalloc/AllocationFunctions.h"

#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

using Ov::Allocator::IsConsoleThread;
using Ov::Allocator::IsHeapRoutingEnabled;

constexpr size_t kHostDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<uintptr_t> s_windowLo{0};
std::atomic<uintptr_t> s_windowSize{0};

bool InWindow(const void* p)
{
    uintptr_t lo = s_windowLo.load(std::memory_order_acquire);
    if (!lo) {
        const uint8_t* base = OSGetWindowBase();
        if (!base) return false;
        s_windowSize.store(OSGetWindowSize(), std::memory_order_relaxed);
        lo = reinterpret_cast<uintptr_t>(base);
        s_windowLo.store(lo, std::memory_order_release);
    }
    return reinterpret_cast<uintptr_t>(p) - lo < s_windowSize.load(std::memory_order_relaxed);
}

bool UseHeaps()
{
    return IsHeapRoutingEnabled() && OvHeap::AreHeapsUp() && IsConsoleThread();
}

// Sizes that are multiples of 16 may hold 16-aligned types: they take the aligned path.
void* HeapAllocate(size_t size, size_t alignment, int flags)
{
    OvHeap* heap = g_MainHeap;
    if (!alignment && size % 16 == 0) alignment = 16;
    if (alignment) return heap->MallocAlignedWrapper(size, alignment, 0, flags);
    return heap->MallocWrapper(size, flags);
}

void* HostAllocate(size_t size, size_t alignment)
{
    if (alignment <= kHostDefaultAlignment) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* NewOrNull(size_t size, size_t alignment)
{
    if (size == 0) size = 1;
    if (UseHeaps()) return HeapAllocate(size, alignment, 0);
    return HostAllocate(size, alignment);
}

// The throwing forms never return null: what the heaps refuse after their
// failure functions and overflow chain (already counted by WarnHeapFull) is
// served by the host and counted as a fall-back.
void* NewOrDie(size_t size, size_t alignment, int flags)
{
    if (size == 0) size = 1;
    if (UseHeaps()) {
        if (void* p = HeapAllocate(size, alignment, flags)) return p;
        Ov::Allocator::NoteHostFallback();
    }
    for (;;) {
        if (void* p = HostAllocate(size, alignment)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) break;
        handler();
    }
    std::fprintf(stderr, "operator new: no memory for %zu bytes\n", size);
    std::abort();
}

void Release(void* p)
{
    if (!p) return;
    if (InWindow(p)) {
        OvHeap::FreeByAddress(p);
        return;
    }
    std::free(p);
}

}  // namespace

void* Ov::Allocator::HostHeapAllocate(size_t size, size_t alignment)
{
    return HostAllocate(size ? size : 1, alignment);
}

void Ov::Allocator::HostHeapFree(void* p)
{
    std::free(p);
}

// The standard forms are weak so that a test binary may put a fault-injecting
// form of its own in front of one; every other program gets these.
#define OV_REPLACEABLE __attribute__((weak))

OV_REPLACEABLE void* operator new(size_t size)
{
    return NewOrDie(size, 0, 0);
}
OV_REPLACEABLE void* operator new[](size_t size)
{
    return NewOrDie(size, 0, 0);
}
OV_REPLACEABLE void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, 0);
}
OV_REPLACEABLE void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, 0);
}
OV_REPLACEABLE void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrDie(size, size_t(alignment), 0);
}
OV_REPLACEABLE void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrDie(size, size_t(alignment), 0);
}
OV_REPLACEABLE void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, size_t(alignment));
}
OV_REPLACEABLE void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, size_t(alignment));
}

OV_REPLACEABLE void operator delete(void* p) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete(void* p, size_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete(void* p, std::align_val_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p, std::align_val_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(p);
}
OV_REPLACEABLE void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Release(p);
}

void* operator new[](size_t size, const char*, int flags, unsigned, const char*, int)
{
    return NewOrDie(size, 0, flags);
}

// Answers as the heaps' aligned requests do: an offset that cannot be
// honoured gives null rather than a block that breaks the promise.
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char*, int flags, unsigned,
                     const char*, int) noexcept
{
    if (size == 0) size = 1;
    if (!Ov::Allocator::GeneralAllocator::CanHonourOffset(alignment, alignmentOffset)) return nullptr;
    const bool heaps = UseHeaps();
    if (heaps) {
        if (void* p = g_MainHeap->MallocAlignedWrapper(size, alignment, alignmentOffset, flags)) return p;
    }
    // The host knows no offsets: only a block aligned for the offset's sake serves it.
    if (alignmentOffset % (alignment ? alignment : 1) != 0) return nullptr;
    void* p = HostAllocate(size, alignment);
    if (p && heaps) Ov::Allocator::NoteHostFallback();
    return p;
}

void operator delete[](void* p, const char*, int, unsigned, const char*, int) noexcept
{
    Release(p);
}
void operator delete[](void* p, size_t, size_t, const char*, int, unsigned, const char*, int) noexcept
{
    Release(p);
}
