// The person's action queue: what it runs, what waits, and how trees of other
// objects pushed on its stack drive the running action. Player choices,
// pushing trees and autonomy all come in through AddAction.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"

namespace {

// Past this many visible actions the queue counts as crowded.
constexpr int32_t kMaxVisibleActions = 8;
constexpr int32_t kInterruptPriority = 50;
// Motives so low that any running action gives way.
constexpr float kDesperateMotive = -99.0f;
constexpr int32_t kDesperateMotives[] = {7, 9, 5};
// The priority an action found by autonomy runs at.
constexpr int32_t kFoundActionPriority = 2;
constexpr int16_t kErrActionNoStackObject = 21;
constexpr int16_t kErrNoFoundEntry = 22;

}  // namespace

// Where an accepted action lands depends on its kind. An immediate entry runs inside this call and
// is not queued, a sub-action goes to index 0 ahead of the running one, and a continuation or
// push-to-head goes to the place GetPendingAction gives. The rest join the tail once weaker
// waiting actions are dropped. False means the action was not taken.
bool cXPerson::AddAction(Interaction* interaction)
{
    const ITreeTableEntry* const entry = interaction ? interaction->GetEntry() : nullptr;
    if (!entry) return false;
    if (entry->GetImmediate()) return RunImmediateAction(interaction);

    const int32_t count = fTreeQueue.Count();
    if (!entry->GetAllowConsecutive() && count > 0) {
        const Interaction& last = fTreeQueue.Peek(count - 1);
        if (last.GetIconObject() == interaction->GetIconObject() &&
            last.GetTreeTabEntryIndex() == interaction->GetTreeTabEntryIndex())
            return false;
    }

    const int32_t p = interaction->GetPriority();
    interaction->SetUniqueID();
    const bool front = interaction->GetContinuation() || interaction->GetPushToHead();
    const bool early = front || interaction->GetRunAsSub();
    if (interaction->GetContinuation() && interaction->GetCarryNameOver())
        interaction->SetName(GetCurrentAction()->GetName());

    const int32_t visible = fTreeQueue.CountVisible();
    if (visible >= kMaxVisibleActions) {
        // A dry run of the dropping further down, so that a refusal leaves the queue untouched.
        // With 8 visible, a new priority of 10 and two visible actions waiting at 5, 8 - 2 = 6 is
        // under the limit and the action gets in. Early entries drop nothing, so nothing is
        // counted for them.
        int32_t displaced = 0;
        if (!early)
            for (int32_t i = GetPendingAction(); i < fTreeQueue.Count(); ++i) {
                const Interaction& waiting = fTreeQueue.Peek(i);
                if (waiting.GetPriority() < p && !waiting.GetMustRun() && fTreeQueue.IsVisibleAction(waiting))
                    ++displaced;
            }
        if (visible - displaced >= kMaxVisibleActions) {
            if (!interaction->GetMustRun()) return false;
            interaction->SetHidden(true);
        }
    }

    if (interaction->GetRunAsSub()) return fTreeQueue.Insert(*interaction, 0);
    if (front) return fTreeQueue.Insert(*interaction, GetPendingAction());

    // The index moves on past kept actions alone, because a skipped one leaves the queue and its
    // successor slides into place i. The comparison is strict: an equal priority keeps its turn.
    for (int32_t i = GetPendingAction(); i < fTreeQueue.Count();) {
        const Interaction& waiting = fTreeQueue.Peek(i);
        if (waiting.GetPriority() < p && !waiting.GetMustRun())
            ActionSkipped(waiting);
        else
            ++i;
    }

    // The tree of an immediate action may queue a follow-up for the same person. The caller's
    // immediate record is then overwritten with that follow-up, ID included, which is why
    // RunImmediateAction hands out an ID at its end just when none is there yet.
    if (sImmediateAction && sImmediatePerson == this) {
        if (interaction->GetCarryNameOver()) interaction->SetName(sImmediateAction->GetName());
        *sImmediateAction = *interaction;
    }
    return fTreeQueue.Enqueue(*interaction);
}

