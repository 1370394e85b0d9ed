// The heap-full functions the heaps install at start-up. They belong to the
// resource caches, which sit above the foundation: each forwards to a hook that
// the resource system (or a test) sets, and frees nothing while none is set.
#pragma once

#include "common/base/tovalloc/GeneralAllocator.h"

#include <cstddef>

enum class HeapFullHook { kResource, kModel, kTexture, kShader, kAnimation, kKel, kFlashes, kAudio, kCount };

void SetHeapFullHook(HeapFullHook which, Ov::Allocator::GeneralAllocator::MallocFailureFunction function);

// Called by a heap's allocator with (allocator, requested size, requested size + 64, context).
using HeapFullFunction = bool(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                              void* context);

HeapFullFunction ResourceHeapFreeMemory;
HeapFullFunction ModelHeapFreeMemory;
HeapFullFunction TextureHeapFreeMemory;
HeapFullFunction ShaderHeapFreeMemory;
HeapFullFunction AnimationHeapFreeMemory;
HeapFullFunction KelHeapFreeMemory;
HeapFullFunction FlashesHeapFreeMemory;
HeapFullFunction AudioHeapFreeMemory;
