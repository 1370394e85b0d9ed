// The primitives through which a tree reaches beyond its own object: it
// calls another object's tree by the name a string set gives (28), queues an
// interaction for the person who is its stack object (13), waits out a user
// event (35), claims the tutorial (10) and spends or tests the household's
// funds or the neighbourhood's aspiration points (25). The debugging walk
// that shows every object's dialogs once, the modal kinds first, lives here
// too; its progress lasts for the whole run.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorTree.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/StringSet.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Implements tree primitives that validate their operand and stack frame, act on another object, a
// person, the tutorial or a balance, and answer with a TreeReturnCode. Bad operands mostly go
// through RaiseError with one of these codes, while an ordinary "no" comes back as kFalseComplete.
// Primitives that span several calls keep their place in the frame's fPrimState, so a later call
// with the same frame resumes where the last one stopped. The dialog walk instead keeps its place
// in one static record shared by all objects, and moves on a little with each call.
enum : int16_t {
    kErrCallTempIndex = 2,
    kErrCallFrameParam = 8,
    kErrCallNoStackObject = 21,
    kErrCallNoEntry = 22,
    kErrCallNoObject = 23,
    kErrCallNotAPerson = 28,
    kErrCallNoTreeTable = 31,
    kErrCallNameSetMissing = 44,
    kErrCallNoNamespace = 45,
    kErrCallPriority = 46,
    kErrCallFrameLocal = 52,
    kErrCallTutorialAction = 54,
    kErrCallContinueIdle = 75,
};

constexpr int16_t kOpDialog = 36;
constexpr int32_t kOwnerLocal = 25;
// The order matters: TryCallNamedTree rejects any value above kHowPush, so a new mode has to be
// numbered next and that check moved with it.
constexpr uint8_t kHowRunOnMe = 0, kHowRunOnStackObject = 1, kHowPush = 2;
constexpr uint8_t kBudgetFunds = 0, kBudgetAspiration = 2;

// The walk's progress: which object, how many of its dialog nodes are done,
// whether the modeless pass runs, and the dialogs already shown.
struct DialogWalk {
    int32_t objIndex = 0;
    // Counts the reachable dialog nodes of the current object that are finished with, shown or
    // not. It goes back to 0 whenever objIndex changes, since it means nothing for another object.
    int32_t curDialogDisplayed = 0;
    bool doingModeless = false;
    // Holds the packed keys built in ShowAllObjectDialogs. It is kept across both passes and all
    // objects, and emptied when the modeless pass ends.
    std::vector<uint32_t> alreadyDisplayed;
};

DialogWalk& Walk()
{
    // Built on first use and shared by every cXObject, so a walk begun through one object is
    // continued by a call on another.
    static DialogWalk walk;
    return walk;
}

// One place a tree name may be: the namespace, and the namespace to try when
// the name is not there.
struct NameSearch {
    uint32_t first = Behavior::kNoNamespace;
    // Left at kNoNamespace, it means there is no second place to look, as when the operand itself
    // names the scope.
    uint32_t fallback = Behavior::kNoNamespace;
};

// Looks up string index of set id in the namespace. The set is held while
// the caller reads the name, so a later cache miss cannot drop it.
const char* NameInNamespace(uint32_t ns, int16_t id, int32_t index, ConsoleAutoRefCount<StringSet>& holder,
                            bool& setMissing)
{
    ObjectFolder* const folder = GetObjectFolder();
    NamespaceSelector* const sel = folder && ns != Behavior::kNoNamespace ? folder->GetNamespaceSelector(ns) : nullptr;
    holder = sel ? sel->GetStringSet(id) : nullptr;
    // Tells a missing set from a set that lacks the string: the first leaves this true, the second
    // gives a null name with this false.
    setMissing = !holder;
    if (!holder) return nullptr;
    const char* const name = holder->GetString(index, 0);
    // An empty string counts as no name, so the caller goes on to its fallback. The pointer is
    // good only while holder keeps the set.
    return name && name[0] ? name : nullptr;
}

// The frame's position in the machine's stack, from the top; -1 when the
// frame is not one of them.
int32_t FramePosition(TreeZad& machine, const StackElem* frame)
{
    // Yields the index GetNthElem takes: with four frames it tries 3, 2, 1, 0, so a recently
    // pushed frame is found early.
    for (int32_t i = machine.GetStackSize() - 1; i >= 0; --i)
        if (machine.GetNthElem(i) == frame) return i;
    return -1;
}

}  // namespace

