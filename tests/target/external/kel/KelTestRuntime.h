// A movie runtime's value layer started and stopped in the order of the
// runtime's own start-up and shut-down, over a fake host whose memory slots
// count the blocks they hand out: from KelHeap(), as the game's host
// serves them, or from the host allocator for runs too large for that heap.
// After the shut-down every pool item must be back and the count at 0.
#pragma once

#include "common/base/tovalloc/OvHeap.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/include/kel/KelAllocator.h"
#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

#include <cstddef>
#include <new>

// The host side of the memory slots, as the game's host fills them.
struct FakeKelHost {
    static inline int sBlocks = 0;
    // Every block handed out since the last reset.
    static inline int sAllocations = 0;
    static inline size_t sLastAllocSize = 0;
    static inline size_t sLastSizedFree = 0;
    static inline int sUnsizedFrees = 0;
    static inline bool sFromHostAllocator = false;

    static void* MemAlloc(size_t size)
    {
        sLastAllocSize = size;
        void* block = sFromHostAllocator ? ::operator new(size, std::nothrow) : KelHeap()->MallocWrapper(size, 0);
        if (block != nullptr) {
            ++sBlocks;
            ++sAllocations;
        }
        return block;
    }
    static void MemFree(void* block)
    {
        if (block == nullptr) return;
        ++sUnsizedFrees;
        Free(block);
    }
    // A host that fills the sized slot too; the game's host leaves it null.
    static void MemFreeSize(void* block, size_t size)
    {
        sLastSizedFree = size;
        Free(block);
    }

    static void Reset(bool fromHostAllocator)
    {
        sBlocks = 0;
        sAllocations = 0;
        sLastAllocSize = 0;
        sLastSizedFree = 0;
        sUnsizedFrees = 0;
        sFromHostAllocator = fromHostAllocator;
    }

private:
    static void Free(void* block)
    {
        --sBlocks;
        if (sFromHostAllocator) {
            ::operator delete(block);
        } else {
            KelHeap()->Free(block);
        }
    }
};

// The value layer's part of the runtime's start-up, in its order.
inline void KelTestStartUp(const KelInitParmsT& parms, bool hostFreesSized, bool fromHostAllocator = false)
{
    FakeKelHost::Reset(fromHostAllocator);
    KelValue::ResetForTest();
    KelNativeHash::ResetForTest();
    OvStringC::ResetForTest();
    KelSetSwfVersion(0);
    gbGarbageCollectThisFrame = 0;
    gKelFuncs = KelUserFunctions();
    gKelFuncs.pfnMemAlloc = FakeKelHost::MemAlloc;
    gKelFuncs.pfnMemFree = FakeKelHost::MemFree;
    gKelFuncs.pfnMemFreeSize = hostFreesSized ? FakeKelHost::MemFreeSize : nullptr;
    KelAllocatorInitialize(0, 0, 0, 0);

    if (gKelFuncs.pfnMemFreeSize == nullptr) gKelFuncs.pfnMemFreeSize = _passthruToMemFree;
    KelGC::Initialize();
    OvStringC::MemInitialize(&gKelFuncs);
    StringPool::Initialize(parms.iStringPoolSize);
    gpValuesToRelease = new KelValueVector(parms.iDeferedVectorSize);
    gpZombieVector = parms.iZombieVectorSize != 0 ? new KelValueVector(parms.iZombieVectorSize) : nullptr;
    KelValueInitialize();
    gKelActionInterpreter.initialize(parms);
    gpLoader = new KelLoader();
    gpLinker = new KelLinker();
    gpPool = new KelAnimationPoolData(parms);
}

// The value layer's part of the runtime's shut-down, in its order. Returns
// the pool items still out before the pools were deleted.
inline uint32_t KelTestShutDown()
{
    // Instances still on stage leave without unload events.
    gKelActionInterpreter.bShutDown = true;
    gpPool->PreDestroy();
    delete gpPool;
    gpPool = nullptr;
    // No thingy may touch a file the loader's end destroys.
    gpLinker->Clear();
    delete gpLoader;
    gpLoader = nullptr;
    delete gpLinker;
    gpLinker = nullptr;
    KelValueShutdown(0);
    CleanAllNativeFunctions();
    KelGC::CleanAll();
    KelValueShutdownRemaining();
    gpValuesToRelease->ReleaseValues();
    delete gpZombieVector;
    gpZombieVector = nullptr;

    StringPool::Teardown();
    gpValuesToRelease->ReleaseValues();
    delete gpValuesToRelease;
    gpValuesToRelease = nullptr;
    OvStringC::MemUninitialize();

    gKelActionInterpreter.shutdown();
    KelBoolean::ClearPool();
    KelInteger::ClearPool();
    KelFloat::ClearPool();
    StringPool::ClearTemporaryPool();
    for (int level = 0; level < 25; ++level) KelSetAnimationAtLevelForTest(level, nullptr);

    const uint32_t itemsOut = gpNonGCPoolManager->GetItemsAllocated() + gpGCPoolManager->GetItemsAllocated();
    KelAllocatorShutdown();
    return itemsOut;
}
