/*
 * Sets up, clears and destroys the handles of placed characters, and packs their depth, creation
 * frame and zombie marks into two words. Remove takes a handle off the stage: ClearCIH drops it
 * from the player's lists, runs the unload events and destroys the instance data, then Remove
 * unlinks it if others hold it and gives up one reference. The destructor uses the same ClearCIH
 * without events. Unload scripts can re-enter this code, so pData has to be tested again after
 * them; members and children are reached through it.
 */
#include "target/external/kel/source/Kel/KelCIH.h"

#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include <utility>

namespace {

// The clip's onUnload, found in its members or along its prototypes; null when none.
KelValue* FindUnloadHandler(KelCIH* clip)
{
    const OvStringC name("onUnload");
    KelValue* handler = nullptr;
    KelWalkProtoChain(clip, [&](KelValue* link) {
        const KelNativeHash* const members = link->GetNativeHashVirtual();
        handler = members != nullptr ? members->Lookup(&name) : nullptr;
        return handler != nullptr;
    });
    return handler;
}

// Calls handler with clip as this and no arguments, dropping its result.
void CallUnloadHandler(KelCIH* clip, KelValue* handler)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    // The script may overwrite or delete the onUnload member it was called from; this reference
    // keeps the function alive until the call is over.
    handler->AddRef();
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    const bool pushed = interp.thisStack.push(clip);
    interp.callFunction(clip, handler, 0);
    // The pop depends on a successful push; otherwise it would take an entry of an outer call. The
    // value stack goes back to its old height too: 5 before and 6 after means one value is popped.
    if (pushed) interp.thisStack.pop();
    if (interp.stack.size() > sizeBefore) interp.stackPop(interp.stack.size() - sizeBefore);
    interp.CleanupAfterExecution(saved, &setup);
    handler->Release();
}

// The pointer state holds no reference: the handle only leaves it.
void ResetPointerState(KelValue*& slot, const KelCIH* cih)
{
    if (slot == cih) slot = gpUndefinedValue;
}

// Every entry of the new-instance list for cih goes, the last entry moving into its place.
void RemoveNewInsts(KelAnimationPoolData& pool, KelCIH* cih)
{
    for (int32_t i = 0; i < pool.nNewInsts;) {
        if (pool.apNewInsts[i] != cih) {
            ++i;
            continue;
        }
        // i stays put, since the entry moved in has not been tested yet. With X for cih, A X B X
        // becomes A X B, then A B, with two references released.
        pool.apNewInsts[i] = pool.apNewInsts[--pool.nNewInsts];
        pool.apNewInsts[pool.nNewInsts] = nullptr;
        cih->Release();
    }
}

}  // namespace