// The two statics name the running record and its person, and they double as a lock: while they
// are set, a further immediate action is refused, whoever asks. True means the tree was run, not
// that it succeeded, since the result of RunOneTickTree is not looked at.
bool cXPerson::RunImmediateAction(Interaction* interaction)
{
    cXObject* const stackObject = interaction ? interaction->GetStackObject() : nullptr;
    if (!stackObject || !sInteractionTest || !sInteractionTest(this, *interaction)) return false;
    if (!interaction->GetAvailable()) return false;
    if (sImmediateAction) return false;

    sImmediateAction = interaction;
    sImmediatePerson = this;
    const int16_t remembered = GetPersonData(kCurrentActionPriorityField);
    SetPersonData(kCurrentActionPriorityField, int16_t(interaction->GetPriority()));

    RunOneTickTree(stackObject->GetBehavior(), stackObject->GetID(), interaction->GetTreeID(),
                   TreeArgs{interaction->GetStackVars(), Interaction::kNumStackVars});

    sImmediateAction = nullptr;
    sImmediatePerson = nullptr;
    // -100 is what a clean-up leaves while the tree ran.
    const bool cleanedUp = GetPersonData(kCurrentActionPriorityField) == -100;
    SetPersonData(kCurrentActionPriorityField, cleanedUp ? int16_t(0) : remembered);
    if (!interaction->HasID()) interaction->SetUniqueID();
    return true;
}

// A waiting action leaves the queue at once, unless it must run, in which case it is just marked
// cancelled. The running action is marked too and stays at the head until its tree ends. True
// therefore means the request was taken, not that the action is gone.
bool cXPerson::RemoveAction(int32_t uniqueId)
{
    int32_t at = -1;
    for (int32_t i = 0; i < fTreeQueue.Count() && at < 0; ++i)
        if (fTreeQueue.Peek(i).GetID() == uniqueId) at = i;
    if (at < 0) return false;

    Interaction& target = fTreeQueue.PeekNC(at);
    if (at == 0 && m_bActionExecuting) {
        target.SetCancelled(true);
        if (target.GetMustRun()) return true;
        // The cancelled mark alone satisfies ShouldInterrupt, so a false answer here means
        // kNotInterruptibleField is set. The action queued below then waits at priority 50 against
        // a running priority of 0, ready for when that field clears.
        SetPersonData(kCurrentActionPriorityField, 0);
        if (ShouldInterrupt()) return true;
        Interaction interrupt(this, this, kInterruptEntryIndex, kInterruptPriority);
        interrupt.SetIconObject(nullptr);
        AddAction(&interrupt);
        return true;
    }
    if (target.GetMustRun())
        target.SetCancelled(true);
    else
        ActionSkipped(target);
    return true;
}

bool cXPerson::CancelLastAction()
{
    const int32_t n = CountActions(false);
    const Interaction* candidate = GetCurrentAction();
    if (n > 0) {
        candidate = GetIndAction(n - 1, false);
        const Interaction* const before = n == 1 ? GetCurrentAction() : GetIndAction(n - 2, false);
        if (before && before->GetRunAsSub()) return false;
    }
    return candidate && RemoveAction(candidate->GetID());
}

bool cXPerson::CancelAllButLastActions()
{
    for (int32_t i = CountActions(false) - 1; i >= 0; --i) {
        const Interaction* const waiting = GetIndAction(i, false);
        if (!waiting || !RemoveAction(waiting->GetID())) return false;
    }
    return true;
}

bool cXPerson::CancelAllActions()
{
    if (!CancelAllButLastActions()) return false;
    const Interaction current(*GetCurrentAction());
    return RemoveAction(current.GetID());
}

int32_t cXPerson::CountActions(bool includeRunning) const
{
    return fTreeQueue.Count() - (m_bActionExecuting && !includeRunning ? 1 : 0);
}

