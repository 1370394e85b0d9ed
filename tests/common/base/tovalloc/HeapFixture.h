// A fresh set of the nine heaps for each test, with small ranges of its own
// so that filling a heap is quick: the window laid out afresh, the heaps
// rebuilt empty, ranges given, then the heaps' statics and pools.
#pragma once

#include "common/base/tovalloc/HeapFullHooks.h"
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

class HeapFixture : public testing::Test {
protected:
    static constexpr size_t kMainSize = 4 << 20;  // the pool buffer takes 2,884,440 bytes of it
    static constexpr size_t kResourceSize = 256 << 10;
    static constexpr size_t kTextureSize = 2 << 20;
    static constexpr size_t kSmallHeapSize = 64 << 10;

    void SetUp() override
    {
        if (Ov::Allocator::kHostHeaps) GTEST_SKIP() << "the heaps are the host's in this build";
        Ov::Allocator::SetHeapRouting(false);
        OSResetMemoryForTest(OSMemoryProfile::Console);
        OvHeap::ResetHeapsForTest();
        for (int i = 0; i < int(HeapFullHook::kCount); ++i) SetHeapFullHook(HeapFullHook(i), nullptr);
        auto* at = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
        const auto give = [&at](auto* heap, size_t size) {
            ASSERT_TRUE(heap->Init(at, size));
            at += size;
        };
        give(ResourceHeap(), kResourceSize);
        give(ModelHeap(), kSmallHeapSize);
        give(TextureHeap(), kTextureSize);
        give(ShaderHeap(), kSmallHeapSize);
        give(AnimationHeap(), kSmallHeapSize);
        give(KelHeap(), kSmallHeapSize);
        give(FlashesHeap(), kSmallHeapSize);
        give(AudioHeap(), kSmallHeapSize);
        ASSERT_TRUE(MainHeap()->Init(OSGetMEM1ArenaLo(), kMainSize));
        OvHeap::InitializeHeapStatics();
        FPHeap::InitializeHeapStatics();
        ASSERT_TRUE(OvHeap::AreHeapsUp());
    }

    void TearDown() override
    {
        Ov::Allocator::SetHeapRouting(false);
        Ov::Allocator::SetConsoleThreadQuery(nullptr);
        OvHeap::SetWarnHeapFullProbe(nullptr);
    }

    static AllocPoolManager<ProtectedAllocPool>& Pools() { return *OvHeap::s_protectedPoolManager; }

    // The block size of the shared pool that holds p, or 0 for a heap block.
    static uint32_t PoolBlockSize(const void* p)
    {
        const ProtectedAllocPool* pool = Pools().FindPoolForBlock(p);
        return pool ? pool->GetBlockSize() : 0;
    }

    // Filled once: the stress tests call this from several threads at once.
    static OvHeap* const* AllHeaps()
    {
        static OvHeap* const heaps[9] = {MainHeap(),   ResourceHeap(),  ModelHeap(),   TextureHeap(),
                                         ShaderHeap(), AnimationHeap(), FlashesHeap(), KelHeap()->GetBaseHeap(),
                                         AudioHeap()};
        return heaps;
    }

    // Null when every heap and every pool's free list is sound, else the first fault.
    static const char* ValidateAllHeaps()
    {
        for (int i = 0; i < 9; ++i) {
            if (const char* fault = AllHeaps()[i]->ValidateHeap()) return fault;
        }
        for (int i = 0; i < 16; ++i) {
            auto& pool = const_cast<ProtectedAllocPool&>(Pools().GetPool(i));
            if (!pool.IsSound()) return "a pool's free list is damaged or lost blocks";
        }
        return nullptr;
    }
};
