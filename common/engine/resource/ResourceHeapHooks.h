// Heap-full recovery: what a full heap's failure function evicts before the
// heap tries again. Each resource heap's hook evicts cached resources of the
// kinds that live in it; the main and resource heaps' hook evicts, from every
// manager, what spilled outside the manager's own heap. Hooks run on
// whichever thread's allocation failed, with the heap's lock let go.
//
// Install sets the heaps' hooks (the resource loader does it as it starts).
// Each kind's hook evicts from the manager bound to it: models, animations
// and sound events are bound from the start; the texture, shader and flash
// managers bind theirs when they start, and tests bind a test kind. The
// graphics manager's Flush is reached through a function it sets.
#pragma once

#include "common/base/tovalloc/GeneralAllocator.h"
#include "common/base/tovalloc/HeapFullHooks.h"

#include <cstddef>

class EResourceManager;

namespace ResourceHeapHooks {

using Allocator = Ov::Allocator::GeneralAllocator;

// Evicts from the manager's cache, 3 at a time, until a round frees nothing
// or 3 x requested counted bytes are freed; then flushes the graphics
// manager when asked. False only when the cache was empty.
bool FreeForAllocation(EResourceManager& manager, size_t requested, bool flushGraphics);
// The same with a target of the requested size, no empty-cache test and no
// flush; true when anything was freed.
bool FreeForAudio(EResourceManager& manager, size_t requested);

// The heaps' failure functions (the allocator and the last two values are
// not used). The kel heap's evicts from the manager bound to the flashes.
bool ResourceHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool AudioHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool ShaderHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool TextureHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool ModelHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool AnimationHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool FlashesHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);
bool KelHeapFreeMemory(Allocator* allocator, size_t requested, size_t, void*);

// Sets every heap's hook to the functions above.
void Install();
// The manager a kind heap's hook evicts from (kKel follows kFlashes; the
// resource hook needs none); null unbinds.
void Bind(HeapFullHook which, EResourceManager* manager);
EResourceManager* GetBound(HeapFullHook which);
// The graphics manager's Flush; null (the default) flushes nothing.
void SetGraphicsFlush(void (*flush)());

}  // namespace ResourceHeapHooks
