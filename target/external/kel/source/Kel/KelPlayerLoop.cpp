// The player's clock: the frame loop of an update, the interval timers,
// the run of the action queue and the start of new instances. Scripts run
// here may remove any handle, queue more entries, cut the ring or change
// the timers; every walk finds its place again after each script.
#include "target/external/kel/source/Kel/KelPlayer.h"

#include "platform/os/OSThread.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <algorithm>

uint8_t gbSavedInputsEnabled = 0;

namespace {

KelCharacterAnimationInst* AnimationPartOf(KelCIH* level)
{
    return static_cast<KelCharacterAnimationInst*>(level->getCharacterInst());
}

uint32_t FramePeriodOf(KelCIH* level)
{
    using A = KelCharacterAnimationLayout;
    const KelCharacter movie = AnimationPartOf(level)->pCharacter.GetParentAnim();
    return movie.Get<A, A::nMillisecondsPerFrame>();
}

void TickLevels()
{
    for (KelCIH* level = gpPool->displayList.GetFirst(); level != nullptr;) {
        const KelCIHHold held(level);
        level->tick();
        level = level->pNext;
    }
}

// The clip a timer's script function was defined in; null for any other function.
KelValue* DefiningClipOf(KelValue* function)
{
    return KelIsScriptFunctionKind(function) ? static_cast<KelScriptFunctionBase*>(function)->mpCIH : nullptr;
}

bool IsGoneOrLevel(const KelValue* clip)
{
    if (clip == nullptr || !clip->getIsDefined()) return true;
    return clip->isCIH(false) && static_cast<const KelCIH*>(clip)->isLevelInst();
}

void PopTo(int size)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    if (interp.stack.size() > size) interp.stackPop(interp.stack.size() - size);
}

void RunActionEntry(const KelAction& action)
{
    KelCIH* const target = action.pCIH;
    if (!target->getIsDefined() || target->isLevelInst()) return;
    const KelCharacterSpriteInstBase* const sprite = target->getSpritePart();
    // A frame's actions run only while their timeline still shows that frame.
    if (action.nFrame < 0 && sprite != nullptr && sprite->nFrame != -action.nFrame) return;
    KelMovieImage image;
    const unsigned char* const stream = KelActionBlockStream(action.pBlock, &image);
    if (stream == nullptr) return;
    KelCIH* const root = target->getRootAnimation();
    KelCharacterInst* const movie = root != nullptr ? root->getCharacterInst() : nullptr;
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    interp.runStream(stream, target, -1, movie);
    interp.CleanupAfterExecution(saved, &setup);
    gpPool->_tickNewInsts();
}

void RunFunctionEntry(const KelFunction& call)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    const bool pushed = interp.thisStack.push(call.pContext);
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    interp.callFunction(call.pContext, call.pFuncDef, call.nParams);
    PopTo(sizeBefore);
    interp.CleanupAfterExecution(saved, &setup);
    if (pushed) interp.thisStack.pop();
}

}  // namespace

KelCIH* KelFirstLevelMovie()
{
    KelCIH* const level = gpPool != nullptr ? gpPool->displayList.GetFirst() : nullptr;
    return level != nullptr && level->isAnimationInst(false) && level->getCharacterInst() != nullptr ? level : nullptr;
}

bool _tick(unsigned int milliseconds)
{
    KelCIH* level = KelFirstLevelMovie();
    if (level == nullptr) return false;
    const uint32_t period = FramePeriodOf(level);
    uint32_t t = milliseconds + AnimationPartOf(level)->nLeftoverTime;
    bool played = false;
    while (t >= period) {
        if (played) OSPreemptionPoint();
        gpPool->tickIntervalTimers(static_cast<int>(period));
        TickLevels();
        gpPool->runActions();
        gpPool->ProcessInputs();
        if (gpLinker != nullptr) gpLinker->Update();
        t -= period;
        gnCurTick += period;
        played = true;
        if (KelFirstLevelMovie() == nullptr) return true;
        if (gbSavedInputsEnabled != 0) break;
        // A period of 0 would never use the time up.
        if (period == 0) {
            t = 0;
            break;
        }
    }
    level = KelFirstLevelMovie();
    if (level != nullptr) AnimationPartOf(level)->nLeftoverTime = t;
    return played;
}

