// The primitives that mean something only for a person: changing clothes,
// idling for input (and starting a queued action from that idle), the
// person's timed motive changes, social mode and idle animation. The
// animator plays and dresses; these decide when to ask it, count loops and
// answer the tree.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/TypeTables.h"

#include <cstdint>

namespace {

constexpr int16_t kErrPersonBadParamIndex = 8;
constexpr int16_t kErrPersonBadMotive = 26;
constexpr int16_t kErrBadSuitLocation = 48;
constexpr int16_t kErrNoSuit = 49;
constexpr int16_t kErrActionAlreadyRunning = 81;
constexpr int16_t kErrNoSocialMode = 99;

// Object data 8's bit for a person idling for input or starting an action
// from that idle.
constexpr int32_t kIdleFlagsField = 8;
constexpr uint16_t kIdlingForInput = 0x40;

// Outfits are the entries of this prop table of a namespace.
constexpr int16_t kSuitPropTable = 304;
enum SuitLocation : uint8_t { kGlobalProps = 0, kOwnOutfits = 1, kTreeProps = 2 };

constexpr size_t kMaxMotiveIncs = 16;
// A delta is given per game hour: 60 minutes of 30 ticks.
constexpr float kTicksPerHour = 60.0f * 30.0f;

// Player 0's tool reports this while the player steers the person directly.
constexpr int32_t kDirectControl = 1;

}  // namespace

TreeReturnCode cXPerson::TryChangeSuit(StackElem* elem, XPrimParam param)
{
    const ChangeSuitParam p = param.changeSuit();
    const uint8_t location = p.suitLocation();
    if (location > kTreeProps) return RaiseError(kErrBadSuitLocation);

    if (location == kOwnOutfits) {
        if (p.GetPreloadOnly() || GetServiceNPC()) return kTrueComplete;
        if (GetPersonData(kPD_SuitIndex) != p.suitIndex()) SetPersonData(kPD_SuitIndex, p.suitIndex());
        return fAnimator ? fAnimator->TryChangeSuit() : kTrueComplete;
    }

    const Behavior* const beh = elem ? elem->GetBehavior() : nullptr;
    const uint32_t ns = location == kGlobalProps ? Behavior::GetGlobNamespaceID()
                        : beh                    ? beh->GetNamespaceID()
                                                 : Behavior::kNoNamespace;
    AUTOPTR<PropTable> props;
    props.CreateInstance();
    if (!props || props->Load(ns, kSuitPropTable) != 0) return RaiseError(kErrNoSuit);
    const PropRef entry = props->GetEntry(p.suitIndex());
    if (!entry) return RaiseError(kErrNoSuit);

    if (p.GetUndress()) {
        if (fAnimator) fAnimator->Undress(&entry);
        return kTrueComplete;
    }
    if (p.GetPreloadOnly()) return !fAnimator || fAnimator->PreloadDress(&entry) ? kTrueComplete : kFalseComplete;
    if (fAnimator) fAnimator->Dress(&entry);
    return kTrueComplete;
}

TreeReturnCode cXPerson::TryIdleForInput(StackElem* elem, XPrimParam param)
{
    const IdleForInputParam p = param.idleForInput();
    const bool interrupt = ShouldInterrupt();
    const int16_t at = p.decParam();
    if (at < 0 || at >= elem->fNumParams) return RaiseError(kErrPersonBadParamIndex);
    int16_t* const counter = elem->GetParams() + at;

    if (interrupt) return executeInterruptOnIdlePrimitve(elem, counter, p.interruptable() != 0);
    if (*counter == 0) {
        SetDataBit(kIdleFlagsField, kIdlingForInput, false);
        return kTrueComplete;
    }
    *counter = int16_t(*counter - 1);
    return kEngaged;
}

