// The switch that sends the allocation functions (every operator new) to the
// heaps instead of the host allocator. The program turns it on; tests do when
// they ask. Only console threads use the heaps, as the threads layer tells
// them apart; a test may install its own answer.
#pragma once

#include "platform/os/OSThread.h"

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
// Lets the leak checker of sanitizer builds see pointers held in heap blocks;
// done once, when the heaps come up or routing is first switched on.
void WatchWindowForLeaks();
inline bool IsHeapRoutingEnabled()
{
    return Routing::g_enabled.load(std::memory_order_acquire);
}

void SetConsoleThreadQuery(ConsoleThreadQuery query);
// The platform's host work on a console thread (OSHostAllocations) is the
// host's to serve, whoever answers the query.
inline bool IsConsoleThread()
{
    if (OSInHostAllocations()) return false;
    const ConsoleThreadQuery query = Routing::g_consoleThreadQuery.load(std::memory_order_relaxed);
    return query ? query() : OSIsConsoleThread();
}

// A throwing new that the heaps refused and the host served.
void NoteHostFallback();
uint32_t GetHostFallbackCount();
void ResetHostFallbackCountForTest();

}  // namespace Ov::Allocator
