// The TArray allocator policies of the resource kinds: each keeps its arrays
// in the heap of its resource manager, 8-byte aligned, or 16 for the records
// that take the aligned path.
#pragma once

#include "common/engine/resource/KindManagers.h"

#include <cstdint>

template <auto& Manager>
struct TArrayResourceAllocator {
    static void* Alloc(unsigned long bytes) { return AllocAligned(bytes, 8); }
    static void* AllocAligned(unsigned long bytes, unsigned long alignment)
    {
        // The managers take 32-bit byte counts.
        if (bytes > UINT32_MAX) return nullptr;
        return Manager.Alloc(uint32_t(bytes), uint32_t(alignment));
    }
    static void Free(void* p) { Manager.Free(p); }
};

using TArrayERModelAllocator = TArrayResourceAllocator<_modelman>;
using TArrayERAnimAllocator = TArrayResourceAllocator<_animman>;
using TArrayERCharacterAllocator = TArrayResourceAllocator<_characterman>;
using TArrayERSoundEventAllocator = TArrayResourceAllocator<g_soundeventman>;