TreeReturnCode cXPerson::executeInterruptOnIdlePrimitve(StackElem* frame, int16_t* counter, bool interruptable)
{
    // The check trees of the test and the action's tree run on this stack
    // and may move its frames, and with them the frame and its counter: they
    // are found again afterwards by position.
    int32_t depth = GetStackSize() - 1;
    while (depth >= 0 && GetNthElem(depth) != frame) --depth;
    const uintptr_t paramsAt = reinterpret_cast<uintptr_t>(frame->GetParams());
    const uintptr_t counterAddr = reinterpret_cast<uintptr_t>(counter);
    const int32_t counterAt = counterAddr >= paramsAt && (counterAddr - paramsAt) / 2 < frame->fNumParams
                                  ? int32_t((counterAddr - paramsAt) / 2)
                                  : -1;

    SetDataBit(kIdleFlagsField, kIdlingForInput, true);
    if (fTreeQueue.Count() == 0) return kTrueComplete;
    Interaction& head = fTreeQueue.PeekNC(0);
    if (frame->fPrimState == 1 && !head.GetContinuation()) return kTrueComplete;
    if (!head.GetRunAsSub()) {
        if (!interruptable) return kTrueComplete;
        if (m_bActionExecuting) return RaiseError(kErrActionAlreadyRunning);
    }

    cXObject* const stackObject = head.GetStackObject();
    if (!stackObject) {
        fTreeQueue.Remove(0);
        return kEngaged;
    }

    const bool wasVisible = fTreeQueue.IsVisibleAction(head);
    // Without the menus' interaction test installed nothing can be shown to
    // be available, so the action is skipped rather than run untested.
    if (sInteractionTest)
        sInteractionTest(this, head);
    else
        head.SetAvailable(false);
    int16_t args[kNumTemps] = {};
    for (int32_t i = 0; i < Interaction::kNumStackVars; ++i) args[i] = head.GetStackVars()[i];
    if (!head.GetAvailable() || head.GetTreeID() == 0 || !GosubObjectTree(stackObject, args, head.GetTreeID(), false)) {
        ActionSkipped(head);
        return kEngaged;
    }

    TraceActionStart(GetID(), stackObject->GetID(), head.GetTreeID());
    if (!head.GetContinuation() && !wasVisible && fTreeQueue.IsVisibleAction(head)) fTreeQueue.UpdateAction(0);
    m_bActionExecuting = true;
    UpdateCurrentAction();
    StackElem* const idle = depth >= 0 ? GetNthElem(depth) : frame;
    const bool counterInIdle = depth >= 0 && counterAt >= 0 && counterAt < idle->fNumParams;
    *(counterInIdle ? idle->GetParams() + counterAt : counter) = 0;
    idle->fPrimState = 1;
    SetDataBit(kIdleFlagsField, kIdlingForInput, true);
    return kStackLoaded;
}

TreeReturnCode cXPerson::TryPersonSetMotiveDelta(StackElem* elem, XPrimParam param)
{
    const SetMotiveDeltaParam p = param.setMotiveDelta();
    if (p.IsInfluence()) return cXObject::TrySetMotiveDelta(elem, param);
    if (p.GetClearAll()) {
        fMotiveIncs.clear();
        return kTrueComplete;
    }
    const int32_t motive = p.motiveNum();
    if (!MotiveTakesDeltas(motive)) return RaiseError(kErrPersonBadMotive);

    int16_t delta = 0;
    int16_t limit = 0;
    if (InterpValue(p.deltaOwner(), p.deltaData(), nullptr, nullptr, &delta, nullptr) == kError) return kError;
    if (InterpValue(p.maxOwner(), p.maxData(), nullptr, nullptr, &limit, nullptr) == kError) return kError;
    if (fMotiveIncs.size() >= kMaxMotiveIncs) return kTrueComplete;
    fMotiveIncs.push_back(MotiveInc{motive, float(delta) / kTicksPerHour, float(limit)});
    return kTrueComplete;
}

TreeReturnCode cXPerson::TrySocialMode(StackElem*, XPrimParam)
{
    return RaiseError(kErrNoSocialMode);
}

TreeReturnCode cXPerson::TryIdleAnimate(StackElem* elem, XPrimParam param)
{
    const IdleAnimateParam p = param.idleAnimateParam();
    if (!IsModelLoaded()) return kEngaged;

    if (fAnimator && fAnimator->GetPlayerControl() && EGlobal::GetSelectedPerson() == this) {
        const InteractorModule::DirectInteractor* const player = InteractorModule::GetPlayerDirectInteractor(0);
        if (player && player->GetControlStatus() == kDirectControl) return kTrueComplete;
    }

    const TreeReturnCode r = fAnimator ? fAnimator->TryIdleAnimate(elem, param) : kTrueComplete;
    if (r == kEngaged) return kEngaged;
    if (r == kError) return kError;
    const int32_t behavior = p.GetBehavior();
    if (behavior == 0) return kTrueComplete;

    if (m_idleLoopCount == kIdleLoopReset) {
        if (p.GetLoopsStoredInLiteralField()) {
            m_idleLoopCount = int16_t(p.loops());
        } else {
            const int32_t at = p.GetDecParam();
            const int32_t lowest = p.GetUsesStackVarForAnimID() ? 1 : 0;
            if (at < lowest || at >= elem->fNumParams) return RaiseError(kErrPersonBadParamIndex);
            m_idleLoopCount = elem->GetParams()[at];
        }
    }
    if (m_idleLoopCount == 0) {
        SetDataBit(kIdleFlagsField, kIdlingForInput, false);
        m_idleLoopCount = kIdleLoopReset;
        return kTrueComplete;
    }
    // Behaviour 2 counts the ends of the drawable's idle track; the headless
    // drawable has no animation controller, so there is nothing to count yet.
    if (behavior == 1) m_idleLoopCount = int16_t(m_idleLoopCount - 1);
    return kEngaged;
}
