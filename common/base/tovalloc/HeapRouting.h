// The switch that sends the allocation functions (every operator new) to the
// heaps instead of the host allocator. The program turns it on; tests do when
// they ask. Only console threads use the heaps; the threads layer says which
// threads those are (until it does, every thread counts as one).
#pragma once

#include <atomic>
#include <cstdint>

namespace Ov::Allocator {

using ConsoleThreadQuery = bool (*)();

namespace Routing {
// Read on every allocation, hence here for inlining; set only through the functions below.
inline std::atomic<bool> g_enabled{false};
inline std::atomic<ConsoleThreadQuery> g_consoleThreadQuery{nullptr};
}  // namespace Routing

void SetHeapRouting(bool enabled);
inline bool IsHeapRoutingEnabled()
{
    return Routing::g_enabled.load(std::memory_order_acquire);
}

void SetConsoleThreadQuery(ConsoleThreadQuery query);
inline bool IsConsoleThread()
{
    const ConsoleThreadQuery query = Routing::g_consoleThreadQuery.load(std::memory_order_relaxed);
    return !query || query();
}

// A throwing new that the heaps refused and the host served.
void NoteHostFallback();
uint32_t GetHostFallbackCount();
void ResetHostFallbackCountForTest();

}  // namespace Ov::Allocator
