// A movie runtime started and stopped through KelInitialize and
// KelShutdown, over a fake host whose memory slots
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
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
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

// The runtime started through its own start-up over the fake host.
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
    KelInitialize(&parms, false);
}

// The runtime's own shut-down. Returns the pool items still out before the
// pools were deleted.
inline uint32_t KelTestShutDown()
{
    KelShutdown(0);

    const uint32_t itemsOut = gpNonGCPoolManager->GetItemsAllocated() + gpGCPoolManager->GetItemsAllocated();
    KelAllocatorShutdown();
    return itemsOut;
}

// Level `level` of the player's level list made a movie's level the way
// linking makes it, with empty instance data of its own and no file: the
// root a test's clips and scripts run under.
inline KelCIH* KelTestAnimationAtLevel(int level)
{
    KelCIH* const handle = _KelGetAnimationAtLevel(level);
    handle->ClearCIH(false);
    handle->setVtblIndex(KelVFT_CharacterAnimationInst);
    handle->pData = KelNewCharacterInst(KelVFT_CharacterAnimationInst);
    handle->setIsDefined(true);
    return handle;
}
