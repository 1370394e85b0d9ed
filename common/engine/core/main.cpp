// The program's entry point. It sets up the console's memory before anything
// else runs and allocates through the heaps from then on; the engine, the
// application thread and the game grow from here.
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSMemory.h"

#include <cstdint>
#include <cstdio>

int main()
{
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "voks: the memory window is too small for the heaps\n");
        return 1;
    }
    Ov::Allocator::SetHeapRouting(true);
    std::printf("memory window at 0x%08X, %.1f MB\n", unsigned(reinterpret_cast<uintptr_t>(OSGetWindowBase())),
                double(OSGetWindowSize()) / (1024.0 * 1024.0));

    OvHeap::PrintUsageReport(stdout);
    return 0;
}
