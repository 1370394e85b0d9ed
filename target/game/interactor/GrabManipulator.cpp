/*
 * Lets the player pick up, move, turn, copy, sell, store or delete objects in the world, one at a
 * time, and undo the last change. Button commands arrive in OnCommandPressed and act on
 * m_PlacementObject, the hand: an empty hand grabs from the lit objects, a full one drops, cancels
 * or asks for removal. The clone flag in m_params decides whether the hand holds a fresh copy or
 * the player's original, and so whether a cancel destroys it or puts it back. Drops and removals
 * leave one record in the shared undo command, which OnUndoButton plays backwards through a hand
 * of its own. The client hears of the steps through Notify, which reads the clone flag, so that
 * flag is cleared after the call.
 */
#include "target/game/interactor/GrabManipulator.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

// What the family paid for the object, kept on it for a later sale.
constexpr int32_t kObjDataPurchasePrice = 41;
// How many times the pointer direction the reverse ray starts from the origin. It must lie beyond
// the object, or the ray cast back would miss the box's far side.
constexpr float kFarSide = 1000.0f;
// A turn of a copy to face like its original takes at most a full circle.
constexpr int32_t kMaxCopyTurns = 4;

void PlayGrabSound(uint32_t sound)
{
    UISimulatorSupport::play_sound(sound);
}

// False when there is no dialog target at all, so a missing one doesn't block the accept button.
bool DialogIsUp()
{
    const G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
    return dialogs && dialogs->IsG2DSpawned();
}

int16_t DirectionOf(const cXObject* object)
{
    return object->GetData(kObjDataDirection);
}

// An object without a selector yields 0.
int32_t GuidOf(const cXObject* object)
{
    const ObjSelector* const type = object->GetSelector();
    return type ? type->GetGUID() : 0;
}

// The change is signed: undoing a purchase passes the price as it is, and undoing a sale passes it
// negated.
void ChangeFunds(int32_t delta)
{
    SetSimulatorFunds(GetSimulatorFunds() + delta);
}

// Overwrites the one static record that the object tools share, so just the last change can be
// undone. Objects that still exist are found again by objectId, with guid 0 where it isn't needed;
// objects that are gone are made anew from guid, and their objectId is 0.
void WriteUndo(UndoCommandId id, int32_t guid, int16_t objectId, int16_t direction, const FTilePt& pos,
               int32_t price = 0)
{
    UndoRedoCommand& record = ObjectManipulator::m_UndoRedoCommand;
    record.m_CommandID = id;
    record.m_ObjectGUID = guid;
    record.m_ObjectID = objectId;
    record.m_ObjectDir = direction;
    record.m_ObjectPos = pos;
    record.m_Price = price;
}

// Undo's own hand: a grab or a new object, put down where the record says.
class UndoHand {
public:
    bool TakeExisting(int16_t id) { return m_hand.GrabExistingObjectInstanceFromId(id); }
    bool MakeNew(int32_t guid) { return m_hand.CreateNewPlacementObjectFromGuid(uint32_t(guid), 0); }

    // The final drop; a refused one hands back what it took and throws away
    // what it made, so a refusal leaves the world as it was.
    bool PutDown(int16_t direction, const FTilePt& pos, bool madeNew)
    {
        // The direction is set before the trial placement, so Place fills the placement data for
        // the object as it will finally stand, and Drop then gets that same data.
        m_hand.SetDirection(direction);
        m_hand.Pickup();
        PlacementData data;
        FTilePt tile = pos;
        m_hand.Place(tile, data);
        // Read before the drop, because Placed() has to name the object after the hand has let go
        // of it.
        cXObject* const object = m_hand.GetObjectInHand();
        if (m_hand.Drop(&data)) {
            m_placed = object;
            return true;
        }
        if (madeNew)
            m_hand.Destroy(true);
        else
            m_hand.Reset();
        return false;
    }
    cXObject* Placed() const { return m_placed; }
    // Undo removes what the player asked back, deletable or not.
    void Remove() { m_hand.Destroy(true); }

private:
    PlacementObject m_hand;
    // Set by a successful PutDown and null until then.
    cXObject* m_placed = nullptr;
};

