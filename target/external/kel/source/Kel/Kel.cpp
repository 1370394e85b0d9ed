/*
 * These are the free functions through which a host drives the player: loading movies, the
 * per-frame update, rendering, input and the size query. Work is passed on to the pool, the linker
 * and the loader through global pointers, each tested for null first, so a call made while one is
 * absent skips that work. An update runs script before it releases and collects values, and
 * rendering is a separate call. While saved inputs play back, live input is refused and the queue
 * cannot be flushed from here.
 */
#include "target/external/kel/include/kel/Kel.h"

#include "target/external/kel/include/kel/KelXmlInterfaces.h"
#include "target/external/kel/source/Kel/Display/KelMath.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSystem.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

namespace {

int32_t nSwfVersion = 0;

// The files an update holds so that none goes while it runs.
constexpr int kUpdateHeldFiles = 96;

}  // namespace

IKelXmlImpl* gpKelXmlImpl = nullptr;

void* IKelXmlImpl::operator new(size_t size)
{
    return gpNonGCPoolManager->Allocate(static_cast<uint32_t>(size));
}

void IKelXmlImpl::operator delete(void* block, size_t size)
{
    // Deallocate needs the block's size, so the size arriving here must be the one allocated. For
    // a derived object deleted through this type, that takes a virtual destructor.
    if (block != nullptr) gpNonGCPoolManager->Deallocate(block, static_cast<uint32_t>(size));
}

void KelSetXMLImplementor(IKelXmlImpl* impl)
{
    // Null is ignored: an implementor can be replaced through this call but not removed.
    if (impl != nullptr) gpKelXmlImpl = impl;
}

void KelSetSwfVersion(int32_t version)
{
    nSwfVersion = version;
}

int32_t KelGetSwfVersion()
{
    return nSwfVersion;
}

// Finds the level by walking the list, and creates an empty level instance when none has that
// depth, so asking for a level is enough to make it exist.
KelCIH* _KelGetAnimationAtLevel(int level)
{
    // The list's head has depth -1 and is never a level.
    if (gpPool == nullptr || level < 0 || !KelCIH::DepthFits(level)) return nullptr;
    KelDisplayList& levels = gpPool->displayList;
    for (KelCIH* p = levels.GetFirst(); p != nullptr; p = p->pNext) {
        if (p->getDepth() == level) return p;
    }
    // A new handle is a collector root from its construction.
    return levels.insert(level, KelVFT_CharacterLevelInst, nullptr);
}

void KelRegisterGlobalReferences()
{
    if (gpObjRegistrationHash != nullptr) gpObjRegistrationHash->RegisterReferences(nullptr);
    if (gpPool != nullptr) gpPool->RegisterReferences();
}

void KelLoadAnimation(const char* fileName, const char* target)
{
    if (gpLinker == nullptr || fileName == nullptr || target == nullptr) return;
    // Cleared ahead of Load, since clearing it afterwards would wipe a value set during the load.
    gbBackgroundColorSet = 0;
    gpLinker->Load(OvStringC(fileName), OvStringC(target));
}

void KelCompleteAnimationAsyncLoad(KelSharedPtr<KelFile> file, void* kelData, uint32_t kelSize,
                                   const void* constFile, uint32_t constSize, void* userData)
{
    if (gpLoader != nullptr) gpLoader->CompleteLoad(file, kelData, kelSize, constFile, constSize, userData);
}

void KelUpdate(unsigned int milliseconds)
{
    if (gpPool == nullptr) return;
    // These references last until the function returns, so they cover the release and the
    // collection at the end as well as the script tick.
    KelSharedPtr<KelFile> held[kUpdateHeldFiles];
    if (gpLoader != nullptr) gpLoader->GetFileVector(held, kUpdateHeldFiles);
    if (gSIPlayback.IsActive()) {
        _playbackSavedInputs(milliseconds);
    } else if (KelFirstLevelMovie() != nullptr) {
        if (_tick(milliseconds)) KelRecordScreenGrab();
    } else {
        if (gpLinker != nullptr) gpLinker->Update();
        // No movie is there to take the input, so it is dropped rather than kept for one that
        // loads later.
        gpPool->nQueuedInputs = 0;
    }
    if (gpValuesToRelease != nullptr) gpValuesToRelease->ReleaseValues();
    if (gbGarbageCollectThisFrame != 0) {
        KelGC::CleanUnreachable();
        // Reset after the collection, so a request raised while it runs counts as served.
        gbGarbageCollectThisFrame = 0;
    }
}

void KelRender()
{
    if (gpPool == nullptr) return;
    gpPool->clearBIL();
    // A failed push returns before the pop below, which keeps the two paired.
    if (KelMath::ClipStackPushUnit() == nullptr) return;
    if (gpRenderingContext != nullptr) gpPool->displayList.render(gpRenderingContext, KelMaskRenderOperation_None);
    KelMath::ClipStackPop();
}

void KelGetAnimationSize(int* width, int* height)
{
    if (gpPool == nullptr) return;
    // Without a first-level movie the size is reported as 0 by 0; without a pool the outputs are
    // left unwritten.
    int w = 0;
    int h = 0;
    if (const KelCIH* const level = KelFirstLevelMovie()) {
        using A = KelCharacterAnimationLayout;
        const KelCharacter movie = level->getCharacterInst()->pCharacter;
        w = int(movie.Get<A, A::nWidth>());
        h = int(movie.Get<A, A::nHeight>());
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

void KelAddToInputQueue(KelInputType type, KelInputState state, KelInputController controller)
{
    if (!bInitialized || gSIPlayback.IsActive() || gpPool == nullptr) return;
    gpPool->addInput(type, state, controller);
}

void KelFlushInputQueue()
{
    if (gSIPlayback.IsActive() || gpPool == nullptr) return;
    gpPool->nQueuedInputs = 0;
}

void KelSetValidFocusButton()
{
    if (!bInitialized || gpPool == nullptr) return;
    gpPool->setValidFocusButton();
}

void KelDebugPlaySavedInputs(KelSavedInputRecord* records, int size)
{
    if (!bInitialized || records == nullptr || size <= 0) return;
    KelStartSavedInputs(reinterpret_cast<const uint8_t*>(records), size);
}