// Without fromHead, index 0 is the first waiting action. With one action running and three records
// in the queue, i = 1 gives record 2 and i = 2 gives null. The pointer leads into the queue
// itself, so do not keep it across a change of the queue.
Interaction* cXPerson::GetIndAction(int32_t i, bool fromHead)
{
    const int32_t at = i + (m_bActionExecuting && !fromHead ? 1 : 0);
    return i >= 0 && at < fTreeQueue.Count() ? &fTreeQueue.PeekNC(at) : nullptr;
}

Interaction* cXPerson::GetCurrentAction()
{
    return m_bActionExecuting && fTreeQueue.Count() > 0 ? &fTreeQueue.PeekNC(0)
                                                        : &Interaction::s_emptyCurrentInteraction;
}

cXObject* cXPerson::GetCurrentInteractionStackObject()
{
    return m_bActionExecuting && fTreeQueue.Count() > 0 ? fTreeQueue.Peek(0).GetStackObject() : nullptr;
}

cXPerson* cXPerson::GetInteractionPerson()
{
    cXObject* const icon = GetCurrentAction()->GetIconObject();
    return icon ? icon->GetPerson() : nullptr;
}

void cXPerson::SetCurrentAction(const Interaction& interaction)
{
    m_bActionExecuting = true;
    fTreeQueue.Insert(interaction, 0);
    UpdateCurrentAction();
}

void cXPerson::SetCurrentActionText(const BString2& text)
{
    fTreeQueue.SetActionText(text, 0);
}

void cXPerson::UpdateCurrentAction()
{
    const Interaction current(*GetCurrentAction());
    if (current.GetStackObject()) {
        SetPersonData(19, 0);
        SetPersonData(20, 0);
    }
    SetPersonData(kCurrentActionPriorityField, int16_t(current.GetPriority()));
    fMotiveIncs.clear();
    if (GetPersonData(kFootprintChangedField) != 0) {
        SetPersonData(kFootprintChangedField, 0);
        ComputeRect(GetLocation(), &fRect);
    }
    SetPersonData(32, 0);
    SetPersonData(kNotInterruptibleField, 0);
}

// The sub-action flag has to be read before Remove, while the finished record is still at the
// head. It decides whether the record behind counts as already running; after a plain action the
// next one is left waiting.
void cXPerson::CompleteCurrentAction()
{
    if (!m_bActionExecuting) return;
    // Completing a subroutine hands the head back to the action it interrupted.
    m_bActionExecuting = fTreeQueue.Count() > 0 && fTreeQueue.Peek(0).GetRunAsSub();
    fTreeQueue.Remove(0);
    if (fTreeQueue.Count() == 0) m_bActionExecuting = false;
    UpdateCurrentAction();
}

void cXPerson::DeleteTopAction()
{
    if (const Interaction* const first = GetIndAction(0, false)) ActionSkipped(*first);
}

// The record is found by address, so the reference must point into the queue for anything to be
// removed. Removal comes before the skipped tree, which thus sees a queue without this action.
void cXPerson::ActionSkipped(const Interaction& interaction)
{
    int32_t at = -1;
    for (int32_t i = 0; i < fTreeQueue.Count() && at < 0; ++i)
        if (&fTreeQueue.Peek(i) == &interaction) at = i;
    // The record is about to be overwritten by the ring, so keep what the
    // queue-skipped tree needs first.
    cXObject* const stackObject = interaction.GetStackObject();
    if (at >= 0) fTreeQueue.Remove(at);
    if (stackObject) stackObject->RunTree(kOEP_queueSkipped, GetID(), nullptr);
}

