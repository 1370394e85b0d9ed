// The switch that sends the allocation functions (every operator new) to the
// heaps instead of the host allocator. The program turns it on; tests do when
// they ask. Only console threads use the heaps; the threads layer says which
// threads those are (until it does, every thread counts as one).
#pragma once

#include <cstdint>

namespace Ov::Allocator {

void SetHeapRouting(bool enabled);
bool IsHeapRoutingEnabled();

using ConsoleThreadQuery = bool (*)();
void SetConsoleThreadQuery(ConsoleThreadQuery query);
bool IsConsoleThread();

// A throwing new that the heaps refused and the host served.
void NoteHostFallback();
uint32_t GetHostFallbackCount();
void ResetHostFallbackCountForTest();

}  // namespace Ov::Allocator
