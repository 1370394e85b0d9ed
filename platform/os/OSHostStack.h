// Host stacks for console threads: mapped memory with an inaccessible guard
// region below, never a heap block. Sizes follow the porting rules (1 MiB at
// least, 8 MiB for the large kind, four times as much under sanitizers).
// Not for code outside platform/os.
#pragma once

#include <cstddef>

namespace os_internal {

struct HostStack {
    void* mapping = nullptr;  // guard and usable part together
    size_t mappingSize = 0;
    void* low = nullptr;      // the usable part, just above the guard
    size_t size = 0;
};

inline constexpr size_t kHostStackGuard = 64 * 1024;

// The usable size for a requested console stack size.
size_t HostStackSize(size_t requested, bool large);
bool MapHostStack(size_t usable, HostStack* out);
void UnmapHostStack(HostStack* stack);

}  // namespace os_internal
