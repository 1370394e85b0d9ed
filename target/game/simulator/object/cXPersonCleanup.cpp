// A person's half of taking an object out of the world, or of resetting the
// person itself (no object): it lets go of what the object drives, drops the
// queued actions that use it and, when it was involved, puts the person back
// on a free tile with its main tree restarted.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/simulator/object/FindGoodLocationParams.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"

namespace {

constexpr uint16_t kFlagDropped = 0x80;
constexpr int16_t kImmediateActionMark = -100;

}  // namespace

void cXPerson::Cleanup(cXObject* other)
{
    // Reached again through the clean-up of an object the person holds.
    if (GetMiscFlag(kMF_InCleanup)) return;
    SetMiscFlag(kMF_InCleanup, true);
    ++m_CleanupCalls;

    const cXObject* const marked = other ? other : this;
    const bool dropHeld = !marked->GetMiscFlag(kMF_KillWithoutCleanup);
    bool involved = other == nullptr;
    for (const ObjectRecord& r : fObjectRecords) involved = involved || r.fObject == other;
    if (!involved && m_bActionExecuting && fTreeQueue.Count() > 0)
        involved = fTreeQueue.Peek(0).GetIconObject() == other;
    for (const XRoute& route : fRouteStack) involved = involved || route.GetDest() == other;
    if (involved) ResetAfterCleanup(dropHeld);

    if (other) {
        int32_t i = 0;
        if (m_bActionExecuting && fTreeQueue.Count() > 0) {
            const Interaction& head = fTreeQueue.Peek(0);
            if (head.GetStackObject() == other) {
                CompleteCurrentAction();
            } else if (head.GetIconObject() == other) {
                fTreeQueue.SetIconObject(nullptr, 0);
                i = 1;
            }
        }
        while (i < fTreeQueue.Count()) {
            const Interaction& action = fTreeQueue.Peek(i);
            if (action.GetStackObject() != other && action.GetIconObject() != other) {
                ++i;
                continue;
            }
            if (!fTreeQueue.Remove(i)) ++i;
        }
        if (other->IsPerson()) {
            for (XRoute& route : fRouteStack) {
                if (route.GetMovingPerson() != other) continue;
                route.SetMoveSuccess(true);
                route.SetMovingPerson(nullptr, 0);
            }
        }
    } else {
        while (fTreeQueue.Count() > 0) {
            const int32_t before = fTreeQueue.Count();
            DeleteTopAction();
            // A head that will not go must not hold the clean-up for ever.
            if (fTreeQueue.Count() >= before) fTreeQueue.Remove(0);
            if (fTreeQueue.Count() >= before) break;
        }
    }
    SetMiscFlag(kMF_InCleanup, false);
}

void cXPerson::ResetAfterCleanup(bool dropHeld)
{
    while (!fObjectRecords.empty()) {
        const ObjectRecord newest = fObjectRecords.back();
        const size_t records = fObjectRecords.size();
        while (GetStackSize() > 0 && GetStackSize() > newest.fStackLevel - 1) {
            GetStack().Pop();
            StackJustPopped();
        }
        // A record the pops did not remove (its level lay above the stack)
        // goes now, or this loop would never end.
        if (fObjectRecords.size() == records) fObjectRecords.pop_back();
        if (dropHeld && newest.fObject && fModule && fModule->IsValidObject(newest.fObject)) {
            fModule->CleanupPeople(newest.fObject);
            newest.fObject->Cleanup(nullptr);
        }
    }

    if (fAnimator) {
        fAnimator->SetPixelated(0);
        fAnimator->Reset();
        fAnimator->ResetSuits();
    }
    int16_t& flags = fPersonData[kPD_Flags];
    flags = int16_t(uint16_t(flags) & ~kFlagDropped);
    if (fPersonData[kPD_SuitIndex] == 1) {
        if (IsFemale()) flags = int16_t(flags | 2);
        flags = int16_t(flags | 1);
    }

    if (SpriteSlot* const sprite = GetSpriteSlot(0u)) sprite->Deactivate();
    fRouteStack.clear();
    LeaveRoutingQueues();
    fPersonData[kPD_Routing31] = 0;
    fPersonData[kPD_Routing32] = 0;

    FTilePt loc = GetLocation();
    const int32_t level = GetLevel();
    Pickup();
    if (!GetMiscFlag(kMF_KilledOutOfWorld)) {
        const cFixedWorld* const world = GetFixedWorld();
        if (world && world->OutOfBounds(CTilePt(loc.x.Integer(), loc.y.Integer(), level))) {
            loc = FTilePt(world->GetXSize() / 2, world->GetYSize() / 2);
            loc.CenterOnTile();
        }
        const bool keep = fPersonData[kPD_IdleState] == 0 && fPersonData[kPD_SearchLocation] == 0 &&
                          CanPlace(loc, level, nullptr, 0);
        if (!keep) {
            FindGoodLocationParams params;
            params.SetStartLocation(loc, level);
            params.SetStayInRoom(true);
            params.SetPreferEmptyTiles(false);
            FTilePt found = loc;
            if (FindGoodLocation(params, &found)) {
                loc = found;
            } else {
                params.SetStayInRoom(false);
                if (FindGoodLocation(params, &found)) loc = found;
            }
        }
        Place(loc, level, nullptr, 0);
        ForceLocation();
    }

    fPersonData[kPD_IdleState] = 0;
    fPersonData[kPD_Cleared27] = 0;
    SetData(34, 0);
    SetData(9, 0);

    TreeZad::Reset(GetBehavior(), GetTreeID(kOEP_main));
    RunTree(kOEP_cleanup, 0, nullptr);
    CompleteCurrentAction();
    ForceLocation();
    fPersonData[kPD_ImmediateAction] = sImmediateAction && sImmediatePerson == this ? kImmediateActionMark : 0;
}
