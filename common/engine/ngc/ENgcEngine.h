// The console engine's start-up steps. For now only the first of them: the
// memory map that carves the two arenas of the memory window into the named
// heaps before anything else runs. The rest of the console engine joins here.
#pragma once

#include "platform/os/OSMemory.h"

class ENgcEngine {
public:
    // Runs once (a second call returns true at once). False when the second
    // arena is too small for the seven fixed heaps.
    static bool InitMemoryManager();

    // Lays the window out afresh for a profile and forgets the heaps' ranges,
    // so the next InitMemoryManager carves again. Only for test fixtures,
    // with heap routing off and no heap block in use.
    static void ResetMemoryManagerForTest(OSMemoryProfile profile);

    static void* s_pArenaLo;
    static void* s_pArenaHi;
    static void* s_pArena2Lo;
    static void* s_pArena2Hi;
};
