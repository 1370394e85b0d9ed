// The primitives with which a tree waits (idle, and waking a waiting object),
// refreshes an object, picks objects up and puts them down, snaps me to a
// place or slot, kills an object, draws random numbers and asks simple
// questions about other objects. Errors are raised on me; missing objects
// otherwise answer false, or -1 for a distance.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/simulator/utility/WorldCoordinates.h"

namespace {

// Codes passed to RaiseError. The stack object in these names is the object whose id is in
// elem->fObjectID. A null elem counts as having none, so the primitives test elem before they read
// from it.
enum : int16_t {
    kErrLifeTempIndex = 2,
    kErrUpdateKind = 3,
    kErrRandomRange = 4,
    kErrLifeFrameParam = 8,
    kErrKillWho = 9,
    kErrRandomDest = 19,
    kErrRelationshipType = 20,
    kErrLifeNoStackObject = 21,
    kErrNoFromObject = 23,
    kErrNoRoutingSlot = 27,
    kErrLifeNotAPerson = 28,
    kErrNoObjectSlot = 32,
    kErrSnapKind = 36,
    kErrTreeBreak = 62,
};

// A room id of -5 marks a tile split by a diagonal wall: no room to tell.
constexpr int16_t kSplitRoom = -5;
constexpr uint32_t kCursHeld = 0x40 | 0x80;
constexpr uint32_t kCursPropBone = 0x100;

// Prim codes that TryNotifyStackObject looks for in the node another object is running. The first
// two keep their count in a frame parameter, the third keeps a loop count on the person.
enum : int16_t { kOpIdle = 0, kOpIdleForInput = 17, kOpIdleAnimate = 64 };

}  // namespace

// Waits by returning kEngaged until the count in one of the frame's parameters is used up. The
// tree runs this node again after each kEngaged, so all progress has to live in the frame or in
// the idle status. With a count of 3 and no optimization, three runs return kEngaged (3 to 2, 2 to
// 1, 1 to 0) and the fourth completes.
TreeReturnCode cXObject::TryIdle(StackElem* elem, XPrimParam param)
{
    const int16_t at = param.idle().decStackVar();
    if (!elem || at < 0 || at >= elem->fNumParams) return RaiseError(kErrLifeFrameParam);
    // A reference into the frame, not a copy: the countdown is stored here between runs, and
    // TryNotifyStackObject ends the wait by writing 0 to the same place.
    int16_t& count = elem->GetParams()[at];
    // Status 0 means a wait has run out or was cut short by a notify. It goes back to -1 so that
    // the next idle node does not take the old 0 for its own end.
    if (GetIdleStatus() == 0) {
        count = 0;
        SetIdleStatus(-1);
    }
    if (count < 0) count = 0;
    if (count == 0) return kTrueComplete;
    // Without optimization each run takes one off the count. Otherwise the count stays as it is
    // and the status carries the wait: a count of 3 sets status 2, a count of 1 sets status 0,
    // which completes on the next run.
    if (!AllowIdleOptimization()) {
        --count;
        return kEngaged;
    }
    // The tick skips me while the status counts down; at 0 the wait above
    // ends, so both ways wait the same number of ticks.
    SetIdleStatus(count - 1);
    return kEngaged;
}

// Puts the stack object into my slot 0, then marks it and whatever is stacked in it as held.
// CanPlace comes first, so a refusal leaves the object where it was.
TreeReturnCode cXObject::TryGrab(StackElem* elem, XPrimParam param)
{
    cXObject* const obj = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!obj) return kFalseComplete;
    if (!obj->CanPlace(fLocation, fLevel, this, 0)) return kFalseComplete;
    obj->Place(fLocation, fLevel, this, 0);

    IVokInstance* const inst = obj->GetIVokInstance();
    // The placement is already done here. The rest only touches cursor flags and orientation, so
    // lacking an instance for it still counts as a successful grab.
    if (!GetEVokPerson() || !inst) return kTrueComplete;
    const GrabParam p = param.grab();
    uint32_t add = kCursHeld;
    if (p.IsInitialized() && p.GetParentingPropBone()) add |= kCursPropBone;
    // Bits already set on the grabbed object are kept. The combined value is then written to each
    // nested instance in place of its own flags, so the whole stack carries the same set.
    const uint32_t flags = inst->GetCursFlags() | add;
    inst->SetCursFlags(flags);
    inst->SetObjOrient();
    // A saved containment cycle would walk forever: no chain is longer than
    // the module has objects.
    const int32_t limit = HierWalkLimit();
    cXObject* nested = obj->GetContainedObject(0);
    // Follows slot 0 from object to object. One without an instance is passed over, but the walk
    // goes on to what it contains.
    for (int32_t step = 0; nested && step < limit; ++step, nested = nested->GetContainedObject(0)) {
        if (IVokInstance* const n = nested->GetIVokInstance()) {
            n->SetCursFlags(flags);
            n->SetObjOrient();
        }
    }
    return kTrueComplete;
}