// The objects of the lot's lit drawables, once each.
void LitObjects(TNodeList<cXObject*>& objects)
{
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    if (!house || !house->m_pObjectMan) return;
    TNodeList<IVokInstance*> lit(false);
    house->m_pObjectMan->GetObjectsWithCursorHighlight(IVokInstance::kCursorHighlight, lit);
    for (auto it = lit.Head(); it; it = lit.Next(it)) {
        cXObject* const object = lit.GetData(it) ? lit.GetData(it)->GetXOb() : nullptr;
        if (object && !objects.Search(object)) objects.AddTail(object);
    }
}

}  // namespace

GrabManipulator::GrabManipulator()
{
    m_interestFade = PyramidFade::kInterestFade_AllObjects;
}

// Starts from defaults, so nothing of an earlier run stays in the parameters. Parameters of
// another tool's type still hand over their common InteractorParams part, and null keeps the
// defaults.
void GrabManipulator::OnStart(const InteractorParams* params)
{
    m_params = GrabManipulatorParams();
    if (const auto* const own = dynamic_cast<const GrabManipulatorParams*>(params))
        m_params = *own;
    else if (params)
        static_cast<InteractorParams&>(m_params) = *params;
    m_szControllerFilterDebugName = "GrabManipulator";
    ObjectManipulator::OnStart(params);
    SetBaseCursorState(kCursorState_Grab);
    // Comes after the base class has started, so the requested start position has the last word on
    // m_pos.
    if (m_params.m_UseStartPos) m_pos = m_params.m_StartPos;
    m_PlacementObject.Initialize();
}

// Grants one action per frame to the commands that ask. If ACCEPT_2 is handled in frame 100, an
// EICMD_CANCEL in frame 100 gets false and does nothing; in frame 101 it gets true again.
bool GrabManipulator::TakeFrameAction()
{
    if (m_actionTakenFrame == int32_t(_framecount)) return false;
    m_actionTakenFrame = int32_t(_framecount);
    return true;
}

void GrabManipulator::OnCommandPressed(InteractorCommand command, float)
{
    // Read once, before any branch changes the hand, so a press that drops an object can't go on
    // to grab another.
    const bool holding = m_PlacementObject.ObjectIsInHand();
    switch (command) {
        case IIM::EICMD_ACCEPT_1:
            if (DialogIsUp()) return;
            m_bMoveEnabled = true;
            if (holding) {
                DropCurrentObject();
            } else {
                // A plain accept means a move, so a clone mode left over from an earlier attempt
                // that took nothing is switched off first.
                m_params.m_IsCloneMode = false;
                TryGrabbingWorldObject();
            }
            return;
        case IIM::EICMD_ACCEPT_2:
            // TakeFrameAction is asked first, so this command uses up the frame even when the hand
            // is empty.
            if (!TakeFrameAction() || !holding) return;
            m_bMoveEnabled = true;
            // A copy was never part of the world, so removing it is the same as cancelling. An
            // original goes through the removal request instead.
            if (m_params.m_IsCloneMode) {
                PlayGrabSound(kSoundCancel);
                CancelCurrentGrab();
            } else {
                TryRemoveCurrentObjectFromWorld();
            }
            return;
        case IIM::EICMD_ACCEPT_3:
            m_blueprintMode = !m_blueprintMode;
            PlayGrabSound(kSoundBlueprint);
            return;
        case IIM::EICMD_CURSOR_ROTATE_CW:
            if (!IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_RIGHT) && holding) TurnObjectInHand(PlacementObject::CCW);
            return;
        case IIM::EICMD_ACCEPT_4:
        case IIM::EICMD_CURSOR_ROTATE_CCW:
            if (!IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_LEFT) && holding) TurnObjectInHand(PlacementObject::CW);
            return;
        case IIM::EICMD_CANCEL:
            if (!TakeFrameAction()) return;
            if (holding) {
                PlayGrabSound(kSoundCancel);
                CancelCurrentGrab();
            } else {
                // With an empty hand, cancel means leaving the tool. The nested call finds the
                // hand still empty, so it takes the branch that erases the undo record and
                // notifies the client.
                OnCommandPressed(IIM::EICMD_EXIT_TOOL, 0.0f);
            }
            return;
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN:
        case IIM::EICMD_CURSOR_NAV_LEFT:
        case IIM::EICMD_CURSOR_NAV_RIGHT:
            if (AllowCursorNavigate()) StepCursor(command);
            return;
        case IIM::EICMD_SHOW_CATALOG:
            Notify(CNS_SHOW_CATALOG, nullptr);
            return;
        case IIM::EICMD_EXIT_TOOL:
            // The tool can't be left with an object in hand; it must be dropped, cancelled or
            // removed first. Leaving also ends the chance to undo.
            if (holding) {
                PlayGrabSound(PlacementObject::kErrorSound);
            } else {
                m_UndoRedoCommand.Erase();
                Notify(CNS_EXIT_TOOL, nullptr);
            }
            return;
        case IIM::EICMD_UNDO:
            OnUndoButton();
            return;
        case IIM::EICMD_CLONE:
            // Copying needs an empty hand and is off in inventory mode. The flag is set before the
            // grab because TryGrabbingWorldObject filters by it.
            if (m_IsInventoryMode || holding) return;
            m_params.m_IsCloneMode = true;
            TryGrabbingWorldObject();
            return;
        default:
            return;
    }
}