TreeReturnCode cXObject::TryCallNamedTree(StackElem* elem, XPrimParam param)
{
    if (!elem) return RaiseError(kErrCallNoNamespace);
    // State 1 means the named tree was pushed by an earlier call and has since returned. Its
    // result becomes this primitive's result, and nothing is looked up again.
    if (elem->fPrimState == 1) return GetLastResult() != 0 ? kTrueComplete : kFalseComplete;

    const CallNamedTreeParam p = param.callNamedTree();
    Behavior* const beh = elem->GetBehavior();
    NameSearch search;
    // An explicit scope wins, tested in the order global, semi-global, private, and is searched
    // alone. Without one, the class of the calling tree decides.
    if (p.GetNameGlobal())
        search.first = Behavior::GetGlobNamespaceID();
    else if (p.GetNameSemiGlobal())
        search.first = beh ? beh->GetSemiGlobalNamespaceID() : Behavior::kNoNamespace;
    else if (p.GetNamePrivate())
        search.first = beh ? beh->GetNamespaceID() : Behavior::kNoNamespace;
    else {
        const int32_t cls = Behavior::GetTreeClass(elem->GetTreeID());
        if (!beh || (cls != Behavior::kPrivateClass && cls != Behavior::kSemiGlobalClass))
            return RaiseError(kErrCallNoNamespace);
        const uint32_t own = beh->GetNamespaceID();
        const uint32_t semi = beh->GetSemiGlobalNamespaceID();
        // The caller's own scope comes first: a private tree tries private then semi-global names,
        // a semi-global tree the reverse. Trees of other classes were refused above.
        search = cls == Behavior::kPrivateClass ? NameSearch{own, semi} : NameSearch{semi, own};
    }

    ConsoleAutoRefCount<StringSet> holder;
    bool setMissing = false;
    const char* name = NameInNamespace(search.first, p.stringsID(), p.stringIndex(), holder, setMissing);
    if (!name && search.fallback != Behavior::kNoNamespace)
        name = NameInNamespace(search.fallback, p.stringsID(), p.stringIndex(), holder, setMissing);
    if (!name) {
        // setMissing describes the last lookup only. If the first namespace has no set but the
        // fallback has one without that string, it is false and the call merely completes false.
        if (TreeZad::BreakOnCallTreeStringFailure() && setMissing) return RaiseError(kErrCallNameSetMissing);
        return kFalseComplete;
    }

    cXObject* const target = GetObjectFromID(elem->fObjectID);
    if (!target) return RaiseError(kErrCallNoStackObject);
    if (p.how() > kHowPush) return RaiseError(kErrCallNoNamespace);
    Behavior* const targetBeh = target->GetBehavior();
    const int16_t treeID = targetBeh ? targetBeh->GetTreeIDByNameFast(name) : int16_t(0);
    if (treeID == 0) return kFalseComplete;

    if (p.how() == kHowRunOnMe || p.how() == kHowRunOnStackObject) {
        // The tree belongs to the target either way; the mode picks only whose machine runs it.
        // RunCheckTree gives its answer within this call, so fPrimState is not needed.
        TreeZad& runner = p.how() == kHowRunOnMe ? static_cast<TreeZad&>(*this) : static_cast<TreeZad&>(*target);
        return runner.RunCheckTree(targetBeh, target->GetID(), treeID, TreeArgs{}) ? kTrueComplete : kFalseComplete;
    }

    // The push may move the frames: the frame is marked first and, should the
    // push fail, unmarked through its place in the stack.
    const int32_t position = FramePosition(*this, elem);
    elem->fPrimState = 1;
    if (GosubObjectTree(target, nullptr, treeID, false)) return kStackLoaded;
    // After a failed push elem may point at a frame's old place, so the frame is fetched again by
    // index. Leaving state 1 behind would make the next call report a stale last result.
    StackElem* const frame = position >= 0 ? GetNthElem(position) : elem;
    if (frame) frame->fPrimState = 0;
    return kFalseComplete;
}

