/*
 * Maps one block of low memory and divides it into the link area, MEM1 and MEM2, with every mark
 * held in the single s_window, which no lock protects. OSInit maps and lays out only once, so the
 * arenas follow the profile set before its first call, until OSResetMemoryForTest lays them out
 * again. The arena getters return null before that first layout. The link area is handed out by a
 * mark that only moves up between layouts.
 */
#include "platform/os/OSMemory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
#define OV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_ASAN 1
#endif
#endif
#if defined(OV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr uint32_t kMB = 1024 * 1024;
constexpr uint32_t kLinkAreaSize = 256 * 1024;
// Offset 0 stands for null in window links, so the link area's first bytes are never handed out.
constexpr size_t kLinkAreaReserved = 64;

struct Window {
    uint8_t* base = nullptr;
    size_t size = 0;
    OSMemoryProfile profile = OSMemoryProfile::Host;
    bool laidOut = false;
    uint8_t* mem1Lo = nullptr;
    uint8_t* mem1Hi = nullptr;
    uint8_t* mem2Lo = nullptr;
    uint8_t* mem2Hi = nullptr;
    size_t linkUsed = kLinkAreaReserved;
};

Window s_window;

// The window is sized for the larger profile, so a reset can change profiles without mapping
// again. Console needs 88.25 MiB and Host 192.25 MiB, so 192.25 MiB is mapped.
size_t LargestWindow()
{
    size_t largest = 0;
    for (OSMemoryProfile p : {OSMemoryProfile::Console, OSMemoryProfile::Host}) {
        const OSMemoryLayout l = OSGetMemoryLayout(p);
        const size_t total = size_t(l.linkAreaSize) + l.mem1Size + l.mem2Size;
        if (total > largest) largest = total;
    }
    return largest;
}

// Low addresses keep every window offset and address within 32 bits. The
// candidates stay below 2 GiB, the range that sanitizer builds leave to the
// program.
uint8_t* MapBelow4GiB(size_t size)
{
    // Tries an address every 128 MiB from 256 MiB up. With a window of 0xC040000 bytes the last
    // candidate is 0x70000000, since 0x78000000 would end past the limit.
    for (uintptr_t at = 0x10000000; at + size <= 0x7FFF0000; at += 0x08000000) {
        void* p = mmap(reinterpret_cast<void*>(at), size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        // With the no-replace flag, a range already in use makes the call fail rather than lose
        // its contents, so the search just moves on.
        if (p == MAP_FAILED) continue;
        if (p != reinterpret_cast<void*>(at)) {  // a kernel that ignores the no-replace flag
            munmap(p, size);
            continue;
        }
        return static_cast<uint8_t*>(p);
    }
    return nullptr;
}

void LayOut(OSMemoryProfile profile)
{
    const OSMemoryLayout l = OSGetMemoryLayout(profile);
    s_window.profile = profile;
    // The parts touch without gaps. For Host, MEM1 starts at base + 0x40000, MEM2 at base +
    // 0x4040000, and MEM2 ends at base + 0xC040000.
    s_window.mem1Lo = s_window.base + l.linkAreaSize;
    s_window.mem1Hi = s_window.mem1Lo + l.mem1Size;
    s_window.mem2Lo = s_window.mem1Hi;
    s_window.mem2Hi = s_window.mem2Lo + l.mem2Size;
    s_window.linkUsed = kLinkAreaReserved;
    s_window.laidOut = true;
}

void MapOnce()
{
    if (s_window.base) return;
    const size_t size = LargestWindow();
    s_window.base = MapBelow4GiB(size);
    if (!s_window.base) {
        std::fprintf(stderr, "OSInit: cannot map the %zu-byte memory window below 4 GiB: %s\n", size, std::strerror(errno));
        std::abort();
    }
    s_window.size = size;
}

}  // namespace

OSMemoryLayout OSGetMemoryLayout(OSMemoryProfile profile)
{
    switch (profile) {
    case OSMemoryProfile::Console: return {kLinkAreaSize, 24 * kMB, 64 * kMB, 64 * kMB};
    case OSMemoryProfile::Host: break;
    }
    return {kLinkAreaSize, 64 * kMB, 128 * kMB, 128 * kMB};
}

void OSSetMemoryProfile(OSMemoryProfile profile) { s_window.profile = profile; }

OSMemoryProfile OSGetMemoryProfile() { return s_window.profile; }

void OSInit()
{
    MapOnce();
    // A second layout would put back arena marks that start-up has already moved and hand out link
    // area bytes twice.
    if (!s_window.laidOut) LayOut(s_window.profile);
}

void OSResetMemoryForTest(OSMemoryProfile profile)
{
    MapOnce();
    // Dropping and re-faulting the pages is the cheap way to zero-fill the whole window.
    madvise(s_window.base, s_window.size, MADV_DONTNEED);
#if defined(OV_ASAN)
    // Heaps poison what they manage; a window laid out afresh is all usable again.
    __asan_unpoison_memory_region(s_window.base, s_window.size);
#endif
    LayOut(profile);
}

void* OSGetMEM1ArenaLo() { return s_window.mem1Lo; }
void* OSGetMEM1ArenaHi() { return s_window.mem1Hi; }
void* OSGetMEM2ArenaLo() { return s_window.mem2Lo; }
void* OSGetMEM2ArenaHi() { return s_window.mem2Hi; }
void OSSetArenaLo(void* lo) { s_window.mem1Lo = static_cast<uint8_t*>(lo); }
void OSSetMEM2ArenaLo(void* lo) { s_window.mem2Lo = static_cast<uint8_t*>(lo); }

uint8_t* OSGetWindowBase() { return s_window.base; }
size_t OSGetWindowSize() { return s_window.size; }

bool OSIsInWindow(const void* p, size_t size)
{
    const auto* b = static_cast<const uint8_t*>(p);
    // An address below the base must be refused first, because the unsigned offset taken next
    // would wrap round to a huge number.
    if (!s_window.base || b < s_window.base) return false;
    const size_t offset = size_t(b - s_window.base);
    // Compares with the space left instead of adding offset and size, which could overflow for a
    // huge size.
    return offset <= s_window.size && size <= s_window.size - offset;
}

void* OSAllocFromLinkArea(size_t size, size_t alignment)
{
    if (!s_window.laidOut) return nullptr;
    // The rounding mask below works only for a power of two, so zero and other alignments get
    // null.
    if (alignment == 0 || (alignment & (alignment - 1))) return nullptr;
    // With 164 bytes used and an alignment of 64, the block starts at 192. Aligning the offset
    // aligns the address too, up to the alignment of the base.
    const size_t at = (s_window.linkUsed + alignment - 1) & ~(alignment - 1);
    const size_t linkSize = OSGetMemoryLayout(s_window.profile).linkAreaSize;
    // A refused request leaves the mark alone, so a smaller one may still fit afterwards.
    if (at > linkSize || size > linkSize - at) return nullptr;
    s_window.linkUsed = at + size;
    return s_window.base + at;
}
