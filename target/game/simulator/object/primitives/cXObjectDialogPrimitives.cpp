// How trees talk to the player: dialogs (36) and custom screens (68), which
// stop the world with kGlobalEngaged until a screen stores its answer in
// overrideDialogReturnCode (4 while none is pending); the job HUD (57, 58,
// 59); and controller listeners (39). The answer is shared by every waiting
// node: whichever dialog or custom-screen node runs first after it is
// stored consumes it, once.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/KBXTarget.h"
#include "target/game/ui/targets/NV5Target.h"

#include <array>

namespace {

// Dialogs and custom screens work in two passes: one run of the node opens something and returns
// kGlobalEngaged, and a later run finds overrideDialogReturnCode changed, copies the result into
// temps, sets the code back to kNoAnswer and returns. TryCustomUI also uses
// sbModalDialogDisplayed, so that a node which runs again while a screen is up doesn't open a
// second one. The HUD primitives and TryListenForInput finish in one run: they read their operands
// through InterpValue, check them, and only then act on HUDTarget or on the simulator's listeners.
constexpr TreeReturnCode kNoAnswer = kGlobalEngaged;
// Stored in place of a string index, this asks for the index to be taken from a temp.
constexpr int32_t kStringFromTemp = 255;
// Marks a button as absent; TryDialog compares the yes and cancel strings with it to tell a
// question from a notice.
constexpr int32_t kNoString = 254;

enum : int16_t {
    kErrHUDNotWritable = 19,
    kErrHUDOutOfRange = 20,
    kErrNoCurveObject = 21,
    kErrNoListener = 23,
    kErrNotAPersonHere = 28,
    kErrHUDBadType = 74,
    kErrNoInputTree = 100,
};

// IsShownKind tests the range from kDialogOk to kLastShownKind, so a new kind must extend the run
// without a gap and move kLastShownKind along.
enum DialogKind : int32_t {
    kDialogOk = 0,
    kDialogNotice = 1,
    kDialogNoticeNoTimeout = 2,
    kDialogOneButton = 3,
    kDialogQuestion = 4,
    kDialogBalloon = 5,
    kLastShownKind = kDialogBalloon,
};

// Number 1 has no name here, yet TryCustomUI opens it like the inventory screens.
enum CustomScreen : int16_t {
    kScreenHUDMode = 0,
    kScreenInventoryItem = 2,
    kScreenNameNeighbor = 3,
    kScreenCrafting = 4,
    kScreenInventoryToken = 5,
};
constexpr int16_t kLastHUDMode = 13;
// Temp 0 picks one of eight crafting plans, stored from 26 on.
constexpr int16_t kFirstCraftingChoice = 1;
constexpr int16_t kLastCraftingChoice = 8;
// Choice 1 gives plan 26 and choice 8 gives plan 33.
constexpr int16_t kCraftingPlanBase = 25;

// The values between the named actions, 2 and 4 to 7, are accepted and do nothing; from 8 on they
// are errors.
enum HUDAction : uint8_t { kHUDAdd = 0, kHUDRemove = 1, kHUDMotiveCurves = 3, kFirstBadHUDAction = 8 };
constexpr int16_t kMotiveCurveControl = 5;


// A read that raised its own error reports it; any other failure is a
// plain false.
constexpr TreeReturnCode ReadFailure(TreeReturnCode rc)
{
    return rc == kError ? kError : kFalseComplete;
}

bool IsShownKind(int32_t t)
{
    return t >= kDialogOk && t <= kLastShownKind;
}
// Must name just those kinds that get an answer stored: a kind listed here holds the world until
// overrideDialogReturnCode changes.
bool WaitsForAnswer(int32_t t)
{
    return t == kDialogOk || t == kDialogOneButton || t == kDialogQuestion;
}

// The six control names, filled on first use.
std::array<const char*, 6> JobControlNameList{};

}  // namespace