// A held command steps the cursor just in blueprint mode; otherwise repeats are ignored.
void GrabManipulator::OnCommandRepeated(InteractorCommand command, float)
{
    if (GetIsBlueprintModeEnabled()) StepCursor(command);
}

void GrabManipulator::Notify(ClientNotificationState state, cXObject* object, bool addedToInventory)
{
    CallbackData data(m_params.m_IsCloneMode);
    data.m_pCurrentObject = object;
    data.m_bAddToInventorySuccessful = addedToInventory;
    NotifyClient(state, data, m_params);
}

// One lit object is grabbed at once, while several open a menu. The menu case returns false, since
// nothing is in hand yet.
bool GrabManipulator::TryGrabbingWorldObject()
{
    TNodeList<cXObject*> lit(false);
    LitObjects(lit);
    auto first = lit.Head();
    if (!first) return false;
    if (!lit.Next(first)) return TryGrabbingWorldObjectFromId(lit.GetData(first)->GetID());
    ResetInputState();
    // Objects that can't be copied don't count towards the choice. With three lit and one
    // cloneable, that one is copied without a menu; with none cloneable, the error sound plays.
    if (m_params.m_IsCloneMode) {
        TNodeList<cXObject*> cloneable(false);
        for (auto it = first; it; it = lit.Next(it))
            if (is_object_cloneable(lit.GetData(it))) cloneable.AddTail(lit.GetData(it));
        if (!cloneable.Head()) {
            PlayGrabSound(PlacementObject::kErrorSound);
            return false;
        }
        if (!cloneable.Next(cloneable.Head()))
            return TryGrabbingWorldObjectFromId(cloneable.GetData(cloneable.Head())->GetID());
    }
    UISimulatorSupport::CreateGrabObjectMenu(lit);
    return false;
}