// The not-interruptible field overrules every other test, a cancelled action included. After it
// one reason is enough, and a waiting action of merely equal priority is not one.
bool cXPerson::ShouldInterrupt()
{
    if (GetPersonData(kNotInterruptibleField) != 0) return false;
    if (m_bActionExecuting && fTreeQueue.Count() > 0) {
        const Interaction& running = fTreeQueue.Peek(0);
        if (running.GetCancelled() && !running.GetMustRun()) return true;
    }
    if (const Interaction* const first = GetIndAction(0, false))
        if (first->GetPriority() > GetPersonData(kCurrentActionPriorityField) || first->GetContinuation()) return true;
    for (const int32_t m : kDesperateMotives)
        if (GetMotive(m) < kDesperateMotive) return true;
    return fTreeQueue.Count() > 0 && fTreeQueue.Peek(0).GetRunAsSub();
}

// The stack size noted after the push tells StackJustPopped when this tree is over: pushed at size
// 3, it has ended once the size is 2 or less. The driven-persons count raised here is lowered
// there, so the two must stay paired.
bool cXPerson::GosubObjectTree(cXObject* object, int16_t* args, int16_t treeId, bool hasIcon)
{
    if (!cXObject::GosubObjectTree(object, args, treeId, hasIcon)) return false;
    fObjectRecords.push_back(ObjectRecord{object, GetStackSize(), hasIcon});
    if (hasIcon && m_bActionExecuting) fTreeQueue.SetIconObject(object, 0);
    object->SetData(kDrivenPersonsField, int16_t(object->GetData(kDrivenPersonsField) + 1));
    return true;
}

// Settles at most one record per call, so it has to run after each single pop. The action
// completes when the last record goes; with records left, a sub-action at the head completes as
// soon as the newest one goes.
void cXPerson::StackJustPopped()
{
    if (fObjectRecords.empty()) return;
    const int32_t s = GetStackSize();
    const ObjectRecord newest = fObjectRecords.back();
    bool erased = false;
    if (s <= newest.fStackLevel - 1) {
        cXObject* const object = newest.fObject;
        object->SetData(kDrivenPersonsField, int16_t(object->GetData(kDrivenPersonsField) - 1));
        // The icon goes back to the newest object that still shows one.
        if (s == newest.fStackLevel - 1 && m_bActionExecuting)
            for (const ObjectRecord& record : fObjectRecords)
                if (record.fHasIcon) fTreeQueue.SetIconObject(record.fObject, 0);
        fObjectRecords.pop_back();
        erased = true;
    }
    if (fObjectRecords.empty())
        CompleteCurrentAction();
    else if (erased && fTreeQueue.Count() > 0 && fTreeQueue.Peek(0).GetRunAsSub())
        CompleteCurrentAction();
}

// The tree is pushed before the action is made current, so a failed push leaves no running action
// without a tree behind it. A vanished object is an ordinary false, while a zero ID or an index
// without an entry raises an error.
TreeReturnCode cXPerson::TryGosubFoundAction(StackElem* elem)
{
    if (elem->fObjectID == 0) return RaiseError(kErrActionNoStackObject);
    cXObject* const object = GetObjectFromID(elem->fObjectID);
    const ITreeTable* const table = object ? object->GetTreeTab() : nullptr;
    if (!table) return kFalseComplete;
    const int16_t index = GetData(kFoundActionField);
    const ITreeTableEntry* const entry = table->GetEntryByIndex(index);
    if (!entry) return RaiseError(kErrNoFoundEntry);
    // The object call passes the eight temporaries' worth of arguments.
    int16_t args[kNumTemps] = {};
    if (!GosubObjectTree(object, args, entry->GetActionTreeID(), false)) return kError;
    SetCurrentAction(Interaction(this, object, index, kFoundActionPriority));
    TraceActionStart(GetID(), object->GetID(), entry->GetActionTreeID());
    return kStackLoaded;
}

TreeReturnCode cXPerson::TryTestInteractingWith(StackElem* elem, XPrimParam)
{
    for (const ObjectRecord& record : fObjectRecords)
        if (record.fObject && record.fObject->GetID() == elem->fObjectID) return kTrueComplete;
    return kFalseComplete;
}