// Set by TryCustomUI when a screen opens and cleared when its answer is taken. TryDialog neither
// reads nor sets it.
bool cXObject::sbModalDialogDisplayed = false;

// Gives null for an index outside 0 to 5. The pointers are to string literals, so they stay valid
// after the list is reset.
const char* GetJobHUDControlName(int16_t index)
{
    if (!JobControlNameList[0]) JobControlNameList = {"bar0", "bar1", "bar2", "bar3", "bar4", "mood/job score"};
    return index >= 0 && index < int16_t(JobControlNameList.size()) ? JobControlNameList[size_t(index)] : nullptr;
}

// Emptying the first entry is what makes the next lookup fill the list again.
void ResetJobHUDControlNamesForTest()
{
    JobControlNameList = {};
}

// Each string has its own temp: message 0, title 1, yes 2, no 3, cancel 4. Indices other than
// kStringFromTemp pass through unchanged.
void cXObject::RewriteDialogParamIndices(TStoredRecord<DialogParamLayout>& p) const
{
    using L = DialogParamLayout;
    // String indices are 1-based: a temp holding n names string n + 1.
    const auto fromTemp = [this](uint8_t stored, int32_t temp) {
        // The sum is kept to 8 bits: a temp of 2 gives 3, 253 gives 254, which is kNoString, and
        // 255 wraps to 0.
        return stored == kStringFromTemp ? uint8_t(uint8_t(GetTemp(temp)) + 1) : stored;
    };
    p.Set<L::messageStr>(fromTemp(p.Get<L::messageStr>(), 0));
    p.Set<L::titleStr>(fromTemp(p.Get<L::titleStr>(), 1));
    p.Set<L::yesStr>(fromTemp(p.Get<L::yesStr>(), 2));
    p.Set<L::noStr>(fromTemp(p.Get<L::noStr>(), 3));
    p.Set<L::cancelStr>(fromTemp(p.Get<L::cancelStr>(), 4));
}

// Takes a waiting answer first, then decides whether anybody could see the dialog, and shows it
// last. Each path that shows nothing answers true, so the tree is not held by a dialog that isn't
// there.
TreeReturnCode cXObject::TryDialog(StackElem* elem, XPrimParam param, bool flag)
{
    const DialogParam stored = param.dialog();
    if (stored.IsNull()) return kTrueComplete;
    // The indices are rewritten in a copy, so the stored record keeps its 255 marks and the next
    // run reads the temps afresh.
    TStoredRecord<DialogParamLayout> copy(stored.Bytes());
    RewriteDialogParamIndices(copy);
    const DialogParam p(copy.Bytes());
    OrvelDialogPrimitive* const dialogs = GetULMGlobals()->m_pOrvelDialogPrim;

    // Stands ahead of the visibility tests: an answer that has arrived is delivered even if a
    // letterbox has come up since the dialog opened.
    if (overrideDialogReturnCode != kNoAnswer) {
        SetTemp(p.GetResultTemp(), int16_t(dialogs ? dialogs->GetModalDialogResult() : 0));
        const TreeReturnCode answer = overrideDialogReturnCode;
        // The code is saved and reset before returning; otherwise the next node would take the
        // same answer again.
        overrideDialogReturnCode = kNoAnswer;
        return answer;
    }
    if (StateMachineFlow::IsFlowRequestPending()) return kTrueComplete;

    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    const bool letterbox = director && director->IsInControl() && director->GetLetterBox();
    const ObjectModule* const module = GetModule();
    // Without a module nobody counts as visible, so the dialog is skipped.
    const bool nobodyVisible = !module || !module->IsFamilyMemberAwakeAndVisible();
    const int32_t t = p.GetType();
    // A plain OK dialog with a yes or cancel string is treated as a question. The no string plays
    // no part in this.
    const bool hasYesOrCancel = p.yesStr() != kNoString || p.cancelStr() != kNoString;
    const bool question = t == kDialogQuestion || (t == kDialogOk && hasYesOrCancel);
    if (question) {
        // Nobody could see it: the tree goes on as if the first button
        // were chosen.
        if (letterbox || nobodyVisible) {
            SetTemp(0, 0);
            return kTrueComplete;
        }
    } else if (t == kDialogNotice || t == kDialogNoticeNoTimeout || t == kDialogBalloon) {
        // Notices and balloons are still shown during a letterbox; only the lack of a visible
        // family member drops them.
        if (nobodyVisible) return kTrueComplete;
    } else if (letterbox || nobodyVisible) {
        return kTrueComplete;
    }

    // A kind outside the known range is still passed on, but with the stored record instead of the
    // rewritten one, and the tree never waits for it.
    if (!IsShownKind(t)) {
        if (dialogs) dialogs->SetDialog(elem, &stored, this, false);
        return kTrueComplete;
    }
    if (GetULMGlobals()->Cheats.m_debugDisableOrvelDialogs) return kTrueComplete;
    // If the dialog was not accepted the tree must go on, for no answer would ever come to release
    // kGlobalEngaged.
    if (!dialogs || !dialogs->SetDialog(elem, &p, this, flag)) return kTrueComplete;
    return WaitsForAnswer(t) ? kGlobalEngaged : kTrueComplete;
}

