/*
 * Builds handles and their blocks on the main heap and takes them apart again. A handle and its
 * block are two separate allocations, so creation can fail at either one, and a resize swaps in a
 * new block instead of growing the old. A sharing duplicate borrows the original's pointer, so it
 * must not be used once the owner has been resized or freed.
 */
#include "target/game/simulator/qdata/Memory.h"

#include "common/base/tovalloc/OvHeap.h"

#include <cstring>
#include <new>

namespace {

// size zero-filled bytes of the main heap; null for 0 or when refused.
void* NewBlock(uint32_t size)
{
    if (size == 0) return nullptr;
    void* const p = MainHeap()->MallocWrapper(size, 0);
    if (p) std::memset(p, 0, size);
    return p;
}

Memory::HandleNode* NewHandle(uint32_t size, void* ptr, bool owned)
{
    void* const p = MainHeap()->MallocWrapper(sizeof(Memory::HandleNode), 0);
    return p ? new (p) Memory::HandleNode{size, ptr, owned} : nullptr;
}

}  // namespace

Memory::HandleNode* Memory::HAlloc_nodbg(int32_t size)
{
    if (size < 0) return nullptr;
    void* const block = NewBlock(uint32_t(size));
    if (size > 0 && !block) return nullptr;
    HandleNode* const h = NewHandle(uint32_t(size), block, true);
    // The block has no handle to own it yet, so a failed node allocation must give it back here.
    if (!h && block) MainHeap()->Free(block);
    return h;
}

void Memory::HFree(HandleNode* h)
{
    if (!h) return;
    if (h->owned && h->ptr) MainHeap()->Free(h->ptr);
    MainHeap()->Free(h);
}

int32_t Memory::HSetSize_nodbg(HandleNode* h, int32_t size)
{
    // The console copied into whatever block came back; a refused block now
    // leaves the handle as it was and says so.
    if (!h || size < 0) return -1;
    void* const block = NewBlock(uint32_t(size));
    if (size > 0 && !block) return -1;
    const uint32_t kept = h->allocSize < uint32_t(size) ? h->allocSize : uint32_t(size);
    if (kept > 0 && h->ptr) std::memcpy(block, h->ptr, kept);
    // Freed only after the copy, which still reads the old block; a shared block is left to its
    // owner.
    if (h->owned && h->ptr) MainHeap()->Free(h->ptr);
    h->ptr = block;
    h->allocSize = uint32_t(size);
    h->owned = true;
    return 0;
}

Memory::HandleNode* Memory::HDuplicate_nodbg(const HandleNode* h)
{
    return h ? NewHandle(h->allocSize, h->ptr, false) : nullptr;
}

Memory::HandleNode* Memory::HDuplicate(const HandleNode* h)
{
    if (!h) return nullptr;
    HandleNode* const copy = HAlloc_nodbg(int32_t(h->allocSize));
    if (copy && h->allocSize > 0 && h->ptr) std::memcpy(copy->ptr, h->ptr, h->allocSize);
    return copy;
}