TreeReturnCode cXObject::TryDrop()
{
    cXObject* const held = GetContainedObject(0);
    if (!held) return kFalseComplete;
    FTilePt target = fLocation;
    target += FTilePt(int(GetDirecion()));
    if (!held->CanPlace(target, fLevel, nullptr, 0)) return kFalseComplete;
    held->Place(target, fLevel, nullptr, 0);
    return kTrueComplete;
}

// Refreshes one aspect of me or of the stack object. The object is settled before the kind of
// update, so a missing stack object raises its error even for kinds that do not use the object.
TreeReturnCode cXObject::TryUpdate(StackElem* elem, XPrimParam param)
{
    const UpdateParam p = param.update();
    cXObject* obj = nullptr;
    switch (p.who()) {
    case 0: obj = this; break;
    case 1:
        obj = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
        if (!obj) return RaiseError(kErrLifeNoStackObject);
        break;
    default: return RaiseError(kErrUpdateKind);
    }
    switch (p.what()) {
    // Kind 0 is valid and does nothing; unknown kinds raise an error below.
    case 0: break;
    case 1:
        // Data 29 is compared with the split-room mark, since such a tile gives no single room to
        // refresh. The request still completes as true.
        if (obj->GetData(29) != kSplitRoom) GlobalDispatch(kCmdObjectLightingChanged, obj->GetID());
        break;
    case 2:
        if (obj->GetData(29) != kSplitRoom) {
            if (RoomManager* const rooms = RoomManager::GetRoomManager()) rooms->RoomScoreChanged(obj->GetRoom());
        }
        break;
    case 3:
        if (IVokInstance* const inst = obj->GetIVokInstance()) inst->SetObjOrient();
        break;
    case 4:
        if (GetHouse()) House::ComputeAndStoreLotData();
        break;
    default: return RaiseError(kErrUpdateKind);
    }
    return kTrueComplete;
}

// Draws a number below a bound read from one operand and stores it in another. The destination is
// resolved before the draw, so a bad destination operand fails without using up a random number.
TreeReturnCode cXObject::TryRandom(StackElem*, XPrimParam param)
{
    const RandomParam p = param.random();
    OperandRef dest;
    float* destFloat = nullptr;
    int16_t ignored = 0;
    // Only the reference to the destination matters here, so its present value goes to ignored. A
    // float destination comes back through destFloat instead.
    if (InterpValue(p.destOwner(), p.destData(), &dest, &destFloat, &ignored, nullptr) == kError) return kError;
    int16_t range = 0;
    if (InterpValue(p.rangeOwner(), p.rangeData(), nullptr, nullptr, &range, nullptr) == kError) return kError;
    if (range == 0) return RaiseError(kErrRandomRange);
    const uint32_t value = SRand(uint32_t(int32_t(range)));
    // A float is written straight through its pointer, because InterpWriteValue below is given
    // only a 16-bit value.
    if (destFloat) {
        *destFloat = float(value);
        return kTrueComplete;
    }
    // Owners 3 and 4 may come back without a reference; InterpWriteValue then gets the owner and
    // data to find the place. For other owners a null reference is an error.
    if (dest.IsNull() && p.destOwner() != 3 && p.destOwner() != 4) return RaiseError(kErrRandomDest);
    if (InterpWriteValue(p.destOwner(), p.destData(), &dest, int16_t(value)) == kError) return kError;
    return kTrueComplete;
}

