// A movie runtime started and stopped around each test, in the order of the
// runtime's own start-up and shut-down, over a fake host whose memory slots
// allocate from KelHeap() and count the blocks it has handed out. After the
// shut-down every pool item must be back and the host's count at 0.
#pragma once

#include "common/base/tovalloc/OvHeap.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelAllocator.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <gtest/gtest.h>

#include <cstddef>

// The host side of the memory slots, as the game's host fills them.
struct FakeKelHost {
    static inline int sBlocks = 0;
    static inline size_t sLastAllocSize = 0;
    static inline size_t sLastSizedFree = 0;
    static inline int sUnsizedFrees = 0;

    static void* MemAlloc(size_t size)
    {
        sLastAllocSize = size;
        void* block = KelHeap()->MallocWrapper(size, 0);
        if (block != nullptr) ++sBlocks;
        return block;
    }
    static void MemFree(void* block)
    {
        if (block == nullptr) return;
        ++sUnsizedFrees;
        --sBlocks;
        KelHeap()->Free(block);
    }
    // A host that fills the sized slot too; the game's host leaves it null.
    static void MemFreeSize(void* block, size_t size)
    {
        sLastSizedFree = size;
        --sBlocks;
        KelHeap()->Free(block);
    }

    static void Reset()
    {
        sBlocks = 0;
        sLastAllocSize = 0;
        sLastSizedFree = 0;
        sUnsizedFrees = 0;
    }
};

// The value layer's part of the runtime's start-up, in its order.
inline void KelTestStartUp(const KelInitParmsT& parms, bool hostFreesSized)
{
    FakeKelHost::Reset();
    KelValue::ResetForTest();
    KelNativeHash::ResetForTest();
    KelSetSwfVersion(0);
    gKelFuncs = KelUserFunctions();
    gKelFuncs.pfnMemAlloc = FakeKelHost::MemAlloc;
    gKelFuncs.pfnMemFree = FakeKelHost::MemFree;
    gKelFuncs.pfnMemFreeSize = hostFreesSized ? FakeKelHost::MemFreeSize : nullptr;
    KelAllocatorInitialize(0, 0, 0, 0);

    if (gKelFuncs.pfnMemFreeSize == nullptr) gKelFuncs.pfnMemFreeSize = _passthruToMemFree;
    OvStringC::MemInitialize(&gKelFuncs);
    StringPool::Initialize(parms.iStringPoolSize);
    gpValuesToRelease = new KelValueVector(parms.iDeferedVectorSize);
    gpZombieVector = parms.iZombieVectorSize != 0 ? new KelValueVector(parms.iZombieVectorSize) : nullptr;
    // The value system's start-up makes the undefined value; until the
    // objects and the global scope join the runtime, the fixture does. The
    // drain takes it out of the deferred vector, which tests start empty.
    gpUndefinedValue = new KelNone();
    gpValuesToRelease->ReleaseValues();
}

// The value layer's part of the runtime's shut-down, in its order. Returns
// the pool items still out before the pools were deleted.
inline uint32_t KelTestShutDown()
{
    gpValuesToRelease->ReleaseValues();
    gpUndefinedValue->ForceDelete();
    gpUndefinedValue = nullptr;
    delete gpZombieVector;
    gpZombieVector = nullptr;

    StringPool::Teardown();
    gpValuesToRelease->ReleaseValues();
    delete gpValuesToRelease;
    gpValuesToRelease = nullptr;
    OvStringC::MemUninitialize();

    KelBoolean::ClearPool();
    KelInteger::ClearPool();
    KelFloat::ClearPool();
    StringPool::ClearTemporaryPool();

    const uint32_t itemsOut = gpNonGCPoolManager->GetItemsAllocated() + gpGCPoolManager->GetItemsAllocated();
    KelAllocatorShutdown();
    return itemsOut;
}

class KelRuntimeTest : public testing::Test {
protected:
    void SetUp() override { KelTestStartUp(KelInitParmsT(), false); }

    void TearDown() override
    {
        EXPECT_EQ(KelTestShutDown(), 0u) << "pool items left out after shut-down";
        EXPECT_EQ(FakeKelHost::sBlocks, 0) << "host blocks left after shut-down";
    }

    // Starts again with other parameters or a host that frees by size.
    static void Restart(const KelInitParmsT& parms, bool hostFreesSized = false)
    {
        EXPECT_EQ(KelTestShutDown(), 0u);
        EXPECT_EQ(FakeKelHost::sBlocks, 0);
        KelTestStartUp(parms, hostFreesSized);
    }
};
