/*
 * Works out the size of host stacks, maps them and unmaps them. MapHostStack puts the guard at the
 * lowest addresses and records the mapping in a HostStack, which UnmapHostStack later needs
 * unchanged to release the same range.
 */
#include "platform/os/OSHostStack.h"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define OV_STACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_STACK_ASAN 1
#endif
#endif
#if defined(OV_STACK_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace os_internal {
namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kPage = 4096;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(OV_SANITIZE)
constexpr size_t kSanitizerFactor = 4;
#else
constexpr size_t kSanitizerFactor = 1;
#endif

}  // namespace

// Rounds up to whole pages after applying the minimum: a small stack of 1 MiB plus one byte
// becomes 1052672 bytes, and four times that under sanitizers.
size_t HostStackSize(size_t requested, bool large)
{
    const size_t floor = (large ? 8 * kMiB : kMiB);
    size_t size = requested > floor ? requested : floor;
    size = (size + kPage - 1) / kPage * kPage;
    return size * kSanitizerFactor;
}

bool MapHostStack(size_t usable, HostStack* out)
{
    const size_t total = usable + kHostStackGuard;
    void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                   -1, 0);
    if (p == MAP_FAILED) return false;
    // Stacks grow downwards, so an overrun runs into these pages and faults instead of overwriting
    // other memory.
    if (mprotect(p, kHostStackGuard, PROT_NONE) != 0) {
        munmap(p, total);
        return false;
    }
    out->mapping = p;
    out->mappingSize = total;
    out->low = static_cast<char*>(p) + kHostStackGuard;
    out->size = usable;
    return true;
}

void UnmapHostStack(HostStack* stack)
{
#if defined(OV_STACK_ASAN)
    // A fiber dropped as it stands leaves its frames' red zones poisoned;
    // whatever is mapped here next must not inherit them.
    if (stack->low) ASAN_UNPOISON_MEMORY_REGION(stack->low, stack->size);
#endif
    // The record is cleared after unmapping, so a second call with it does nothing.
    if (stack->mapping) munmap(stack->mapping, stack->mappingSize);
    *stack = HostStack{};
}

}  // namespace os_internal