// Works on the lead object for the grab offset and for copying, so the id may belong to any part
// of a larger object. True means the hand now holds the original or, in clone mode, a new copy.
bool GrabManipulator::TryGrabbingWorldObjectFromId(int16_t id)
{
    cXObject* const object = GetLeadObjectImpl(GetObjectFromInt16(id));
    if (object) {
        m_bJustPickedUpObject = true;
        const EVec3 corner = WorldPosOf(object->GetLocation());
        // The grab point is the middle of the pointer ray's way through the
        // object's box, so the object keeps its place under the pointer.
        EVec3 origin, dir, farHit, nearHit;
        float farDist = 0.0f, nearDist = 0.0f;
        IVokInstance* const drawable = GetObjectInstance(object);
        // Two casts find both ends of the way through the box: one from the pointer forwards to
        // the near side, one from far out backwards to the far side. If either misses, or there is
        // no drawable, the offsets fall back to zero.
        const bool hit = drawable && PointerRay(origin, dir) &&
                         VokInstanceHitAABB(-dir, origin + dir * kFarSide, drawable, farHit, farDist) &&
                         VokInstanceHitAABB(dir, origin, drawable, nearHit, nearDist);
        if (hit) {
            // With hits at (4, 4, 1) and (6, 4, 0) the middle is (5, 4, 0.5). The floor offset
            // becomes 0.5, and a corner at (4, 3, 0) gives a grab offset of (-1, -1, -0.5).
            const EVec3 middle = (farHit + nearHit) * 0.5f;
            UpdateFloorOffset(middle.z);
            UpdateObjectGrabOffset(corner - middle);
        } else {
            UpdateFloorOffset(0.0f);
            UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
        }
    }

    bool taken = false;
    if (m_params.m_IsCloneMode) {
        if (!is_object_cloneable(object)) {
            PlayGrabSound(PlacementObject::kErrorSound);
            return false;
        }
        ObjSelector* const type = object->GetSelector();
        ObjSelector* const master = type ? type->GetMasterSelector() : nullptr;
        if (!master) return false;
        const bool free = GetULMGlobals()->Cheats.m_cheatEnableFreeItems;
        const bool fireCodeFull = m_params.m_pFireMarshall && !m_params.m_pFireMarshall->AllowPlacement();
        // A price equal to the funds is still allowed: 500 passes with 500 in hand, 501 doesn't.
        // The free-items cheat lifts the price check but not the fire code, and without a fire
        // marshal there is no fire code limit.
        if ((UISimulatorSupport::get_price(master) > GetSimulatorFunds() && !free) || fireCodeFull) {
            PlayGrabSound(PlacementObject::kErrorSound);
            return false;
        }
        taken = m_PlacementObject.CreateNewPlacementObjectFromGuid(uint32_t(master->GetGUID()), 0);
        if (taken) {
            cXObject* const copy = m_PlacementObject.GetObjectInHand();
            copy->SetWasPlacedByPlayer(true);
            // Turned before the client is told of the pickup. The cap ends the loop even if no
            // turn matches the original's direction.
            for (int32_t n = 0; n < kMaxCopyTurns && DirectionOf(copy) != DirectionOf(object); ++n)
                m_PlacementObject.Rotate(PlacementObject::CW);
            m_bMoveEnabled = true;
            PlayGrabSound(kSoundClone);
            SetIsCursorModelEnabled(false);
            Notify(CNS_OPERATION_STATE_GRAB_PICKUP, copy);
            SetBaseCursorState(kCursorState_Paste);
        }
    } else {
        taken = m_PlacementObject.GrabExistingObjectInstanceFromId(id);
        if (taken) {
            SetIsCursorModelEnabled(false);
            PlayGrabSound(kSoundPickup);
            Notify(CNS_OPERATION_STATE_GRAB_PICKUP, m_PlacementObject.GetObjectInHand());
            SetBaseCursorState(kCursorState_Place);
            m_bMoveEnabled = true;
        }
    }
    if (!taken) PlayGrabSound(PlacementObject::kErrorSound);
    m_OldSnapPosTile.Set(0, 0);
    return taken;
}

// Returns false with the hand empty or the drop refused. After a refusal the object is placed
// again on the tile it hovered over, so the player can go on moving it.
bool GrabManipulator::DropCurrentObject()
{
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (!object) return false;
    FTilePt tile = object->GetLocation();
    FTilePt originalPos;
    // Where the object came from is read before the drop, because undoing a move needs the old
    // place and direction.
    m_PlacementObject.GetOriginalPos(originalPos);
    const int16_t originalDir = m_PlacementObject.GetOriginalDir();
    PlacementData data;
    if (!m_PlacementObject.Drop(&data)) {
        m_PlacementObject.Place(tile, data);
        return false;
    }
    m_UndoRedoCommand.Erase();
    // A copy is recorded where it now stands, with its price, so undo can take it away and refund
    // it. A moved original is recorded where it stood before, so undo can send it back.
    if (m_params.m_IsCloneMode)
        WriteUndo(kUndoObjectBought, 0, object->GetID(), DirectionOf(object), object->GetLocation(),
                  UISimulatorSupport::get_price(object->GetSelector()));
    else
        WriteUndo(kUndoObjectMoved, 0, object->GetID(), originalDir, originalPos);
    Notify(CNS_OPERATION_STATE_SUCCESS, object);
    UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
    SetBaseCursorState(kCursorState_Grab);
    SetIsCursorModelEnabled(true);
    if (m_params.m_pFireMarshall) m_params.m_pFireMarshall->UpdateFireCode();
    m_params.m_IsCloneMode = false;
    return true;
}