// Stores the distance from a chosen object to the stack object in one of my temps. The node
// completes as true even when either object is missing, so the tree must test the temp for -1.
TreeReturnCode cXObject::TryDistanceTo(StackElem* elem, XPrimParam param)
{
    const DistanceToParam p = param.distanceTo();
    const int16_t temp = p.destTemp();
    // Checked before anything else because temp indexes fTemp directly, also on the path that
    // stores -1.
    if (temp < 0 || temp >= kNumTemps) return RaiseError(kErrLifeTempIndex);
    int16_t fromID = 0;
    if (InterpValue(p.GetFromOwner(), p.GetFromData(), nullptr, nullptr, &fromID, nullptr) == kError) return kError;
    cXObject* const from = GetObjectFromID(fromID);
    cXObject* const to = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!from || !to) {
        fTemp[temp] = -1;
        return kTrueComplete;
    }
    const float d = p.ReturnIn16thsOfTiles() ? from->CalcShortDistanceIn16thsOfTiles(to) : from->CalcShortDistance(to);
    fTemp[temp] = int16_t(ConsoleFloatToS32(d));
    return kTrueComplete;
}

// Stores the direction from a chosen object to the stack object. Unlike TryDistanceTo, a missing
// object raises an error, and nothing is written then.
TreeReturnCode cXObject::TryDirectionTo(StackElem* elem, XPrimParam param)
{
    const DirectionToParam p = param.directionTo();
    OperandRef dest;
    int16_t ignored = 0;
    if (InterpValue(p.destOwner(), p.destData(), &dest, nullptr, &ignored, nullptr) == kError) return kError;
    int16_t fromID = 0;
    if (InterpValue(p.GetFromOwner(), p.GetFromData(), nullptr, nullptr, &fromID, nullptr) == kError) return kError;
    cXObject* const from = GetObjectFromID(fromID);
    if (!from) return RaiseError(kErrNoFromObject);
    cXObject* const to = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!to) return RaiseError(kErrLifeNoStackObject);
    const int d = from->GetLocation().GetApproximateDirection(to->GetLocation());
    // Brings a negative direction into 0 to 7: -1 becomes 7 and -3 becomes 5, while 3 stays 3.
    if (InterpWriteValue(p.destOwner(), p.destData(), &dest, int16_t((d + 8) % 8)) == kError) return kError;
    return kTrueComplete;
}

// Raises an error only if the checked value is nonzero, log-only is off and break-all is on. The
// operand is read first, so a bad one fails the node whatever the flags say.
TreeReturnCode cXObject::TryTreeBreak(StackElem*, XPrimParam param)
{
    const TreeBreakParam p = param.treeBreak();
    int16_t value = 0;
    if (InterpValue(p.checkOwner(), p.checkData(), nullptr, nullptr, &value, nullptr) == kError) return kError;
    if (value != 0 && !p.GetLogOnly() && p.GetBreakAll()) return RaiseError(kErrTreeBreak);
    return kTrueComplete;
}

// Queues an object for removal. killedID receives the chosen id even when no such object exists,
// and is left untouched when the node is only resuming its wait.
TreeReturnCode cXObject::TryKillObject(StackElem* elem, XPrimParam param, int16_t& killedID)
{
    // State 1 was set by the earlier run that queued me, so this run must not queue me a second
    // time.
    if (elem && elem->fPrimState == 1) return kTrueComplete;
    const KillObjectParam p = param.killObject();
    int16_t id = 0;
    switch (p.who()) {
    case 0: id = GetID(); break;
    case 1: id = elem ? elem->fObjectID : int16_t(0); break;
    case 2: id = 0; break;
    default: return RaiseError(kErrKillWho);
    }
    killedID = id;
    cXObject* const victim = id != 0 ? GetObjectFromID(id) : nullptr;
    if (!victim) return kFalseComplete;
    // The kill is queued by id, and victim is still read below to save a person's data to the
    // neighbourhood.
    fModule->AddToKillQueue(id, p.GetCleanupAll());
    if (cXPerson* const person = victim->GetPerson()) {
        if (Globs::pNeighborhood) Globs::pNeighborhood->SavePersistentData(person);
    }
    // Killing myself ends my tree after this tick; the node waits for it
    // instead of running on into a dying object.
    if (victim == this && IsExecutingInMainZad() && !p.GetReturnImmediately() && elem) {
        // Remembered in the frame, so the next run of this node completes at the check on top.
        elem->fPrimState = 1;
        return kEngaged;
    }
    return kTrueComplete;
}

