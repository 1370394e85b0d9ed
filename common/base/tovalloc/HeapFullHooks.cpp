/*
 * Keeps one replaceable callback per heap-full function. Each function made by the macro passes
 * its arguments to Forward, which calls the callback stored under its HeapFullHook value and
 * returns the answer, or false when none is set.
 */
#include "common/base/tovalloc/HeapFullHooks.h"

#include <atomic>

namespace {

using Function = Ov::Allocator::GeneralAllocator::MallocFailureFunction;

std::atomic<Function> s_hooks[size_t(HeapFullHook::kCount)] = {};

bool Forward(HeapFullHook which, Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t plus64,
             void* context)
{
    // Loaded once, so the test and the call use the same pointer even if SetHeapFullHook changes
    // it in between.
    const Function hook = s_hooks[size_t(which)].load(std::memory_order_acquire);
    return hook && hook(allocator, requested, plus64, context);
}

}  // namespace

void SetHeapFullHook(HeapFullHook which, Function function)
{
    // kCount is the array's length, not a slot.
    if (which >= HeapFullHook::kCount) return;
    // Pairs with the acquire in Forward: what the installer wrote beforehand is visible to the
    // hook.
    s_hooks[size_t(which)].store(function, std::memory_order_release);
}

#define OV_HEAP_FULL_FUNCTION(name, which)                                                                \
    bool name(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t plus64, void* context) \
    {                                                                                                     \
        return Forward(HeapFullHook::which, allocator, requested, plus64, context);                       \
    }

OV_HEAP_FULL_FUNCTION(ResourceHeapFreeMemory, kResource)
OV_HEAP_FULL_FUNCTION(ModelHeapFreeMemory, kModel)
OV_HEAP_FULL_FUNCTION(TextureHeapFreeMemory, kTexture)
OV_HEAP_FULL_FUNCTION(ShaderHeapFreeMemory, kShader)
OV_HEAP_FULL_FUNCTION(AnimationHeapFreeMemory, kAnimation)
OV_HEAP_FULL_FUNCTION(KelHeapFreeMemory, kKel)
OV_HEAP_FULL_FUNCTION(FlashesHeapFreeMemory, kFlashes)
OV_HEAP_FULL_FUNCTION(AudioHeapFreeMemory, kAudio)