// Doesn't touch the undo record, so the change before this grab can still be undone.
void GrabManipulator::CancelCurrentGrab()
{
    Notify(CNS_OPERATION_STATE_CANCEL, nullptr);
    UpdateObjectGrabOffset(EVec3(0.0f, 0.0f, 0.0f));
    // A copy is the tool's own, whatever the player may delete.
    if (m_params.m_IsCloneMode)
        m_PlacementObject.Destroy(true);
    else
        m_PlacementObject.Reset();
    m_params.m_IsCloneMode = false;
    SetBaseCursorState(kCursorState_Grab);
    SetIsCursorModelEnabled(true);
}

// Removes nothing itself: the object stays in hand while the client is notified.
// DestroyObjectInHand does the removal and takes the context that says whether it is a sale, a
// storing or a deletion.
void GrabManipulator::TryRemoveCurrentObjectFromWorld()
{
    if (!m_PlacementObject.CanObjectBeDestroyed()) {
        PlayGrabSound(PlacementObject::kErrorSound);
        return;
    }
    ResetInputState();
    m_CameraDelta = EVec2(0.0f, 0.0f);
    Notify(CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD, m_PlacementObject.GetObjectInHand(), false);
}

// The guid, direction and value are read from the living object, so the record is written before
// Destroy. The context picks the record's kind, and kDOC_None leaves the record erased, so that
// removal can't be undone.
void GrabManipulator::DestroyObjectInHand(eDestroyObjectContext context)
{
    m_UndoRedoCommand.Erase();
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (object) {
        FTilePt originalPos;
        m_PlacementObject.GetOriginalPos(originalPos);
        const int32_t guid = GuidOf(object);
        const int16_t direction = DirectionOf(object);
        switch (context) {
            case kDOC_Sell:
                WriteUndo(kUndoObjectSold, guid, 0, direction, originalPos, UISimulatorSupport::GetObjectValue(object));
                break;
            case kDOC_Inventory:
                WriteUndo(kUndoObjectToInventory, guid, 0, direction, originalPos);
                break;
            case kDOC_Delete:
                WriteUndo(kUndoObjectDeleted, guid, 0, direction, originalPos);
                break;
            case kDOC_None:
                break;
        }
        UISimulatorSupport::NotifyInventoryOfObjectDeletion(object);
    }
    m_PlacementObject.Destroy();
    SetIsCursorModelEnabled(true);
    m_params.m_IsCloneMode = false;
    SetBaseCursorState(kCursorState_Place);
}

// The lead object decides for all its parts; without one the answer is no.
bool GrabManipulator::CanPickupObject(cXObject* object)
{
    cXObject* const lead = GetLeadObjectImpl(object);
    return lead && lead->UserCanPickup();
}

