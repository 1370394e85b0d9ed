// The leak-hunting build (OV_HOST_HEAPS): every heap and pool request goes to
// the host allocator, so the leak checker sees each block on its own. The
// heaps then behave like the host's, and the tests of heap behaviour skip.
#pragma once

#include <cstddef>

namespace Ov::Allocator {

#if defined(OV_HOST_HEAPS)
constexpr bool kHostHeaps = true;
#else
constexpr bool kHostHeaps = false;
#endif

// Defined beside the allocation functions, the one place that calls the host
// allocator. Null when the host refuses.
void* HostHeapAllocate(size_t size, size_t alignment);
void HostHeapFree(void* p);

}  // namespace Ov::Allocator