void KelAnimationPoolData::tickIntervalTimers(int ms)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < aIntervalTimers.size() && seen < nIntervalTimers; ++i) {
        KelIntervalTimer& timer = aIntervalTimers[i];
        if (!timer.bValid) continue;
        ++seen;
        timer.fCurTime -= static_cast<float>(ms);
        if (timer.fCurTime < 0.0f) fireTimer(i);
    }
}

void KelAnimationPoolData::fireTimer(int index)
{
    KelIntervalTimer& timer = aIntervalTimers[index];
    KelValue* const function = timer.pCBFunction;
    KelValue* const defining = function != nullptr ? DefiningClipOf(function) : nullptr;
    if (function == nullptr || (!function->isNativeFunction() && IsGoneOrLevel(defining))) {
        RemoveTimer(index);
        return;
    }
    KelValue* thisValue = timer.pContext != nullptr && timer.pContext->getIsDefined() ? timer.pContext : defining;
    if (thisValue == nullptr) thisValue = gpUndefinedValue;
    // The call may clear this timer, or set another in its slot.
    function->AddRef();
    thisValue->AddRef();
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    // The first parameter ends on top, where a call takes its first
    // argument; the parameters' own stack has the last one on top.
    const int count = timer.pParams.size();
    for (int p = 0; p < count; ++p) interp.stackPush(timer.pParams.at(p));
    interp.callFunction(thisValue, function, count);
    PopTo(sizeBefore);
    interp.CleanupAfterExecution(saved, &setup);
    KelIntervalTimer& after = aIntervalTimers[index];
    if (after.bValid && after.pCBFunction == function) after.fCurTime += after.fInterval;
    thisValue->Release();
    function->Release();
}

void KelAnimationPoolData::runActions()
{
    KelActionQueueC& ring = *m_pKelActionPool;
    // The walk goes by position from the first entry, not by address: an
    // entry added at the front wraps the start to the ring's last slot,
    // which lies beyond the end in memory. Entries added at the front while
    // the queue runs land before the current one and are never reached.
    for (int position = 0; position < ring.GetDequeSize(); ++position) {
        KelActionPool* const current = ring.GetDequeLocation(position);
        ring.SetCurDeque(current);
        const KelActionPool entry = *current;
        if (entry.eActionType == AAT_ACTION) {
            const KelCIHHold held(entry.action.pCIH);
            gKelActionInterpreter.input = entry.input;
            RunActionEntry(entry.action);
        } else if (entry.eActionType == AAT_FUNCTION) {
            entry.function.pContext->AddRef();
            entry.function.pFuncDef->AddRef();
            gKelActionInterpreter.input = entry.input;
            RunFunctionEntry(entry.function);
            entry.function.pFuncDef->Release();
            entry.function.pContext->Release();
        }
        if (gKelActionInterpreter.stack.size() > 0) gKelActionInterpreter.stackPop();
        // A removal may have moved the current entry, or a clear emptied the ring.
        if (ring.GetCurDeque() == nullptr) break;
        position = ring.GetDequePosition(ring.GetCurDeque());
    }
    ring.SetCurDeque(nullptr);
    _tickNewInsts();
    ring.ClearActions();
}

void KelAnimationPoolData::_tickNewInsts()
{
    // Taken from the front one at a time: starting one may list more, and
    // a removal on the way takes its own entry out of the list.
    while (nNewInsts > 0) {
        KelCIH* const handle = apNewInsts[0];
        KelCIH** const first = apNewInsts.data();
        std::copy(first + 1, first + nNewInsts, first);
        apNewInsts[--nNewInsts] = nullptr;
        if (handle->isButtonInst(false)) {
            const auto* const button = static_cast<const KelCharacterButtonInst*>(handle->getCharacterInst());
            if (button != nullptr && button->nState == KelCharacterButtonRecordState_None) {
                handle->gotoState(KelCharacterButtonRecordState_Up);
            }
        } else if (const KelCharacterSpriteInstBase* const sprite = handle->getSpritePart()) {
            if (sprite->nFrame == -1) handle->tick();
        }
        handle->Release();
    }
}