// With no answer stored, it opens the screen or goes on waiting; with one stored, it turns the
// screen's result into temps and a true or false. The node must name the same screen in both runs,
// since the second switch picks the temps by it.
TreeReturnCode cXObject::TryCustomUI(StackElem*, XPrimParam param)
{
    const int16_t screen = param.customUIParam().uiToDisplay();
    if (overrideDialogReturnCode == kNoAnswer) {
        // Reached on each run while a screen is open, whether this node or another opened it.
        if (sbModalDialogDisplayed) return kGlobalEngaged;
        // A screen that opens holds the world until it answers.
        const auto opened = [](bool ok, TreeReturnCode otherwise) {
            // A screen that fails to open leaves the flag false, so the next custom-screen node is
            // free to try.
            sbModalDialogDisplayed = ok;
            return ok ? kGlobalEngaged : otherwise;
        };
        switch (screen) {
            case kScreenHUDMode: {
                const int16_t mode = GetTemp(1);
                if (mode < 0 || mode > kLastHUDMode) return RaiseError(kErrHUDOutOfRange);
                return opened(GameData::GotoXamMode(mode, GetTemp(2), GetTemp(3)), kFalseComplete);
            }
            case kScreenNameNeighbor: {
                const Neighborhood* const hood = GetNeighborhood();
                // Set before the screen opens; an id that finds nobody hands over null.
                KBXTarget::SetNeighborToBeNamed(hood ? hood->FindNeighborByID(GetTemp(0)) : nullptr);
                return opened(GameData::CustomUiMode(screen), kTrueComplete);
            }
            case 1:
            case kScreenInventoryItem:
            case kScreenInventoryToken:
                return opened(GameData::CustomUiMode(screen), kTrueComplete);
            case kScreenCrafting: {
                const int16_t choice = GetTemp(0);
                // A choice outside 1 to 8 opens nothing, and the tree goes on with true.
                if (choice < kFirstCraftingChoice || choice > kLastCraftingChoice) return kTrueComplete;
                H2DTarget* const hud = GetGameData()->m_pH2DTarget;
                // A choice of 3 launches plan 28. A missing HUD counts as a screen that did not
                // open and gives false.
                return opened(hud && hud->AutolaunchCrafting(choice + kCraftingPlanBase), kFalseComplete);
            }
            default:
                return kTrueComplete;
        }
    }

    sbModalDialogDisplayed = false;
    // This stands for the screens without a case below, such as the HUD mode; the others replace
    // it.
    bool result = overrideDialogReturnCode == kTrueComplete;
    switch (screen) {
        case kScreenInventoryItem:
            SetTemp(0, CreateOOWObjectByGuid(NV5Target::GetChosenItem()));
            SetTemp(1, NV5Target::GetItemInventoryIndex());
            // True whatever answer was stored, so the tree has to judge by the temps.
            result = true;
            break;
        case kScreenInventoryToken:
            SetTemp(0, NV5Target::GetInventoryTokenId());
            result = true;
            break;
        case kScreenNameNeighbor:
            result = true;
            break;
        case kScreenCrafting: {
            SetTemp(0, int16_t(H2DTarget::GetCraftingResult()));
            // Crafting ignores the stored answer too: a result of 0 is false, any other is true.
            result = GetTemp(0) != 0;
            break;
        }
        default:
            break;
    }
    // Releases the shared answer only after the temps are filled, so that it is used once.
    overrideDialogReturnCode = kNoAnswer;
    return TreeAnswer(result);
}

