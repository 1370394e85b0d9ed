/*
 * Frees memory for a heap that has run full by evicting cached resources, so that the failed
 * allocation can be tried again. The kind hooks look up their manager in s_bound and evict towards
 * a target taken from the requested size, while the resource hook goes through the loader and
 * ignores that size. A hook's result tells the heap whether a retry is worthwhile. The bindings
 * and the flush function are atomics, since they may be set on one thread and read on another.
 */
#include "common/engine/resource/ResourceHeapHooks.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/KindManagers.h"

#include <atomic>
#include <cstdint>

namespace ResourceHeapHooks {

namespace {

constexpr size_t kTargetFactor = 3;

std::atomic<void (*)()> s_graphicsFlush{nullptr};

// By HeapFullHook: resource, model, texture, shader, animation, kel, flashes, audio.
static_assert(size_t(HeapFullHook::kCount) == 8 && size_t(HeapFullHook::kModel) == 1 &&
              size_t(HeapFullHook::kAnimation) == 4 && size_t(HeapFullHook::kAudio) == 7);
// Constant initialization puts the three managers' addresses in place before any dynamic
// initializer runs, so an early allocation failure already finds them.
constinit std::atomic<EResourceManager*> s_bound[size_t(HeapFullHook::kCount)] = {
    nullptr, &_modelman, nullptr, nullptr, &_animman, nullptr, nullptr, &g_soundeventman,
};

void FlushGraphics()
{
    // Loaded once into a local, so a concurrent reset to null cannot fall between the test and the
    // call.
    if (void (*const flush)() = s_graphicsFlush.load(std::memory_order_acquire)) flush();
}

// Evicts 3 at a time until a round frees nothing or target bytes are freed.
uint64_t EvictUpTo(EResourceManager& manager, uint64_t target)
{
    uint64_t total = 0;
    for (;;) {
        const uint32_t freed = manager.MakeSpace();
        total += freed;
        // Tested after the round, so even a target of 0 evicts once. With a target of 3000 and
        // rounds that free 1200 each, the loop stops after the third at 3600.
        if (freed == 0 || total >= target) break;
    }
    // Sanitizer builds hold freed blocks back; the retry must find what the
    // eviction gave up.
    if (total != 0) OvHeap::FlushQuarantine();
    return total;
}

bool FreeBound(HeapFullHook which, size_t requested, bool flushGraphics)
{
    EResourceManager* const manager = GetBound(which);
    // A kind with no manager bound reports false, as nothing can be evicted for it.
    return manager && FreeForAllocation(*manager, requested, flushGraphics);
}

}  // namespace

bool FreeForAllocation(EResourceManager& manager, size_t requested, bool flushGraphics)
{
    if (manager.GetUnreferencedResourceCount() == 0) return false;
    // A request too large to triple gets the highest target instead of a wrapped small one, so
    // eviction runs until a round frees nothing.
    const uint64_t target = requested > SIZE_MAX / kTargetFactor ? UINT64_MAX : uint64_t{requested} * kTargetFactor;
    EvictUpTo(manager, target);
    if (flushGraphics) FlushGraphics();
    return true;
}

bool FreeForAudio(EResourceManager& manager, size_t requested) { return EvictUpTo(manager, requested) != 0; }

bool ResourceHeapFreeMemory(Allocator*, size_t, size_t, void*)
{
    // With nothing to evict, blocks a sanitizer build still holds back are
    // the only memory left to give; the retry is worth it only when some were.
    if (!_pResLoader || !_pResLoader->FreeOverFlowUnreferencedResources()) return OvHeap::FlushQuarantine();
    // Comes after the eviction, so that the blocks it just freed are released too before the heap
    // retries.
    OvHeap::FlushQuarantine();
    FlushGraphics();
    return true;
}

bool AudioHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    EResourceManager* const manager = GetBound(HeapFullHook::kAudio);
    return manager && FreeForAudio(*manager, requested);
}

bool ShaderHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kShader, requested, false);
}

bool TextureHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kTexture, requested, true);
}

bool ModelHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kModel, requested, true);
}

bool AnimationHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kAnimation, requested, false);
}

bool FlashesHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kFlashes, requested, false);
}

bool KelHeapFreeMemory(Allocator*, size_t requested, size_t, void*)
{
    return FreeBound(HeapFullHook::kFlashes, requested, false);
}

void Install()
{
    // Hooks may be installed before their managers are bound, because each looks its manager up
    // when it is called.
    SetHeapFullHook(HeapFullHook::kResource, &ResourceHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kAudio, &AudioHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kShader, &ShaderHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kTexture, &TextureHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kModel, &ModelHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kAnimation, &AnimationHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kFlashes, &FlashesHeapFreeMemory);
    SetHeapFullHook(HeapFullHook::kKel, &KelHeapFreeMemory);
}

void Bind(HeapFullHook which, EResourceManager* manager)
{
    if (which < HeapFullHook::kCount) s_bound[size_t(which)].store(manager, std::memory_order_release);
}

EResourceManager* GetBound(HeapFullHook which)
{
    return which < HeapFullHook::kCount ? s_bound[size_t(which)].load(std::memory_order_acquire) : nullptr;
}

void SetGraphicsFlush(void (*flush)()) { s_graphicsFlush.store(flush, std::memory_order_release); }

}  // namespace ResourceHeapHooks
