/*
 * Serves a class's new and delete from the main heap, falling back to aligned host memory when the
 * heap is missing or has no room, and clears the block either way.
 */
#include "target/game/animation/MainHeapObject.h"

#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSMemory.h"

#include <cstring>

namespace {

constexpr size_t kAlignment = 16;

}  // namespace

void* MainHeapObject::operator new(size_t size, const std::nothrow_t&) noexcept
{
    void* p = MainHeap() ? MainHeap()->MallocAlignedWrapper(size, kAlignment, 0, 0) : nullptr;
    if (!p) p = ::operator new(size, std::align_val_t(kAlignment), std::nothrow);
    if (p) std::memset(p, 0, size);
    return p;
}

void* MainHeapObject::operator new(size_t size)
{
    void* p = MainHeap() ? MainHeap()->MallocAlignedWrapper(size, kAlignment, 0, 0) : nullptr;
    // This form throws on failure, so the memset below needs no null test.
    if (!p) p = ::operator new(size, std::align_val_t(kAlignment));
    std::memset(p, 0, size);
    return p;
}

void MainHeapObject::operator delete(void* p) noexcept
{
    if (!p) return;
    // The host branch must use the same alignment as the new that made the block.
    if (OSIsInWindow(p)) MainHeap()->Free(p);
    else ::operator delete(p, std::align_val_t(kAlignment));
}
