#include "platform/os/OSHostStack.h"

#include <sys/mman.h>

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
    if (stack->mapping) munmap(stack->mapping, stack->mappingSize);
    *stack = HostStack{};
}

}  // namespace os_internal
