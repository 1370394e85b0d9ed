// The console's memory, on the host: one zero-filled window mapped below 4 GiB
// holding, in order, the link area, MEM1 and MEM2, and the arena calls the
// memory start-up uses.
//
// The window is mapped once and never unmapped. Everything the heaps hand out
// lies inside it, so a 32-bit offset from the window base names any block; the
// link area holds the allocator's own pseudo-chunks so that every link is such
// an offset (offset 0 is never a valid target and stands for null).
#pragma once

#include <cstddef>
#include <cstdint>

enum class OSMemoryProfile {
    Console,  // MEM1 24 MB, MEM2 64 MB: the carving and heap tests
    Host,     // MEM1 64 MB, MEM2 128 MB: the game's default
};

struct OSMemoryLayout {
    uint32_t linkAreaSize;
    uint32_t mem1Size;
    uint32_t mem2Size;
    uint32_t mem2HeapCap;  // the most of MEM2 the memory start-up divides among the heaps
};

// The sizes a profile gives; every part is a multiple of 64 bytes.
OSMemoryLayout OSGetMemoryLayout(OSMemoryProfile profile);

// Chooses the profile that the next OSInit lays out (Host unless changed).
void OSSetMemoryProfile(OSMemoryProfile profile);
OSMemoryProfile OSGetMemoryProfile();

// Maps the window on first use and lays out the arenas for the chosen profile.
// Calling it again keeps the mapping and the arena marks as they are.
void OSInit();

// Lays the window out afresh for a profile: the whole window zero-filled and
// the arena marks reset. Only for test fixtures, with no heap in use.
void OSResetMemoryForTest(OSMemoryProfile profile);

void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
// Moves the low mark of the first arena (MEM1), as the memory start-up does
// once the main heap owns all of it.
void OSSetArenaLo(void* lo);
void OSSetMEM2ArenaLo(void* lo);

// The window itself: base, size, and the offset form of its addresses.
uint8_t* OSGetWindowBase();
size_t OSGetWindowSize();
bool OSIsInWindow(const void* p, size_t size = 1);
// Offset of an address inside the window; the caller guarantees p is inside.
inline uint32_t OSWindowOffset(const void* p)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - OSGetWindowBase());
}
inline void* OSWindowPointer(uint32_t offset) { return offset ? OSGetWindowBase() + offset : nullptr; }

// Bump allocation from the link area for the allocator's bin headers,
// sentinels and initial tops; never freed. Returns null when the area is full.
void* OSAllocFromLinkArea(size_t size, size_t alignment);