// All operands and the person are checked before RequestHUD, so no HUD is asked for whose number
// couldn't be written back.
TreeReturnCode cXObject::TryHUDCreate(StackElem*, XPrimParam param)
{
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud) return kFalseComplete;
    const HUDCreateParam p = param.hudCreateParam();
    if (p.hudType() == 0) return RaiseError(kErrHUDBadType);

    int16_t jobLevel = 0;
    TreeReturnCode rc = InterpValue(p.hudJobLevelOwner(), p.hudJobLevel(), nullptr, nullptr, &jobLevel, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);
    // The operand is an output: its value is read only to get a reference to it, and a null
    // reference means it can't be written.
    OperandRef instance;
    int16_t ignored = 0;
    rc = InterpValue(p.hudInstanceOwner(), p.hudInstanceData(), &instance, nullptr, &ignored, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);
    if (instance.IsNull()) return RaiseError(kErrHUDNotWritable);

    if (!IsPerson()) return RaiseError(kErrNotAPersonHere);
    // The cast is valid only because IsPerson was tested on the line before.
    if (!static_cast<cXPerson*>(this)->IsPrimaryVok(0)) return kFalseComplete;
    if (!hud->RequestHUD(p.hudType(), jobLevel, 0)) return kFalseComplete;
    // There is one HUD, instance 0.
    instance.Write(0);
    return kTrueComplete;
}

TreeReturnCode cXObject::TryHUDAddItem(StackElem* elem, XPrimParam param)
{
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud) return kFalseComplete;
    const HUDAddRemoveItemParam p = param.hudAddRemoveItemParam();

    int16_t instance = 0;
    TreeReturnCode rc = InterpValue(p.hudInstanceOwner(), p.hudInstanceData(), nullptr, nullptr, &instance, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);
    // Both operands are read before the action is looked at, so even an action that does nothing
    // needs readable ones. The reference is needed just for adding, which writes the new control's
    // id back.
    OperandRef controlRef;
    int16_t control = 0;
    rc = InterpValue(p.controlInstanceOwner(), p.controlInstanceData(), &controlRef, nullptr, &control, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);

    switch (p.action()) {
        case kHUDAdd: {
            // Tested before AddHUDControl, so no control is added whose id would be lost.
            if (controlRef.IsNull()) return RaiseError(kErrHUDNotWritable);
            int32_t id = 0;
            if (!hud->AddHUDControl(p.controlType(), instance, id)) return kFalseComplete;
            controlRef.Write(int16_t(id));
            return kTrueComplete;
        }
        case kHUDRemove:
            return TreeAnswer(hud->RemoveHUDControl(instance, control));
        case kHUDMotiveCurves: {
            if (control != kMotiveCurveControl) return RaiseError(kErrHUDBadType);
            const cXObject* const stackObject = elem ? GetObjectFromID(elem->fObjectID) : StackObject();
            if (!stackObject) return RaiseError(kErrNoCurveObject);
            const Behavior* const beh = stackObject->GetBehavior();
            // A stack object without a behaviour still goes on, under kNoNamespace.
            const uint32_t ns = beh ? beh->GetNamespaceID() : Behavior::kNoNamespace;
            return TreeAnswer(hud->ApplyMotiveCurveArray(ns, GetTemp(0)));
        }
        default:
            return p.action() >= kFirstBadHUDAction ? RaiseError(kErrHUDOutOfRange) : kTrueComplete;
    }
}