TreeReturnCode cXObject::TryPushAction(StackElem* elem, XPrimParam param)
{
    const PushActionParam p = param.pushAction();
    if (!elem) return RaiseError(p.GetUseLocal() ? kErrCallFrameLocal : kErrCallFrameParam);

    const int32_t slot = p.dataForInteractingObject();
    int16_t objectID = 0;
    if (p.GetUseLocal()) {
        // Slots run from 0 to count - 1: with three locals, slot 2 is read and slot 3 raises the
        // error.
        if (slot >= elem->fNumLocalVars) return RaiseError(kErrCallFrameLocal);
        objectID = elem->GetLocals()[slot];
    } else {
        if (slot >= elem->fNumParams) return RaiseError(kErrCallFrameParam);
        objectID = elem->GetParams()[slot];
    }
    cXObject* obj = GetObjectFromID(objectID);
    if (!obj) return RaiseError(kErrCallNoObject);
    // Done before the tree table is read, so the entry index refers to the leader's table,
    // whichever tile the ID named.
    if (obj->IsMultiTile()) obj = obj->GetInteractionLeader();

    int16_t entry = p.interactionIndex();
    if (p.GetUseTemp()) {
        if (p.interactionIndex() >= kNumTemps) return RaiseError(kErrCallTempIndex);
        // Here the operand is the number of a temp, and the temp holds the entry. Either way the
        // entry is checked against the table below.
        entry = fTemp[p.interactionIndex()];
    }
    const ITreeTable* const table = obj->GetTreeTab();
    if (!table) return RaiseError(kErrCallNoTreeTable);
    if (!table->GetEntryByIndex(entry)) return RaiseError(kErrCallNoEntry);

    cXObject* const stackObject = GetObjectFromID(elem->fObjectID);
    if (!stackObject) return RaiseError(kErrCallNoStackObject);
    cXPerson* const person = stackObject->IsPerson() ? stackObject->GetPerson() : nullptr;
    if (!person) return RaiseError(kErrCallNotAPerson);

    int32_t priority = 0;
    switch (p.priority()) {
        case 0:
            // Passes on the priority of the action this person is running; an object that is no
            // person uses 1.
            priority = GetPerson() ? GetPerson()->GetPersonData(cXPerson::kCurrentActionPriorityField) : 1;
            break;
        case 1:
            priority = 100;
            break;
        case 2:
            priority = 2;
            break;
        case 3:
            priority = 50;
            break;
        default:
            return RaiseError(kErrCallPriority);
    }

    Interaction ia(person, obj, entry, priority);
    ia.SetCarryNameOver(p.GetCarryNameOver());
    if (p.GetUseSpecialIcon()) {
        if (p.stackLocalForIconObject() >= elem->fNumLocalVars) return RaiseError(kErrCallFrameLocal);
        ia.SetIconObject(GetObjectFromID(elem->GetLocals()[p.stackLocalForIconObject()]));
    }
    ia.SetContinuation(p.GetContinue());
    ia.SetPushToHead(p.GetPushToHead());
    ia.SetRunAsSub(p.GetRunAsSub());
    // Continuing needs a current action to continue, so an idle person raises an error before
    // anything is queued.
    if (ia.GetContinuation() && person->IsIdle()) return RaiseError(kErrCallContinueIdle);
    return person->AddAction(&ia) ? kTrueComplete : kFalseComplete;
}

TreeReturnCode cXObject::TryUserEvent(StackElem* elem, XPrimParam param)
{
    if (!elem) return RaiseError(kErrCallNoObject);
    // The first call only engages; the second makes the checks and engages once more; the third
    // completes true.
    if (elem->fPrimState == 0) {
        elem->fPrimState = 1;
        return kEngaged;
    }
    if (elem->fPrimState != 1) return kTrueComplete;
    elem->fPrimState = 2;
    if (!GetObjectFromID(elem->fObjectID)) return RaiseError(kErrCallNoObject);
    // Nothing is shown, but a timeout that names a bad local is still the
    // tree's fault.
    const UserEventParam p = param.userEvent();
    // Every output pointer is null because only the success of the lookup matters here, not the
    // timeout's value.
    if (p.GetTimoutUsesLocal() &&
        InterpValue(kOwnerLocal, int16_t(p.timeout()), nullptr, nullptr, nullptr, nullptr) == kError)
        return kError;
    return kEngaged;
}

TreeReturnCode cXObject::TryTutorial(StackElem*, XPrimParam param)
{
    ObjectModule* const module = fModule;
    switch (param.tutorial().action()) {
        case 0:
            // A claim succeeds only while no object holds the tutorial, so a second claim by the
            // holder itself also completes false.
            return module && !module->GetTutorialObject() && module->SetTutorialObject(this) ? kTrueComplete
                                                                                             : kFalseComplete;
        case 1:
            // Only the holder can release the tutorial; for any other object this completes false
            // and changes nothing.
            if (!module || module->GetTutorialObject() != this) return kFalseComplete;
            module->SetTutorialObject(nullptr);
            return kTrueComplete;
        default:
            return RaiseError(kErrCallTutorialAction);
    }
}

TreeReturnCode cXObject::TryBudget(StackElem*, XPrimParam param)
{
    const BudgetParam p = param.budget();
    int16_t value = 0;
    if (InterpValue(p.amountOwner(), p.amountData(), nullptr, nullptr, &value, nullptr) == kError) return kError;

    cSimulator* const sim = p.budgetType() == kBudgetFunds ? GetSimulator() : nullptr;
    Neighborhood* const hood = p.budgetType() == kBudgetAspiration ? GetNeighborhood() : nullptr;
    // With no matching balance, current is 0 and nothing is written below: a positive amount
    // completes true, a negative one false.
    const int32_t current = sim ? sim->GetFunds() : hood ? hood->GetTotalAspirationPoints() : 0;
    // Widened before negating, so -32768 becomes 32768 instead of overflowing 16 bits. Subtracting
    // a negative value therefore adds.
    const int32_t amount = p.GetSubtract() ? -int32_t(value) : int32_t(value);
    // Refuses a debit that would leave less than zero: 30 less 50 is -20, so false, while 50 less
    // 50 passes. A positive amount is never refused, even when the balance is already negative.
    if (amount <= 0 && current + amount < 0) return kFalseComplete;
    if (p.GetJustTest()) return kTrueComplete;
    if (sim) sim->AddFunds(amount);
    // The funds call takes the change, this one the new total.
    if (hood) hood->SetTotalAspirationPoints(current + amount);
    return kTrueComplete;
}

