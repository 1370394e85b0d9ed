#include "common/base/tovalloc/HeapRouting.h"

#include <atomic>

namespace Ov::Allocator {

namespace {

std::atomic<bool> s_routing{false};
std::atomic<ConsoleThreadQuery> s_consoleThreadQuery{nullptr};
std::atomic<uint32_t> s_hostFallbacks{0};

}  // namespace

void SetHeapRouting(bool enabled) { s_routing.store(enabled, std::memory_order_release); }

bool IsHeapRoutingEnabled() { return s_routing.load(std::memory_order_acquire); }

void SetConsoleThreadQuery(ConsoleThreadQuery query) { s_consoleThreadQuery.store(query); }

bool IsConsoleThread()
{
    const ConsoleThreadQuery query = s_consoleThreadQuery.load(std::memory_order_relaxed);
    return !query || query();
}

void NoteHostFallback() { s_hostFallbacks.fetch_add(1, std::memory_order_relaxed); }

uint32_t GetHostFallbackCount() { return s_hostFallbacks.load(std::memory_order_relaxed); }

void ResetHostFallbackCountForTest() { s_hostFallbacks.store(0); }

}  // namespace Ov::Allocator