// Refused while something is in hand or nothing is recorded. The record is copied and erased
// first, then a successful step writes its opposite, so a second press redoes it: moved pairs with
// moved, deleted with restored, bought with sold, and to inventory with from inventory.
bool GrabManipulator::OnUndoButton()
{
    if (m_PlacementObject.ObjectIsInHand() || m_UndoRedoCommand.m_CommandID == kUndoNothing) return false;
    const UndoRedoCommand undo = m_UndoRedoCommand;
    m_UndoRedoCommand.Erase();
    cXObject* const found = GetObjectFromInt16(undo.m_ObjectID);
    cXObject* const lead = GetLeadObjectImpl(found);
    const bool mayTake = found && CanPickupObject(found);
    UndoHand hand;
    m_bMoveEnabled = true;
    switch (undo.m_CommandID) {
        case kUndoObjectMoved:
            if (mayTake) {
                // Taking it lifts it: where it stood is read first.
                const FTilePt before = lead->GetLocation();
                const int16_t beforeDir = DirectionOf(lead);
                // If the object went from A to B, the record holds A. Undo reads B, puts the
                // object down at A and records B, so the next press sends it to B again. A refused
                // drop records nothing.
                if (hand.TakeExisting(undo.m_ObjectID) && hand.PutDown(undo.m_ObjectDir, undo.m_ObjectPos, false))
                    WriteUndo(kUndoObjectMoved, 0, lead->GetID(), beforeDir, before);
            }
            break;
        case kUndoObjectDeleted:
            if (!hand.MakeNew(undo.m_ObjectGUID))
                WriteUndo(kUndoObjectRestored, undo.m_ObjectGUID, 0, undo.m_ObjectDir, undo.m_ObjectPos);
            else if (hand.PutDown(undo.m_ObjectDir, undo.m_ObjectPos, true))
                WriteUndo(kUndoObjectRestored, undo.m_ObjectGUID, hand.Placed()->GetID(), undo.m_ObjectDir,
                          undo.m_ObjectPos);
            break;
        case kUndoObjectRestored:
        case kUndoObjectBought:
        case kUndoObjectFromInventory: {
            if (!mayTake) break;
            // These values come from the object, so they are read before the hand removes it. The
            // restored case records where the object stands now; the other two keep the place
            // already in the record.
            const int32_t guid = GuidOf(lead);
            const FTilePt before = lead->GetLocation();
            const int16_t beforeDir = DirectionOf(lead);
            if (undo.m_CommandID == kUndoObjectFromInventory)
                if (InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily())
                    inventory->AddObjectItem(lead);
            if (!hand.TakeExisting(undo.m_ObjectID)) break;
            hand.Remove();
            if (undo.m_CommandID == kUndoObjectRestored) {
                WriteUndo(kUndoObjectDeleted, guid, 0, beforeDir, before);
            } else if (undo.m_CommandID == kUndoObjectBought) {
                // With funds of 1000, a purchase at 250 leaves 750. Undo adds 250 and records a
                // sale at 250, and the next undo takes the 250 off again.
                ChangeFunds(undo.m_Price);
                PlayGrabSound(kSoundSellBack);
                WriteUndo(kUndoObjectSold, guid, 0, undo.m_ObjectDir, undo.m_ObjectPos, undo.m_Price);
            } else {
                WriteUndo(kUndoObjectToInventory, guid, 0, undo.m_ObjectDir, undo.m_ObjectPos);
            }
            break;
        }
        case kUndoObjectSold:
        case kUndoObjectToInventory:
            // The object must be made and put down before money or inventory change, so a refused
            // placement costs the player nothing. The new object has a new id, which goes into the
            // next record.
            if (hand.MakeNew(undo.m_ObjectGUID) && hand.PutDown(undo.m_ObjectDir, undo.m_ObjectPos, true)) {
                cXObject* const placed = hand.Placed();
                placed->SetWasPlacedByPlayer(true);
                if (undo.m_CommandID == kUndoObjectSold) {
                    // The price is stored on the remade object as what the family paid, since the
                    // object that carried the old value is gone.
                    placed->SetData(kObjDataPurchasePrice, int16_t(undo.m_Price));
                    ChangeFunds(-undo.m_Price);
                    PlayGrabSound(kSoundBuyBack);
                    WriteUndo(kUndoObjectBought, 0, placed->GetID(), undo.m_ObjectDir, undo.m_ObjectPos, undo.m_Price);
                } else {
                    if (InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily())
                        inventory->RemoveObjectItem(undo.m_ObjectGUID);
                    WriteUndo(kUndoObjectFromInventory, 0, placed->GetID(), undo.m_ObjectDir, undo.m_ObjectPos);
                }
            }
            break;
        default:
            return false;
    }
    PlayGrabSound(kSoundCancel);
    Notify(CNS_EVENT_UNDO, nullptr);
    return true;
}

}  // namespace InteractorModule