// Works out place, container, slot and facing from the stack object, then lets the other TrySnap
// test and move me. On failure, data 52 and 54 tell the tree what stood in the way.
TreeReturnCode cXObject::TrySnap(StackElem* elem, XPrimParam param)
{
    const SnapParam p = param.snap();
    cXObject* const target = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!target) return RaiseError(kErrLifeNoStackObject);

    FTilePt position;
    int32_t level = 0;
    cXObject* container = nullptr;
    int32_t slotNum = 0;
    bool ignoreRooms = false;
    // My present facing stands unless a routing slot below gives another one.
    int32_t facing = GetDirecion();
    switch (p.howToSnap()) {
    // The place ahead of the target, without a container. Kind 1 instead puts me into the target's
    // slot 0.
    case 2:
        position = target->GetLocation();
        position += FTilePt(int(target->GetDirecion()));
        level = target->GetLevel();
        break;
    case 1:
        position = target->GetLocation();
        level = target->GetLevel();
        container = target;
        break;
    case 0:
    case 3:
    case 4: {
        // For kind 0 this is the index of a frame parameter that holds the slot number; for kinds
        // 3 and 4 it is the slot number itself. elem cannot be null here, since target was found
        // through it.
        int32_t index = p.stackVarOfRoutingSlot();
        if (p.howToSnap() == 0) {
            if (index < 0 || index >= elem->fNumParams) return RaiseError(kErrLifeFrameParam);
            index = elem->GetParams()[index];
        }
        RoutingSlot* slot = nullptr;
        // Kind 4 takes its slot from the module's global list; the other two take one of the
        // target's own, with the index checked first.
        if (p.howToSnap() == 4) {
            slot = fModule->GetGlobalRoutingSlot(index);
        } else if (index >= 0 && index < target->GetNumRoutingSlots()) {
            slot = target->GetRoutingSlot(index);
        }
        if (!slot) return RaiseError(kErrNoRoutingSlot);
        // Slot directions are relative to the target, and the mask wraps the sum: slot 6 on a
        // target facing 3 gives 9, which becomes 1.
        if (slot->SnapsToDirection()) facing = (slot->GetSnapDirection() + target->GetDirecion()) & 7;
        ignoreRooms = slot->GetIgnoreRooms();
        // A snap target slot of 0 or more puts me inside the target. A negative one leaves me
        // without a container, at an offset from the anchor.
        if (slot->GetSnapTargetSlot() >= 0) {
            const ObjectSlot* const objSlot = target->GetObjectSlot(slot->GetSnapTargetSlot());
            if (!objSlot) return RaiseError(kErrNoObjectSlot);
            position = target->GetLocation();
            if (objSlot->IsBrellObjectSlot() && IsPerson()) {
                const EVec3 offset = IsoFracsToWorld(objSlot->GetXOffset(), objSlot->GetYOffset(), 0.0f) *
                                     ObjectRotationTf(target->GetDirecion());
                position += WorldToIso(offset);
            }
            level = target->GetLevel();
            container = target;
            slotNum = slot->GetSnapTargetSlot();
        } else {
            cXObject* anchor = target;
            if (slot->IsBrellRoutingSlot()) {
                if (cXMTObject* const part = target->GetMTObject()) {
                    if (cXMTObject* const tile = part->GetAnchorTile()) anchor = tile;
                }
            }
            cXPerson* const person = GetPerson();
            const int32_t species = person ? person->GetVokType() : 0;
            // The slot's offset is turned by the anchor's facing in world space before it is
            // added, so the place turns with the object. The result goes back to tile coordinates.
            const EVec3 world = IsoToWorld(anchor->GetLocation(), 0.0f) +
                                IsoFracsToWorld(slot->GetXOffset(species), slot->GetYOffset(species), 0.0f) *
                                    ObjectRotationTf(anchor->GetDirecion());
            position = WorldToIso(world);
            level = anchor->GetLevel();
            // Comes after the snap direction above and replaces it when the slot has both; it is
            // relative to the anchor, which may be another tile than the target.
            if (slot->GetFacingDirection() >= 0) facing = (slot->GetFacingDirection() + anchor->GetDirecion()) & 7;
        }
        break;
    }
    default: return RaiseError(kErrSnapKind);
    }

    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dFacing = 0;
    // Taken before the move, while fLocation is still the old place. The difference is old minus
    // new: from x 5 to x 3 gives dx 2.
    if (p.GetOriginOnly()) {
        dx = fLocation.x.whole - position.x.whole;
        dy = fLocation.y.whole - position.y.whole;
        dFacing = GetDirecion() - facing;
    }
    // The slot's own offset, turned in place by the container's facing, is added whether or not
    // the origin-only differences were taken.
    if (container) {
        if (const ObjectSlot* const s = container->GetObjectSlot(slotNum)) {
            float sx = s->GetXOffset();
            float sy = s->GetYOffset();
            CardinalRotateCoords(container->GetDirecion(), sx, sy);
            dx += ConsoleFloatToS32(sx);
            dy += ConsoleFloatToS32(sy);
        }
    }

    // Both globals are read after the attempt, so values from an earlier placement must be cleared
    // first.
    gPlacementError = 0;
    gPlacementConflict = nullptr;
    const TreeReturnCode rc = TrySnap(position, level, container, slotNum, ignoreRooms, facing, p.GetUseFootprint());
    SetData(52, 0);
    cXPerson* const person = GetPerson();
    if (rc == kTrueComplete) {
        // Set on each successful snap of a person with an animator, also when all three values are
        // 0, which replaces displacements from an earlier snap.
        if (SAnimator2* const animator = person ? person->GetSAnimator() : nullptr)
            animator->SetAnimDisplacements(float(dx), float(dy), float(dFacing));
        return kTrueComplete;
    }
    cXPerson* const blocker = gPlacementConflict && gPlacementConflict->IsPerson() ? gPlacementConflict->GetPerson()
                                                                                     : nullptr;
    // The blocker is asked with the priority of my current action, or 0 without one. Data 52
    // becomes 1 only if it agrees; the snap itself still reports failure, so the tree has to try
    // again.
    if (person && p.GetAskPersonToMove() && gPlacementError == 11 && blocker) {
        const Interaction* const current = person->GetCurrentAction();
        if (blocker->MoveOutOfWay(current ? current->GetPriority() : 0)) SetData(52, 1);
    }
    // Runs after the request above so that 2 never overwrites its 1. Error 1 is what the other
    // TrySnap sets for a place out of bounds.
    if (GetData(52) == 0 && gPlacementError == 1) SetData(52, 2);
    SetData(54, gPlacementConflict ? gPlacementConflict->GetID() : int16_t(0));
    return rc;
}