KelCIH::KelCIH(KelVirtualFunctionTable_Indices kind, KelCharacterInst* data, KelCIH* parent)
    : KelValueGC(kind, CIH_ONLY),
      matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      cxform{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      pParent(parent),
      pData(data),
      pPrev(nullptr),
      pNext(nullptr),
      fRot(nullptr),
      // nCreatedOnFrame -1 in the 14 bits below the depth.
      mnDepthWord(0x7FFEu),
      mnState(kVisible)
{
    if (pParent != nullptr) pParent->AddRef();
    setGCRoot(1);
}

KelCIH::~KelCIH()
{
    ClearCIH(false);
    if (getZombieState() != 1) Unlink();
    // A head, or a handle destroyed while zombie, may still carry its data.
    if (HasInstanceData()) delete pData;
    if (fRot != nullptr) gpNonGCPoolManager->Deallocate(fRot, sizeof(float));
}

KelNativeHash* KelCIH::getNativeHash() const
{
    if (getVtblIndex() == KelVFT_CharacterLevelInst || !HasInstanceData()) return nullptr;
    return pData->mpNativeHash;
}

void KelCIH::Release(const char* function, const char* file, int line)
{
    // The call is dropped, not deferred: a zombie's count goes from 2 to 1 and then stays there
    // however often Release is called.
    if (getZombieState() == 1 && getRefCount() == 1) return;
    KelValueGC::Release(function, file, line);
}

void KelCIH::setHasClass(int hasClass)
{
    setState(kHasClass, hasClass != 0);
}

void KelCIH::RegisterReferences() const
{
    if (sReferenceRegistrationCb == nullptr) return;
    if (pParent != nullptr) sReferenceRegistrationCb(this, pParent, "Parent");
    if (const KelNativeHash* const members = getNativeHash()) members->RegisterReferences(this);
    const KelCharacterSpriteInstBase* const sprite = getSpritePart();
    if (sprite == nullptr) return;
    for (KelCIH* entry = sprite->displayList.GetHead(); entry != nullptr; entry = entry->pNext) {
        sReferenceRegistrationCb(this, entry, "KelDisplayListState::DisplayListItem");
    }
}

void KelCIH::PreDestroy()
{
    if (HasInstanceData()) pData->PreDestroy();
    KelValueGC::PreDestroy();
}

void KelCIH::DestroyGCPointers()
{
    if (HasInstanceData()) pData->DestroyGCPointers();
    // pParent is null before the release runs, so a second or re-entered call cannot release the
    // parent twice.
    KelCIH* const parent = std::exchange(pParent, nullptr);
    if (parent != nullptr) parent->Release();
    KelValueGC::DestroyGCPointers();
}

void KelCIH::Remove()
{
    if (gpLinker != nullptr) gpLinker->CancelLoad(this);
    if (gpPool != nullptr && gpPool->pFocusButton == this) {
        gpPool->pFocusButton = nullptr;
        // The focus held a reference of its own, separate from the one dropped at the end.
        Release();
    }
    ClearCIH(!gKelActionInterpreter.bShutDown);
    if (gpPool != nullptr) {
        // The ring gives up one entry per call; every entry of this handle goes.
        KelActionQueueC* const ring = gpPool->GetActionPool();
        // Runs after ClearCIH, whose unload scripts can queue more actions for this handle. The
        // size is read once as an upper limit: with 5 entries, 2 of them for this handle, at least
        // three calls find nothing.
        for (int n = ring->GetDequeSize(); n > 0; --n) ring->RemoveActionFor(this);
        gpPool->removeFromBIL(this);
    }
    // One reference is the display list's, so 2 or more means something else holds the handle.
    // With just one, the Release below destroys a handle that is no zombie, and the destructor
    // unlinks it.
    if (getRefCount() >= 2) {
        Unlink();
        if (getZombieState() == 0) setIsDefined(false);
    }
    Release();
}

void KelCIH::ClearCIH(bool runUnload)
{
    if (getZombieState() == 1 || !getIsDefined()) return;
    if (gpPool != nullptr) {
        gpPool->buttonSet.remove(this);
        gpPool->inputSet.remove(this);
        ResetPointerState(gpPool->pOnPress, this);
        ResetPointerState(gpPool->pOnRollOver, this);
        gpPool->listenerSet.remove(this);
        gpPool->removeFromBIL(this);
        RemoveNewInsts(*gpPool, this);
        if (getVtblIndex() == KelVFT_CharacterAnimationInst) gpPool->removeTimerFunctions(this);
    }
    if (HasInstanceData()) {
        if (runUnload && getVtblIndex() == KelVFT_CharacterSpriteInst) {
            // The last argument, 0, keeps the script handler out of the queue, where it would wait
            // until the instance data are gone. The clip actions run at once, and the handler is
            // then called directly.
            queueClipEvents(4, 0, 0);
            KelValue* const handler = FindUnloadHandler(this);
            if (handler != nullptr && handler->getIsDefined() && KelIsScriptFunctionKind(handler))
                CallUnloadHandler(this, handler);
        }
        // The root mark goes after the unload scripts, so the handle stays a collector root while
        // they run.
        setGCRoot(0);
        // An unload handler may have cleared this handle already (a movie loaded into it).
        if (HasInstanceData()) {
            // Emptied first, so code reached from the teardown sees a handle without data and does
            // not destroy them again.
            KelCharacterInst* const data = std::exchange(pData, nullptr);
            data->PreDestroy();
            data->DestroyGCPointers();
            delete data;
        }
    }
    setASChanged(0);
    setHasClass(0);
}

void KelCIH::Unlink()
{
    if (pPrev != nullptr) pPrev->pNext = pNext;
    if (pNext != nullptr) pNext->pPrev = pPrev;
    pPrev = nullptr;
    pNext = nullptr;
}

void KelCIH::GetMovieclipInfo(KelMovieclipInformation* info) const
{
    switch (getVtblIndex()) {
        case KelVFT_CharacterShapeInst:
            ++info->nShapes;
            break;
        case KelVFT_CharacterSpriteInst:
            ++info->nMovieClips;
            break;
        case KelVFT_CharacterButtonInst:
            ++info->nButtons;
            break;
        case KelVFT_CharacterTextInst:
            ++info->nDynamicText;
            break;
        case KelVFT_CharacterStaticTextInst:
            ++info->nStaticText;
            break;
        case KelVFT_CharacterMorphInst:
            ++info->nMorph;
            break;
        case KelVFT_CharacterAnimationInst:
            ++info->nAnimations;
            break;
        default:
            break;
    }
    const KelDisplayList* const children = getDisplayList();
    if (children == nullptr) return;
    for (const KelCIH* entry = children->GetHead(); entry != nullptr; entry = entry->pNext) {
        entry->GetMovieclipInfo(info);
    }
}

KelCIH* KelCIH::getRootAnimation()
{
    for (KelCIH* handle = this; handle != nullptr; handle = handle->pParent) {
        const KelVirtualFunctionTable_Indices kind = handle->getVtblIndex();
        if (kind == KelVFT_CharacterAnimationInst || kind == KelVFT_CharacterLevelInst) return handle;
    }
    return nullptr;
}

void KelCIH::setDepth(int32_t depth)
{
    // The depth takes the top 17 bits; the low 15, with the creation frame, are kept. Depth 1 sets
    // 0x8000 and reads back as 1, while 65536 would wrap to -65536.
    mnDepthWord = (static_cast<uint32_t>(depth) << 15) | (mnDepthWord & 0x7FFFu);
}

void KelCIH::setCreatedOnFrame(int32_t frame)
{
    // Bits 1 to 14 hold the frame: 5 is stored as 0xA, -1 as 0x7FFE. The range is -8192 to 8191;
    // 8192 would read back as -8192.
    mnDepthWord = (mnDepthWord & ~0x7FFEu) | ((static_cast<uint32_t>(frame) & 0x3FFFu) << 1);
}

void KelCIH::setZombieSate(int state)
{
    mnState = (mnState & ~(3u << kZombieShift)) | ((static_cast<uint32_t>(state) & 3u) << kZombieShift);
}

void KelCIH::incZombieCount()
{
    mnState += 1u << kZombieCountShift;
}

void KelCIH::decZombieCount()
{
    // At zero the subtraction would wrap and leave a count of 65535.
    if (getZombieCount() == 0) return;
    mnState -= 1u << kZombieCountShift;
    if (getZombieCount() == 0) KelUpdateZombieVector(false);
}

KelCharacterSpriteInstBase* KelCIH::getSpritePart() const
{
    if (!HasInstanceData() || !isSpriteInstBase(false)) return nullptr;
    return static_cast<KelCharacterSpriteInstBase*>(pData);
}

KelDisplayList* KelCIH::getDisplayList() const
{
    if (KelCharacterSpriteInstBase* const sprite = getSpritePart()) return &sprite->displayList;
    if (!HasInstanceData() || !isButtonInst(false)) return nullptr;
    return &static_cast<KelCharacterButtonInst*>(pData)->displayList;
}