TreeReturnCode cXObject::ShowAllObjectDialogs(StackElem* elem, XPrimParam*)
{
    DialogWalk& walk = Walk();
    ObjectModule* const module = fModule;
    const int32_t count = module ? module->GetNumObjects() : 0;
    if (walk.objIndex >= count) {
        if (walk.doingModeless) {
            walk.alreadyDisplayed.clear();
            return kTrueComplete;
        }
        // The first pass is over, so the walk restarts at object 0 for the other dialog kinds. The
        // keys are kept, so a dialog shown once stays skipped.
        walk.doingModeless = true;
        walk.curDialogDisplayed = 0;
        walk.objIndex = 0;
        return kGlobalEngaged;
    }

    cXObject* const obj = module->GetObject(walk.objIndex);
    if (!obj) {
        walk.curDialogDisplayed = 0;
        ++walk.objIndex;
        return kGlobalEngaged;
    }
    if (!obj->GetSelector()) return kTrueComplete;

    Behavior* const beh = obj->GetBehavior();
    int32_t counted = 0;
    for (const int32_t treeClass : {int32_t(Behavior::kPrivateClass), int32_t(Behavior::kSemiGlobalClass)}) {
        for (int32_t index = 1; beh; ++index) {
            ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
            // Indexes start at 1 and the first one without a tree ends the class.
            if (!beh->GetTreeByIndex(index, treeClass, tree.AsPPTypeParam()) || !tree) break;
            const int16_t treeID = int16_t(tree->GetDataID().GetResourceID());
            for (int32_t n = 0; n < tree->GetNumNodes(); ++n) {
                const BehaviorNode node = tree->GetNode(n);
                if (node.GetPrimCode() != kOpDialog || !beh->IsNodeReachable(treeID, n)) continue;
                // Skips nodes finished in earlier calls. With 2 done, the nodes counted 0 and 1
                // are passed over and the third is handled.
                if (counted++ < walk.curDialogDisplayed) continue;

                const XPrimParam operand(node.GetOperandBytes());
                const DialogParam dialog = operand.dialog();
                const int32_t kind = dialog.GetType();
                const bool inPass =
                    walk.doingModeless ? (kind == 1 || kind == 2) : (kind == 0 || kind == 3 || kind == 4);
                // Packs string scope, message and title into one number: semi-global, message 3,
                // title 4 gives 65536 + 768 + 4 = 66308.
                const uint32_t key = (dialog.IsUsingSemiGlobalStrings() ? 1u : 2u) * 65536u +
                                     uint32_t(dialog.messageStr()) * 256u + uint32_t(dialog.titleStr());
                const uint8_t message = dialog.messageStr();
                const bool shown = std::find(walk.alreadyDisplayed.begin(), walk.alreadyDisplayed.end(), key) !=
                                   walk.alreadyDisplayed.end();
                if (inPass && message != 0 && message != 254 && message != 255 && !shown) {
                    // Recorded before the dialog is tried. The return below skips the increment,
                    // so the next call meets this node again, finds its key and moves on.
                    walk.alreadyDisplayed.push_back(key);
                    // A frame of the node's own tree, its values zero, so
                    // the dialog reads what it would read in that tree.
                    alignas(8) uint8_t space[StackElem::SizeFor(255, 255)] = {};
                    StackElem* const frame = new (space) StackElem;
                    frame->SetTreeID(treeID);
                    frame->fNodeNum = int16_t(n);
                    frame->fObjectID = elem ? elem->fObjectID : int16_t(0);
                    frame->fPrimState = elem ? elem->fPrimState : 0;
                    frame->fNumLocalVars = tree->GetNumLocals();
                    frame->fNumParams = tree->GetNumParams();
                    frame->SetBehavior(beh);
                    if (TryDialog(frame, operand, true) == kGlobalEngaged) return kGlobalEngaged;
                }
                ++walk.curDialogDisplayed;
            }
        }
    }
    walk.curDialogDisplayed = 0;
    ++walk.objIndex;
    return kGlobalEngaged;
}

void cXObject::ResetDialogWalkForTest()
{
    // Replaces the whole record, so the next walk starts at object 0 in the first pass with no
    // keys remembered.
    Walk() = DialogWalk();
}
