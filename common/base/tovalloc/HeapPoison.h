// Marks heap memory unusable or usable for AddressSanitizer, so that the
// window's heaps and pools catch overruns and use after free like host memory.
// The allocator, pool and heap sources are built without instrumentation (they
// read the headers and links they poison); without a sanitizer these do nothing.
#pragma once

#include <cstddef>

#if defined(OV_HEAP_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace Ov::Allocator {

#if defined(OV_HEAP_POISON)
constexpr bool kHeapPoisoning = true;
inline void PoisonMemory(const void* p, size_t size)
{
    __asan_poison_memory_region(p, size);
}
inline void UnpoisonMemory(const void* p, size_t size)
{
    __asan_unpoison_memory_region(p, size);
}
inline bool IsPoisoned(const void* p)
{
    return __asan_address_is_poisoned(p) != 0;
}
#else
constexpr bool kHeapPoisoning = false;
inline void PoisonMemory(const void*, size_t) {}
inline void UnpoisonMemory(const void*, size_t) {}
inline bool IsPoisoned(const void*)
{
    return false;
}
#endif

}  // namespace Ov::Allocator
