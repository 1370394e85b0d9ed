/*
 * Holds the player's shared animation state: buttons, listeners, input clips, levels, interval
 * timers, queued inputs, the drag target and the action pool. Containers are sized once from the
 * init parameters, and a full button list or input queue drops what comes next. Most entries are
 * counted references, given back by the matching remove call or by PreDestroy. RegisterReferences
 * reports the held values to the collector through Mark. Since a release can destroy a clip, lists
 * and slots are emptied before their references are released.
 */
#include "target/external/kel/source/Kel/KelPlayer.h"

#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <algorithm>
#include <utility>

uint32_t gnCurTick = 0;
KelAnimationPoolData* gpPool = nullptr;

namespace {

// The instance data of the clip a script function was defined in; null
// when that clip is gone or was never a clip.
const KelCharacterInst* DefiningInstanceOf(const KelValue* function)
{
    const KelValue* const clip = static_cast<const KelScriptFunctionBase*>(function)->mpCIH;
    if (clip == nullptr || !clip->isCIH(true)) return nullptr;
    return static_cast<const KelCIH*>(clip)->getCharacterInst();
}

// The null first argument means no object owns the reference: the pool holds it itself, unlike an
// object's own members, which are registered with the object.
void Mark(KelValue* value, const char* label)
{
    KelValue::sReferenceRegistrationCb(nullptr, value, label);
}

}  // namespace

KelAnimationPoolData::KelAnimationPoolData(const KelInitParmsT& parms)
    : apNewInsts(parms.iMaxNewMovieClipsPerFrame),
      nNewInsts(0),
      buttonSet(parms.iButtonSetSize),
      mBILCount(0),
      aButtonInstanceList(parms.iMaxButtonInstances),
      listenerSet(parms.iListenerSetSize),
      inputSet(parms.iInputSetSize),
      displayList(),
      aIntervalTimers(parms.iMaxIntervalFunctions),
      nIntervalTimers(0),
      nQueuedInputs(0),
      aQueuedInputs(parms.iMaxQueuedInputs),
      pDragMC(gpUndefinedValue),
      mDragPos{},
      pOnPress(gpUndefinedValue),
      pOnRollOver(gpUndefinedValue),
      pTopMostSprite(gpUndefinedValue),
      pFocusButton(nullptr),
      bButtonDown(0),
      nXMousePos(0),
      nYMousePos(0),
      gAStickLeft(),
      gAStickRight(),
      pInputMask(nullptr),
      m_pKelActionPool(new KelActionQueueC(parms.iActionPoolSize))
{
    // The drag target is a counted reference even while it is the undefined value, so SetDragMC
    // and PreDestroy can release it without a special case.
    pDragMC->AddRef();
}

KelAnimationPoolData::~KelAnimationPoolData()
{
    // Must come before the delete, because PreDestroy still clears the actions in the pool.
    PreDestroy();
    delete m_pKelActionPool;
}

// Frees a slot without moving the others, so callers can remove timers while walking by index. The
// slot is marked invalid and each pointer nulled before its release, so if a release leads back
// here for the same index, the early return stops a second release.
void KelAnimationPoolData::RemoveTimer(int index)
{
    KelIntervalTimer& timer = aIntervalTimers[index];
    if (!timer.bValid) return;
    timer.bValid = 0;
    --nIntervalTimers;
    if (KelValue* const function = std::exchange(timer.pCBFunction, nullptr)) function->Release();
    if (KelValue* const context = std::exchange(timer.pContext, nullptr)) context->Release();
    while (timer.pParams.size() > 0) timer.pParams.pop();
    timer.pParams.Free();
}

void KelAnimationPoolData::removeTimerFunctions(const KelCIH* clip)
{
    const KelCharacterInst* const instance = clip != nullptr ? clip->getCharacterInst() : nullptr;
    if (instance == nullptr) return;
    for (int32_t i = 0; i < aIntervalTimers.size(); ++i) {
        const KelIntervalTimer& timer = aIntervalTimers[i];
        if (!timer.bValid || timer.pCBFunction == nullptr || !KelIsScriptFunctionKind(timer.pCBFunction)) continue;
        const KelCharacterInst* const defining = DefiningInstanceOf(timer.pCBFunction);
        // A timer whose defining clip is gone is removed too, whichever clip was passed in. Timers
        // calling something other than a script function were skipped above.
        if (defining == nullptr || defining == instance) RemoveTimer(i);
    }
}

// Drops an input when the queue is full or when it equals the last one queued: A, A, B, A is kept
// as A, B, A. Only inputs that were queued are recorded, so the recording matches the queue.
void KelAnimationPoolData::addInput(uint32_t packed)
{
    if (nQueuedInputs >= aQueuedInputs.size()) return;
    if (nQueuedInputs > 0 && aQueuedInputs[nQueuedInputs - 1] == packed) return;
    aQueuedInputs[nQueuedInputs++] = packed;
    KelRecordSavedInput(packed);
}

void KelAnimationPoolData::clearBIL()
{
    // The count drops first: a button that a release destroys finds the
    // list empty instead of entries already given back.
    const int32_t count = std::exchange(mBILCount, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (KelCIH* const button = std::exchange(aButtonInstanceList[i].pCIH, nullptr)) button->Release();
    }
}