TreeReturnCode cXObject::TrySnap(const FTilePt& position, int32_t level, cXObject* container, int32_t slot,
                                 bool ignoreRooms, int32_t facing, bool useFootprint)
{
    const CTilePt tile(position.x.Integer(), position.y.Integer(), level);
    if (!ignoreRooms) {
        cFixedWorld* const world = GetFixedWorld();
        if (!world || world->OutOfBounds(tile)) {
            gPlacementError = 1;
            return kFalseComplete;
        }
        if (world->GetRoom(tile) != GetRoom()) return kFalseComplete;
        const CTilePt mine = GetCTilePt();
        // Walls are tested only when the tile changes. Both sides are asked: my tile towards the
        // goal, and the goal's tile back the opposite way, where direction 6 becomes (6 + 4) % 8 =
        // 2.
        if (!world->OutOfBounds(mine) && (mine.GetX() != tile.GetX() || mine.GetY() != tile.GetY())) {
            const int d = fLocation.GetApproximateDirection(position);
            const CTilePt there(tile.GetX(), tile.GetY(), fLevel);
            if ((GetWallBlockFlagsAtTile(mine, d) & 1) != 0 || (GetWallBlockFlagsAtTile(there, (d + 4) % 8) & 1) != 0)
                return kFalseComplete;
        }
    }
    if (!CanPlace(position, level, container, slot)) return kFalseComplete;
    if (container && useFootprint) {
        const int16_t oldFacing = GetDirecion();
        // The footprint depends on facing, so the new one is set just for the measurement and the
        // old one restored before either outcome.
        SetData(1, int16_t(facing));
        FTileRect rect;
        ComputeRect(container->GetLocation(), &rect);
        const bool hitsWall = SectWall(&rect, container->GetLevel());
        SetData(1, oldFacing);
        if (hitsWall) {
            SetData(54, 0);
            return kFalseComplete;
        }
    }
    Place(position, level, container, slot);
    SetData(1, int16_t(facing));
    bool freePos = false;
    // Slot 0 is not looked up and counts as a place that is not free.
    if (slot != 0) {
        const ObjectSlot* const s = container ? container->GetObjectSlot(slot) : nullptr;
        if (!s) return RaiseError(kErrNoObjectSlot);
        freePos = s->IsFreePos();
    }
    // Lines a person up with the grid and turns the animation to the facing just set, which is why
    // this follows SetData. A free-position slot keeps the person off the grid.
    if (IsPerson() && !freePos) {
        if (SAnimator2* const animator = GetPerson() ? GetPerson()->GetSAnimator() : nullptr) {
            animator->SnapToGrid();
            animator->setAnimationDirectionToPersonDirection();
        }
    }
    return kTrueComplete;
}

