// The player's lists of instances on stage: the new-instance list, the
// drawn-button list, the button and input sets, the pointer state and a
// least stand-in of the action ring that records queued actions in order
// (the player loop runs them). Arrays come from the non-collected pool.
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <algorithm>
#include <utility>

namespace {

template <class T>
T* StageArray(int32_t count)
{
    if (count <= 0) return nullptr;
    return static_cast<T*>(gpNonGCPoolManager->Allocate(static_cast<uint32_t>(count) * uint32_t(sizeof(T))));
}

template <class T>
void FreeStageArray(T*& array, int32_t count)
{
    if (array != nullptr) gpNonGCPoolManager->Deallocate(array, static_cast<uint32_t>(count) * uint32_t(sizeof(T)));
    array = nullptr;
}

void ReleasePointerState(KelValue*& slot)
{
    if (KelValue* const value = std::exchange(slot, nullptr)) value->Release();
}

// The stamp a queued action carries: the target timeline's, else 0.
int32_t FrameStamp(const KelCIH* target)
{
    const KelCharacterSpriteInstBase* const sprite = target->getSpritePart();
    return sprite != nullptr ? sprite->nGotoAnded : 0;
}

}  // namespace

void KelAnimationPoolData::InitStageLists(const KelInitParmsT& parms)
{
    m_iMaxNewMovieClips = std::max(parms.iMaxNewMovieClipsPerFrame, 0);
    m_iButtonInstanceListSize = std::max(parms.iMaxButtonInstances, 0);
    // A ring of n entries holds n - 1.
    m_iMaxQueuedActions = std::max(parms.iActionPoolSize - 1, 0);
    apNewInsts = StageArray<KelCIH*>(m_iMaxNewMovieClips);
    nNewInsts = 0;
    aButtonInstanceList = StageArray<ButtonHitTestRecord>(m_iButtonInstanceListSize);
    mBILCount = 0;
    pOnPress = gpUndefinedValue;
    pOnPress->AddRef();
    pOnRollOver = gpUndefinedValue;
    pOnRollOver->AddRef();
    pFocusButton = nullptr;
    aQueuedActions = StageArray<QueuedAction>(m_iMaxQueuedActions);
    nQueuedActions = 0;
}

void KelAnimationPoolData::PreDestroyStageLists()
{
    buttonSet.releaseAll();
    inputSet.releaseAll();
    while (nNewInsts > 0) apNewInsts[--nNewInsts]->Release();
    while (mBILCount > 0) aButtonInstanceList[--mBILCount].pCIH->Release();
    while (nQueuedActions > 0) aQueuedActions[--nQueuedActions].pCIH->Release();
    ReleasePointerState(pOnPress);
    ReleasePointerState(pOnRollOver);
    if (KelCIH* const focus = std::exchange(pFocusButton, nullptr)) focus->Release();
}

void KelAnimationPoolData::FreeStageLists()
{
    FreeStageArray(apNewInsts, m_iMaxNewMovieClips);
    FreeStageArray(aButtonInstanceList, m_iButtonInstanceListSize);
    FreeStageArray(aQueuedActions, m_iMaxQueuedActions);
}

void KelAnimationPoolData::RegisterStageLists() const
{
    const auto mark = [](KelValue* value, const char* label) {
        if (value != nullptr) KelValue::sReferenceRegistrationCb(nullptr, value, label);
    };
    mark(pFocusButton, "FocusButton");
    for (int32_t i = 0; i < nNewInsts; ++i) mark(apNewInsts[i], "NewInst");
    for (int32_t i = 0; i < mBILCount; ++i) mark(aButtonInstanceList[i].pCIH, "DrawnButton");
    for (int32_t i = 0; i < nQueuedActions; ++i) mark(aQueuedActions[i].pCIH, "QueuedAction");
    buttonSet.forEach([&](KelCIH* button) { mark(button, "Button"); });
    inputSet.forEach([&](KelCIH* clip) { mark(clip, "Input"); });
}

bool KelAnimationPoolData::appendNewInst(KelCIH* cih)
{
    if (nNewInsts >= m_iMaxNewMovieClips) return false;
    cih->AddRef();
    apNewInsts[nNewInsts++] = cih;
    return true;
}

void KelAnimationPoolData::removeNewInst(KelCIH* cih)
{
    for (int32_t i = 0; i < nNewInsts;) {
        if (apNewInsts[i] != cih) {
            ++i;
            continue;
        }
        apNewInsts[i] = apNewInsts[--nNewInsts];
        cih->Release();
    }
}

void KelAnimationPoolData::removeFromBIL(KelCIH* cih)
{
    int32_t kept = 0;
    int32_t removed = 0;
    for (int32_t i = 0; i < mBILCount; ++i) {
        if (aButtonInstanceList[i].pCIH == cih) {
            ++removed;
            continue;
        }
        aButtonInstanceList[kept++] = aButtonInstanceList[i];
    }
    mBILCount = kept;
    for (; removed > 0; --removed) cih->Release();
}

void KelAnimationPoolData::addActionBack(const unsigned char* block, KelCIH* target, uint32_t)
{
    if (nQueuedActions >= m_iMaxQueuedActions) return;
    target->AddRef();
    aQueuedActions[nQueuedActions++] = QueuedAction{block, target, FrameStamp(target)};
}

void KelAnimationPoolData::RemoveActionFor(KelCIH* target)
{
    QueuedAction* const end = aQueuedActions + nQueuedActions;
    QueuedAction* const found =
        std::find_if(aQueuedActions, end, [target](const QueuedAction& action) { return action.pCIH == target; });
    if (found == end) return;
    std::move(found + 1, end, found);
    --nQueuedActions;
    target->Release();
}