// Reads the instance first and the player second; a failure at either stops before ManageHUD is
// called. A result other than 0 becomes true.
TreeReturnCode cXObject::TryHUDManage(StackElem*, XPrimParam param)
{
    HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud) return kFalseComplete;
    const HUDManageParam p = param.hudManageParam();
    int16_t instance = 0;
    TreeReturnCode rc = InterpValue(p.hudInstanceOwner(), p.hudInstanceData(), nullptr, nullptr, &instance, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);
    int16_t player = 0;
    rc = InterpValue(p.playerOwner(), p.playerData(), nullptr, nullptr, &player, nullptr);
    if (rc != kTrueComplete) return ReadFailure(rc);
    return TreeAnswer(hud->ManageHUD(instance, p.operation(), player) != 0);
}

TreeReturnCode cXObject::TryListenForInput(StackElem*, XPrimParam param)
{
    const ListenForInputParam p = param.listenForInputParam();
    int16_t listenerID = 0;
    // Unlike the HUD calls, any failed read here is raised as kErrNoListener, not turned into a
    // plain false.
    if (InterpValue(p.listenerOwner(), p.listenerData(), nullptr, nullptr, &listenerID, nullptr) != kTrueComplete)
        return RaiseError(kErrNoListener);
    cXObject* const listener = GetObjectFromID(listenerID);
    if (!listener) return RaiseError(kErrNoListener);
    // Input is delivered through this tree, so an object without one is refused as a listener,
    // even when the call is only to remove a registration.
    if (listener->GetTreeID(kOEP_listenForInput) == 0) return RaiseError(kErrNoInputTree);

    int16_t personID = 0;
    // Turning everything off goes by the listener alone, so no person is needed and personID stays
    // 0.
    if (!p.GetFlagTurnOffAllEvents()) {
        OperandRef ref;
        if (InterpValue(p.vokOwner(), p.vokData(), &ref, nullptr, &personID, nullptr) != kTrueComplete || ref.IsNull())
            return RaiseError(kErrNotAPersonHere);
        const cXObject* const person = GetObjectFromID(personID);
        if (!person || !person->IsPerson()) return RaiseError(kErrNotAPersonHere);
    }

    cSimulator* const sim = GetSimulator();
    const uint16_t listenerKey = uint16_t(listenerID);
    const uint16_t personKey = uint16_t(personID);
    const ECTRL_CMD command = p.GetCommand();
    // Tested before the other flag, so it wins if both are set.
    if (p.GetFlagTurnOffThisEvent()) {
        if (sim) sim->RemoveListener(listenerKey, personKey, command, p.inputIndex());
        return kTrueComplete;
    }
    if (p.GetFlagTurnOffAllEvents()) {
        if (sim) sim->RemoveAllForListener(listenerKey);
        return kTrueComplete;
    }
    // A missing simulator has nothing to remove, hence true above, but it can't take a
    // registration, hence false here.
    if (!sim) return kFalseComplete;
    // The simulator keeps a repeated registration and calls it a success;
    // the tree asked whether this one was added.
    for (const cSimulator::ListenPacket& packet : sim->GetListenPackets())
        if (packet.listenerID == listenerKey && packet.zadID == personKey && packet.command == command)
            return kFalseComplete;
    // Reached only when no packet has the same listener, person and command; the input index takes
    // no part in that comparison.
    return TreeAnswer(sim->AddListener(listenerKey, personKey, command, p.inputIndex()));
}
