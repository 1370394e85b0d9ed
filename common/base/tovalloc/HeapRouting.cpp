#include "common/base/tovalloc/HeapRouting.h"

#include "platform/os/OSMemory.h"

#include <atomic>

#if defined(OV_HEAP_POISON)
#include <sanitizer/lsan_interface.h>
#endif

namespace Ov::Allocator {

namespace {

std::atomic<uint32_t> s_hostFallbacks{0};

}  // namespace

void WatchWindowForLeaks()
{
#if defined(OV_HEAP_POISON)
    // Heap blocks may hold the only pointer to a host block: the leak checker
    // must look through the window too.
    static bool registered = false;
    if (!registered && OSGetWindowBase()) {
        __lsan_register_root_region(OSGetWindowBase(), OSGetWindowSize());
        registered = true;
    }
#endif
}

void SetHeapRouting(bool enabled)
{
    if (enabled) WatchWindowForLeaks();
    Routing::g_enabled.store(enabled, std::memory_order_release);
}

void SetConsoleThreadQuery(ConsoleThreadQuery query)
{
    Routing::g_consoleThreadQuery.store(query);
}

void NoteHostFallback()
{
    s_hostFallbacks.fetch_add(1, std::memory_order_relaxed);
}

uint32_t GetHostFallbackCount()
{
    return s_hostFallbacks.load(std::memory_order_relaxed);
}

void ResetHostFallbackCountForTest()
{
    s_hostFallbacks.store(0);
}

}  // namespace Ov::Allocator