// Each entry takes its own reference, even if the button is already listed; removeFromBIL counts
// on that. The matrix is copied into the record and must not be null.
void KelAnimationPoolData::appendButtonToBIL(KelCIH* button, const KelMatrix* matrix)
{
    if (button == nullptr || mBILCount >= aButtonInstanceList.size()) return;
    aButtonInstanceList[mBILCount++] = ButtonHitTestRecord{button, *matrix};
    button->AddRef();
}

void KelAnimationPoolData::removeFromBIL(KelCIH* handle)
{
    ButtonHitTestRecord* const first = aButtonInstanceList.data();
    // Kept entries close up in their old order. With 5 entries and the handle at 1 and 3, last -
    // first is 3 and removed is 2, so slots 3 and 4 are then blanked and the handle released
    // twice.
    ButtonHitTestRecord* const last =
        std::remove_if(first, first + mBILCount, [handle](const ButtonHitTestRecord& r) { return r.pCIH == handle; });
    const int32_t removed = mBILCount - static_cast<int32_t>(last - first);
    if (removed == 0) return;
    mBILCount -= removed;
    std::fill(last, last + removed, ButtonHitTestRecord());
    // Released once the list is whole again: each entry held one reference,
    // so only the last release can destroy the handle.
    for (int32_t i = 0; i < removed; ++i) handle->Release();
}

bool KelAnimationPoolData::isInputMasked(const KelCIH* handle) const
{
    // A clip hidden itself or under a hidden parent (a screen put away
    // under another) is not drawn, so it takes no keys and no focus: a
    // hidden screen would otherwise take the presses of the one shown.
    bool underMask = pInputMask == nullptr;
    // The walk goes on above the mask clip, since a hidden parent further up still blocks input.
    // With a mask set, only the mask clip and the clips below it can pass.
    for (const KelCIH* h = handle; h != nullptr; h = h->pParent) {
        if (!h->getIsVisible()) return true;
        if (h == pInputMask) underMask = true;
    }
    return !underMask;
}

void KelAnimationPoolData::PreDestroy()
{
    buttonSet.releaseAll();
    for (int32_t i = 0; i < aIntervalTimers.size(); ++i) RemoveTimer(i);
    listenerSet.releaseAll();
    clearBIL();
    displayList.PreDestroy();
    inputSet.releaseAll();
    // As in clearBIL, the count is zeroed before the releases.
    const int32_t newInsts = std::exchange(nNewInsts, 0);
    for (int32_t i = 0; i < newInsts; ++i) {
        if (KelCIH* const handle = std::exchange(apNewInsts[i], nullptr)) handle->Release();
    }
    if (KelCIH* const focus = std::exchange(pFocusButton, nullptr)) focus->Release();
    m_pKelActionPool->ClearActions();
    // Leaves the pointer null, not undefined, which is why RegisterReferences tests it for null
    // before asking whether it is defined.
    if (KelValue* const dragged = std::exchange(pDragMC, nullptr)) dragged->Release();
}

// Null stands for no drag and is stored as the undefined value. The new value is referenced before
// the old one is released, so setting the same clip again cannot drop its last reference.
void KelAnimationPoolData::SetDragMC(KelValue* value)
{
    KelValue* const next = value != nullptr ? value : gpUndefinedValue;
    next->AddRef();
    if (KelValue* const previous = std::exchange(pDragMC, next)) previous->Release();
}

void KelAnimationPoolData::RegisterReferences() const
{
    if (pFocusButton != nullptr) Mark(pFocusButton, "FocusButton");
    if (pInputMask != nullptr) Mark(pInputMask, "InputMask");
    for (int32_t i = 0; i < nNewInsts; ++i) Mark(apNewInsts[i], "NewInst");
    for (int32_t i = 0; i < mBILCount; ++i) Mark(aButtonInstanceList[i].pCIH, "DrawnButton");
    buttonSet.forEach([](KelCIH* button) { Mark(button, "Button"); });
    listenerSet.forEach([](KelValue* listener) { Mark(listener, "Listener"); });
    inputSet.forEach([](KelCIH* clip) { Mark(clip, "Input"); });
    for (KelCIH* level = displayList.GetHead(); level != nullptr; level = level->pNext) Mark(level, "Level");
    m_pKelActionPool->RegisterReferences();
    if (pDragMC != nullptr && pDragMC->getIsDefined()) Mark(pDragMC, "DragMC");
    // Walks the whole array, not nIntervalTimers entries, because removed timers leave gaps: with
    // slots 0 and 2 valid the count is 2, and stopping there would miss slot 2.
    for (int32_t i = 0; i < aIntervalTimers.size(); ++i) {
        const KelIntervalTimer& timer = aIntervalTimers[i];
        if (!timer.bValid) continue;
        if (timer.pCBFunction != nullptr) Mark(timer.pCBFunction, "Timer");
        if (timer.pContext != nullptr) Mark(timer.pContext, "TimerThis");
        for (int p = 0; p < timer.pParams.size(); ++p) Mark(timer.pParams.at(p), "TimerParam");
    }
}
