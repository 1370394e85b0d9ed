// The program's entry point. It sets up the console's memory before anything
// else runs; the engine, the application thread and the game grow from here.
#include "platform/os/OSMemory.h"

#include <cstdint>
#include <cstdio>

int main()
{
    OSInit();
    const auto mb = [](const void* lo, const void* hi) {
        return double(static_cast<const char*>(hi) - static_cast<const char*>(lo)) / (1024.0 * 1024.0);
    };
    std::printf("memory window at 0x%08X, %.1f MB\n", unsigned(reinterpret_cast<uintptr_t>(OSGetWindowBase())),
                double(OSGetWindowSize()) / (1024.0 * 1024.0));
    std::printf("MEM1 arena %.1f MB, MEM2 arena %.1f MB\n", mb(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi()),
                mb(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi()));
    return 0;
}