// Wakes the stack object if the node it is running in its main frame is one of the idle kinds. An
// object that is not waiting is left alone, and the answer is still true.
TreeReturnCode cXObject::TryNotifyStackObject(StackElem* elem, XPrimParam)
{
    cXObject* const obj = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!obj) return RaiseError(kErrLifeNoStackObject);
    StackElem* const frame = obj->GetMainZadElem();
    Behavior* const beh = frame ? frame->GetBehavior() : nullptr;
    BehaviorNode node;
    if (!beh || !beh->GetNodeRef(frame->GetTreeID(), frame->fNodeNum, &node)) return kTrueComplete;
    const int16_t op = node.GetPrimCode();
    if (op == kOpIdle || op == kOpIdleForInput) {
        // The index comes from the other object's node, so it is checked against that object's
        // frame and not mine.
        const int16_t at = node.GetParam(0);
        if (at < 0 || at >= frame->fNumParams) return RaiseError(kErrLifeFrameParam);
        frame->GetParams()[at] = 0;
        // A zero count alone would not be enough while the status counts down, because the tick
        // skips the object until then. Status 0 lets TryIdle run and finish.
        if (op == kOpIdle) obj->SetIdleStatus(0);
    } else if (op == kOpIdleAnimate) {
        cXPerson* const person = obj->GetPerson();
        if (!person) return RaiseError(kErrLifeNotAPerson);
        person->SetIdleLoopCount(0);
    }
    return kTrueComplete;
}

// Answers one question about an object id read from an operand. An id without an object is no
// error: the yes-or-no checks on objects then answer false.
TreeReturnCode cXObject::TryCheckObject(StackElem*, XPrimParam param)
{
    const CheckObjectParam p = param.checkObject();
    int16_t id = 0;
    if (InterpValue(p.checkOwner(), p.checkData(), nullptr, nullptr, &id, nullptr) == kError) return kError;
    cXObject* const obj = GetObjectFromID(id);
    const InteractorModule::DirectInteractor* const direct = InteractorModule::GetPlayerDirectInteractor(0);
    const bool selected = obj && obj->IsPerson() && obj->GetPerson() == EGlobal::GetSelectedPerson();
    switch (p.checkChoice()) {
    case 0: return selected && direct && !direct->IsAutonomous() ? kTrueComplete : kFalseComplete;
    case 1: return obj ? kTrueComplete : kFalseComplete;
    case 2: return obj && obj->IsPerson() ? kTrueComplete : kFalseComplete;
    case 3:
        // Here the id is taken as a neighbour id, so the object lookup above plays no part.
        return Globs::pNeighborhood && Globs::pNeighborhood->FindNeighborByID(id) ? kTrueComplete : kFalseComplete;
    case 4: {
        // Temp 0 is both input and output: it holds a type from 1 to 9 on entry and the count
        // afterwards, so a tree that asks twice must set it again.
        const int16_t type = fTemp[0];
        if (type <= 0 || type >= 10) return RaiseError(kErrRelationshipType);
        cXPerson* const person = obj && obj->IsPerson() ? obj->GetPerson() : nullptr;
        // A person without a neighbour record has no relationships to count.
        const Neighbor* const n = person ? person->GetNeighbor() : nullptr;
        fTemp[0] = int16_t(n ? n->CountRelationshipsOfType(Neighbor::tRelationshipType(type), false) : 0);
        return kTrueComplete;
    }
    // True only when the selected person has no direct interactor at all; choice 0 needs one that
    // is not autonomous.
    case 5: return selected && !direct ? kTrueComplete : kFalseComplete;
    default: return kFalseComplete;
    }
}
