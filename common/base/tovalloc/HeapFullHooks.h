// The heap-full functions the heaps install at start-up. They belong to the
// resource caches, which sit above the foundation: each forwards to a hook that
// the resource system (or a test) sets, and frees nothing while none is set.
#pragma once

#include "common/base/tovalloc/GeneralAllocator.h"

#include <cstddef>

enum class HeapFullHook { kResource, kModel, kTexture, kShader, kAnimation, kKel, kFlashes, kAudio, kCount };

void SetHeapFullHook(HeapFullHook which, Ov::Allocator::GeneralAllocator::MallocFailureFunction function);

bool ResourceHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                            void* context);
bool ModelHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                         void* context);
bool TextureHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                           void* context);
bool ShaderHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                          void* context);
bool AnimationHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                             void* context);
bool KelHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                       void* context);
bool FlashesHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                           void* context);
bool AudioHeapFreeMemory(Ov::Allocator::GeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                         void* context);
