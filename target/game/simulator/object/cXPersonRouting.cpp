// The routing machine of a person: the routing primitives run
// GotoRoutingSlot once a tick with their frame's state word, and the machine
// walks its current route (the last on the stack) through goal finding, one
// path plan per tick for the whole lot, following the path, portals to other
// rooms, chairs, the trap sequence with its request to a blocker to step
// aside, and the destination's failure feedback. Everything runs on the
// simulation thread inside the simulator tick.
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int16_t kErrSittingWithoutChair = 53;
constexpr int32_t kMayRouteFlag = 0x8;
constexpr int32_t kPortalType = 8;
// Squared sixteenths: a person that moved more than half a tile since its
// last try may find a way now.
constexpr int32_t kMovedEnoughToReplan = 64;
constexpr int32_t kWaitAnimationTicks = 30;
constexpr int32_t kWaitForMoverTicks = 300;
constexpr const char* kWaitingTree = "sg_route waiting animation";
constexpr const char* kAskToMoveTree = "sg_route ask to move animation";
constexpr const char* kFailureFeedbackTree = "gl_route failure feedback";

// Person data.
constexpr int32_t kPD_EntryDirFlag = 18;
constexpr int32_t kPD_RoutesPending = 19;
constexpr int32_t kPD_RouteFinished = 20;
constexpr int32_t kPD_AskedToMove = 23;
constexpr int32_t kPD_RouteResult = 28;
constexpr int32_t kPD_GoalFootprint = 32;
constexpr int32_t kPD_PlacedFootprint = 33;
// Object data of the person.
constexpr int32_t kOD_Facing = 1;
constexpr int32_t kOD_Flags = 8;
constexpr int32_t kOD_KeepFacing = 9;
constexpr int32_t kOD_NoSelfShortcut = 17;
constexpr int32_t kOD_Room = 29;

int32_t Dir8(int32_t d)
{
    return ((d % 8) + 8) % 8;
}

int32_t NowTicks()
{
    const cSimulator* const sim = GetSimulator();
    return sim ? sim->GetTicks() : 0;
}

// The samples of a walk along path, segment by segment, each segment in
// steps of one raw unit along its longer axis; fn answers true to stop.
template <class Fn>
void WalkPath(const TileList& path, Fn fn)
{
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const FTilePt& a = path[i];
        const FTilePt& b = path[i + 1];
        // One is added so that two equal points still give a step of 1 and one sample instead of a
        // division by zero. A longer axis of 15 gives steps of 1/16 and 16 samples. The end of a
        // segment is left to the next segment's t = 0, so the path's very last point is not
        // sampled by design of the loop.
        const int32_t longer = std::max(a.GetWholeXDelta(b), a.GetWholeYDelta(b));
        const float step = 1.0f / float(longer + 1);
        for (float t = 0.0f; t < 1.0f; t += step)
            if (fn(FTilePt(a, b, t))) return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The queues.

void cXPerson::LeaveRoutingQueues()
{
    // Queue entries are bare pointers to persons, and both removals repeat until no entry is left,
    // so duplicates go as well.
    RemoveAllFromRoutingQueue(this);
    while (s_TrappedQueue.Remove(this)) {
    }
    m_bInTrappedQueue = false;
}

void cXPerson::ResetRoutingForTest()
{
    s_RoutingQueue.Clear();
    s_TrappedQueue.Clear();
    s_nNumRoutedThisFrame = 0;
    s_nNumTrappedThisFrame = 0;
    s_AskCandidates.clear();
}

// One plan per tick is shared by all persons, and the head of the queue has first claim on it. A
// person that is not queued may plan just when nobody waits. Those refused call EnterRoutingQueue
// and ask again on their next tick.
bool cXPerson::CanRouteThisFrame() const
{
    return s_nNumRoutedThisFrame < 1 && (s_RoutingQueue.Count() == 0 || s_RoutingQueue.Peek(0) == this);
}

bool cXPerson::CanAskOthersToMoveThisFrame() const
{
    return CanRouteThisFrame();
}

// An empty queue counts as success, because a person may plan without having queued. Otherwise the
// caller has to be the head, and its flag is cleared only when no second entry for it remains.
bool cXPerson::PopFromRoutingQueue(cXPerson* person)
{
    if (s_RoutingQueue.Count() == 0) return true;
    if (s_RoutingQueue.Peek(0) != person) return false;
    cXPerson* head = nullptr;
    s_RoutingQueue.Dequeue(head);
    if (person && !s_RoutingQueue.Contains(person)) person->m_bInRoutingQueue = false;
    return true;
}

void cXPerson::RemoveAllFromRoutingQueue(cXPerson* person)
{
    while (s_RoutingQueue.Remove(person)) {
    }
    if (person) person->m_bInRoutingQueue = false;
}

void cXPerson::EnterRoutingQueue()
{
    if (m_bInRoutingQueue) return;
    // A full queue refuses the person, but the flag is set all the same: it
    // is not offered again and plans once the queue has drained.
    s_RoutingQueue.Enqueue(this);
    m_bInRoutingQueue = true;
}

// Nothing is torn down here. GotoRoutingSlot notices the cleared flag on its next run, winds down
// a walk in progress and sets the flag again, so calling this in the middle of a tick does not
// disturb a handler's route.
void cXPerson::InvalidateRoutes()
{
    for (XRoute& route : fRouteStack) route.SetValid(false);
}

// ---------------------------------------------------------------------------
// The machine.

bool cXPerson::IsRouteInterrupted()
{
    return ShouldInterrupt() && (!fAnimator || fAnimator->IsInterruptable());
}

void cXPerson::ClearPortalWalkMode()
{
    if (fAnimator) fAnimator->m_PortalWalkMode = 0;
}

// A missing behavior, an unknown name (tree ID 0) and a failed push all answer false. The waiting
// states rely on that: without the animation tree they move on to the next step instead of
// waiting.
bool cXPerson::PushOwnTreeByName(const char* name)
{
    Behavior* const behavior = GetBehavior();
    const int16_t tree = behavior ? behavior->GetTreeIDByName(name) : int16_t(0);
    return tree != 0 && GosubObjectTree(this, nullptr, tree, false);
}

// Called once a tick with the state word of the calling frame. A fresh state pushes a route, then
// handlers run one after another until one sets done. An engaged result means call again with the
// same word, a loaded stack means a subtree runs first, and a completion means the route has been
// popped. Because routes nest when a subtree routes too, the handlers work on the last route of
// the stack.
TreeReturnCode cXPerson::GotoRoutingSlot(cXObject* dest, const RoutingSlot* slot, int32_t& state)
{
    if (state == RoutingState_None || state == RoutingState_ReRoute) {
        if (slot && slot->IsBrellRoutingSlot() && dest && dest->IsMultiTile()) {
            // The older slots name any part; the route goes to the part that
            // leads. A broken chain ends after as many parts as objects.
            const int32_t limit = fModule ? fModule->GetNumObjects() : 1;
            int32_t n = 0;
            for (cXMTObject* part = static_cast<cXMTObject*>(dest); part && n <= limit;
                 part = part->GetNextMultiTileObject(), ++n) {
                const ObjDefinition def = part->GetDef();
                if (def && def.Get<ObjDefinitionLayout::multiTileLeadObject>() > 0) {
                    dest = part;
                    break;
                }
            }
        }
        if (!dest || !dest->IsInWorld()) return kFalseComplete;

        RoutingSlot own = slot ? *slot : RoutingSlot();
        if (IsGhost()) own.SetIgnoreRooms(true);
        if (!fRouteStack.empty()) {
            // A route pushed by a tree that runs for an outer route inherits
            // its refusal of failure trees.
            if (!fRouteStack.front().GetRoutingSlot().GetAllowFailureTrees()) own.SetAllowFailureTrees(false);
        } else if (GetData(kOD_NoSelfShortcut) == 0 && dest == this && own.IsFacingTowardsObject()) {
            // With no outer route, a person told to go to itself and face itself is already there,
            // so no route is pushed and there is nothing to pop.
            return kTrueComplete;
        }
        if (fRouteStack.empty()) ClearPortalWalkMode();
        fRouteStack.push_back(XRoute(this, dest, &own));
        state = RoutingState_Initial;
    }

    XRoute* const route = GetCurrentRoute();
    if (!route) return kFalseComplete;
    // Without a destination there is nothing for the handlers to read, so the route is dropped
    // here. The state goes back to none, and the next call starts over with a new route.
    if (!route->GetDest()) {
        state = RoutingState_None;
        fRouteStack.pop_back();
        return kEngaged;
    }
    // Checked before any handler runs, since a destination can leave the world between two ticks.
    // The walking variant exists so that the animator gets to end its follow before the route
    // fails.
    if (!route->GetDest()->IsInWorld())
        state = state == RoutingState_Walking ? RoutingState_ObjectDeletedWhileWalking : RoutingState_ObjectDeleted;
    // An invalidated route is not a failed one. A walk goes through ending the follow and back to
    // the initial state, and a wait for a portal forgets its portal so that TryRoomRouting sets up
    // the room path anew. The flag is raised again at once, so one invalidation is handled once.
    if (!route->GetValid()) {
        if (state == RoutingState_WaitingForPortal) route->SetCurPortal(nullptr);
        if (state == RoutingState_Walking) state = RoutingState_RouteInvalidatedWhileWalking;
        route->SetValid(true);
    }

    TreeReturnCode result = kEngaged;
    bool done = false;
    while (!done) state = RunRoutingState(RoutingState(state), done, result);
    if (result != kEngaged) ClearIgnoringObject();
    return result;
}

cXPerson::RoutingState cXPerson::RunRoutingState(RoutingState state, bool& done, TreeReturnCode& result)
{
    switch (state) {
        case RoutingState_Initial:
            return Routing_Initial(done, result);
        case RoutingState_WaitingForPortal:
            return Routing_WaitingForPortal(done, result);
        case RoutingState_Walking:
            return Routing_Walking(done, result);
        case RoutingState_WaitingForSit:
            return Routing_WaitingForSit(done, result);
        case RoutingState_WaitingForStand:
            return Routing_WaitingForStand(done, result);
        case RoutingState_Trapped:
            return Routing_Trapped(done, result);
        case RoutingState_Failed:
            return Routing_Failed(done, result);
        case RoutingState_Succeeded:
            return Routing_Succeeded(done, result);
        case RoutingState_WalkingSucceeded:
            return Routing_WalkingSucceeded(done, result);
        case RoutingState_WalkingFailed:
            return Routing_WalkingFailed(done, result);
        case RoutingState_WalkTerminated:
            return Routing_WalkTerminated(done, result);
        case RoutingState_FoundPath:
            return Routing_FoundPath(done, result);
        case RoutingState_Waiting:
            return Routing_Waiting(done, result);
        case RoutingState_WaitingForPersonToMove:
            return Routing_WaitingForPersonToMove(done, result);
        case RoutingState_RouteInvalidatedWhileWalking:
            return Routing_RouteInvalidatedWhileWalking(done, result);
        case RoutingState_NeedFailureFeedback:
            return Routing_NeedFailureFeedback(done, result);
        case RoutingState_WaitingForFailureFeedback:
            return Routing_WaitingForFailureFeedback(done, result);
        case RoutingState_FoundGoals:
            return Routing_FoundGoals(done, result);
        case RoutingState_ObjectDeleted:
            return Routing_ObjectDeleted(done, result);
        case RoutingState_ObjectDeletedWhileWalking:
            return Routing_ObjectDeletedWhileWalking(done, result);
        // A state word no handler owns (a frame from elsewhere) ends the route.
        default:
            return RoutingState_Failed;
    }
}

cXPerson::RoutingState cXPerson::Routing_Initial(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route || (GetData(kOD_Flags) & kMayRouteFlag) == 0) return RoutingState_Failed;
    cXObject* const dest = route->GetDest();
    if (!IsGhost() && GetData(kOD_Room) != dest->GetData(kOD_Room)) {
        // Routing to a portal in another room may itself need a portal. If an outer route is
        // already crossing this very portal, another attempt would push the same portal tree again
        // without end, so the route fails instead.
        if (dest->GetType() == kPortalType)
            for (const XRoute& r : fRouteStack)
                if (r.GetCurPortal() == dest) return RoutingState_Failed;
        return RoutingState_WaitingForPortal;
    }
    if (IsRouteInterrupted()) {
        route->SetResult(kRouteInterrupted);
        return RoutingState_Failed;
    }
    route->BuildGoalList();

    // A seated person has to stand before it can walk, unless its chair is already one of the
    // goals. The chair's stand tree gets the exit direction both as its first argument and in
    // person data. The goal footprint is zeroed while that tree runs, and Routing_WaitingForStand
    // restores it.
    if (GetIdleState() == 1) {
        if (route->IsPersonSittingOnChairGoal(this)) return RoutingState_Succeeded;
        cXObject* const chair = GetContainer();
        if (!chair || !chair->IsChair()) {
            result = RaiseError(kErrSittingWithoutChair);
            done = true;
            return RoutingState_Failed;
        }
        const int16_t stand = chair->GetTreeID(kOEP_stand);
        if (stand == 0) return RoutingState_Failed;
        int16_t args[kNumTemps] = {int16_t(route->GetExitDirFlag())};
        if (!GosubObjectTree(chair, args, stand, false)) return RoutingState_Failed;
        SetPersonData(kPD_EntryDirFlag, int16_t(route->GetExitDirFlag()));
        SetPersonData(kPD_GoalFootprint, 0);
        result = kStackLoaded;
        done = true;
        return RoutingState_WaitingForStand;
    }
    // Goal finding and path planning are split over two ticks: the route stops here with its goals
    // built, and Routing_FoundGoals then competes for the tick's one plan.
    done = true;
    return RoutingState_FoundGoals;
}

cXPerson::RoutingState cXPerson::Routing_WaitingForPortal(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (IsRouteInterrupted()) {
        route->SetResult(kRouteInterrupted);
        return RoutingState_Failed;
    }
    if (GetData(kOD_Room) == route->GetDest()->GetData(kOD_Room)) {
        SetPersonData(kPD_GoalFootprint, route->GetFootprintMask());
        return RoutingState_Initial;
    }
    // A last result of 0 means the portal tree just run did not get the person through. The
    // failure is reported before TryRoomRouting picks a portal again, so that the choice can take
    // it into account. Being in the right room is tested earlier and wins over a failed tree.
    if (route->GetCurPortal() && GetLastResult() == 0) cXPortal::FailedPortalTree(fModule, this, route->GetCurPortal());
    if (TryRoomRouting(route)) {
        SetPersonData(kPD_GoalFootprint, 0);
        result = kStackLoaded;
        done = true;
        return RoutingState_WaitingForPortal;
    }
    route->SetResult(kRouteNoRoomPath);
    return RoutingState_NeedFailureFeedback;
}

// A step answer of 1 means arrived, 2 means still under way and ends the tick, and anything else
// means blocked and leads to the trap sequence. Interruption is tested before the step, so an
// interrupted person does not advance further.
cXPerson::RoutingState cXPerson::Routing_Walking(bool& done, TreeReturnCode&)
{
    if (IsRouteInterrupted()) {
        if (XRoute* const route = GetCurrentRoute()) route->SetResult(kRouteInterrupted);
        return RoutingState_WalkTerminated;
    }
    if (fRouteStack.empty() || fDestList.empty()) return RoutingState_WalkTerminated;
    // Without a drawable there is nobody to walk the path.
    const int32_t step = fAnimator ? fAnimator->FollowOneStep() : 0;
    if (step == 1) return RoutingState_WalkingSucceeded;
    if (step == 2) {
        done = true;
        return RoutingState_Walking;
    }
    return RoutingState_WalkingFailed;
}

// Runs after the chair's sit tree has returned. A reason that tree left in person data is
// preferred to the general could-not-sit result, so the feedback tree is told the more exact one.
cXPerson::RoutingState cXPerson::Routing_WaitingForSit(bool&, TreeReturnCode&)
{
    if (GetLastTransition()) return RoutingState_Succeeded;
    if (XRoute* const route = GetCurrentRoute()) {
        const int16_t told = GetPersonData(kPD_RouteResult);
        route->SetResult(told != 0 ? int32_t(told) : int32_t(kRouteCouldNotSit));
    }
    return RoutingState_NeedFailureFeedback;
}

cXPerson::RoutingState cXPerson::Routing_WaitingForStand(bool&, TreeReturnCode&)
{
    XRoute* const route = GetCurrentRoute();
    if (route) SetPersonData(kPD_GoalFootprint, route->GetFootprintMask());
    if (GetLastTransition() && IsIdling()) return RoutingState_Initial;
    if (route) route->SetResult(kRouteCouldNotStand);
    return RoutingState_NeedFailureFeedback;
}

// The trap count lives in the route and survives replanning. At 0 the person replans if it has
// moved, otherwise the count goes to 1; at 1 it asks a blocker to move; at 2 it gets one more
// plan; at 3 it gives up. A pass that does not leave this state waits for the next tick, because
// the pass itself has used up the tick's plan.
cXPerson::RoutingState cXPerson::Routing_Trapped(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (!CanAskOthersToMoveThisFrame()) {
        EnterRoutingQueue();
        result = kEngaged;
        done = true;
        return RoutingState_Trapped;
    }
    ++s_nNumRoutedThisFrame;
    PopFromRoutingQueue(this);
    // Routing_FoundGoals leaves the planner's code in result, and 0 there would be handed on as
    // the outcome of the whole route. Setting it to engaged here and in the early exit above keeps
    // the route alive while the trap sequence goes on.
    result = kEngaged;
    ClearPortalWalkMode();
    switch (route->GetTrapCount()) {
        case 0: {
            // The distance is squared, in sixteenths of a tile. Moving 8 sixteenths gives 64,
            // which is not enough; 9 gives 81 and earns a new plan.
            const int32_t moved = route->GetLastLocation().SquareDist(GetLocation());
            route->SetLastLocation(GetLocation());
            if (moved > kMovedEnoughToReplan) {
                route->SetTrapCount(0);
                return RoutingState_Initial;
            }
            route->SetTrapCount(1);
            return RoutingState_Trapped;
        }
        case 1:
            route->SetTrapCount(2);
            if (!route->GetMovingPerson() && AskOthersToMove(route)) return RoutingState_WaitingForPersonToMove;
            return RoutingState_NeedFailureFeedback;
        case 2:
            route->SetTrapCount(3);
            return RoutingState_Initial;
        case 3:
            return RoutingState_NeedFailureFeedback;
        default:
            return RoutingState_Failed;
    }
}

cXPerson::RoutingState cXPerson::Routing_Failed(bool& done, TreeReturnCode& result)
{
    // A route can reach this state without a handler having set a reason. A leftover success value
    // would then be published as the outcome of a failed route, so it is replaced first.
    if (XRoute* const route = GetCurrentRoute())
        if (route->GetResult() == kRouteSucceeded) route->SetResult(kRouteFailed);
    CleanUpAfterFinishingRoute(RoutingState_Failed);
    result = kFalseComplete;
    done = true;
    return RoutingState_Failed;
}

// The goal footprint is put in place before CanPlace, so the test sees the person as it will
// stand, and is taken back when the test fails. The branch that hands over to the failed state
// leaves the clean-up to Routing_Failed; doing it here too would pop a second route.
cXPerson::RoutingState cXPerson::Routing_Succeeded(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    const int16_t footprint = GetPersonData(kPD_GoalFootprint);
    if (footprint != 0) SetPersonData(kPD_PlacedFootprint, footprint);
    const FTilePt here = GetLocation();
    const int32_t level = GetLevel();
    const bool ok = CanPlace(here, level, nullptr, 0);
    if (!ok && footprint != 0) SetPersonData(kPD_PlacedFootprint, 0);

    if (ok) {
        Place(here, level, nullptr, 0);
        const size_t n = fDestList.size();
        // InitRoute ends the list with a point that is faced but not stood on, so the last two
        // points give the final facing.
        if (n >= 2 && GetData(kOD_KeepFacing) == 0) {
            SetData(kOD_Facing, int16_t(fDestList[n - 2].GetApproximateDirection(fDestList[n - 1])));
            ForceLocation();
        }
        if (route) route->SetResult(kRouteSucceeded);
        result = kTrueComplete;
        done = true;
    } else if (GetIdleState() == 0) {
        if (route) route->SetResult(kRouteFailed);
        done = false;
        return RoutingState_Failed;
    } else {
        // Sitting, lying or the like: where it is counts as there.
        if (route) route->SetResult(kRouteSucceeded);
        result = kTrueComplete;
        done = true;
    }
    CleanUpAfterFinishingRoute(RoutingState_Succeeded);
    return RoutingState_Succeeded;
}

// Shared by the five states that wind down a walk. While EndFollow answers false the route stays
// in its own state and tries again next tick, so the next handler does not start with a step half
// finished. Without an animator there is nothing to wait for.
cXPerson::RoutingState cXPerson::EndFollowThen(RoutingState next, RoutingState here, bool& done)
{
    if (!fAnimator || fAnimator->EndFollow()) return next;
    done = true;
    return here;
}

cXPerson::RoutingState cXPerson::Routing_WalkingSucceeded(bool& done, TreeReturnCode&)
{
    return EndFollowThen(RoutingState_Succeeded, RoutingState_WalkingSucceeded, done);
}

cXPerson::RoutingState cXPerson::Routing_WalkingFailed(bool& done, TreeReturnCode&)
{
    return EndFollowThen(RoutingState_Trapped, RoutingState_WalkingFailed, done);
}

cXPerson::RoutingState cXPerson::Routing_WalkTerminated(bool& done, TreeReturnCode&)
{
    return EndFollowThen(RoutingState_Failed, RoutingState_WalkTerminated, done);
}

cXPerson::RoutingState cXPerson::Routing_RouteInvalidatedWhileWalking(bool& done, TreeReturnCode&)
{
    return EndFollowThen(RoutingState_Initial, RoutingState_RouteInvalidatedWhileWalking, done);
}

cXPerson::RoutingState cXPerson::Routing_ObjectDeletedWhileWalking(bool& done, TreeReturnCode&)
{
    return EndFollowThen(RoutingState_ObjectDeleted, RoutingState_ObjectDeletedWhileWalking, done);
}

cXPerson::RoutingState cXPerson::Routing_FoundPath(bool& done, TreeReturnCode&)
{
    XRoute* const route = GetCurrentRoute();
    if (fAnimator && route) fAnimator->BeginFollow(CalcShortDistance(route->GetDest()));
    done = true;
    return RoutingState_Walking;
}

// Pushes the waiting animation again and again until 30 ticks have passed since the first. Started
// at tick 1000, it is still pushed at 1029; at 1030 the start is cleared and the route begins
// again from its goals.
cXPerson::RoutingState cXPerson::Routing_Waiting(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (IsRouteInterrupted()) {
        route->SetResult(kRouteInterrupted);
        return RoutingState_Failed;
    }
    const int32_t now = NowTicks();
    const int32_t start = route->GetWaitStartTicks() != 0 ? route->GetWaitStartTicks() : now;
    // The wait is timed from its first tick, or it would never run out.
    route->SetWaitStartTicks(start);
    if (now - start < kWaitAnimationTicks && PushOwnTreeByName(kWaitingTree)) {
        result = kStackLoaded;
        done = true;
        return RoutingState_Waiting;
    }
    route->SetWaitStartTicks(0);
    ClearPortalWalkMode();
    return RoutingState_Initial;
}

// Reached first with no start time, it pushes the asking tree and starts the clock, then repeats
// the waiting animation for up to 300 ticks. The mover is cleared from outside, by
// CleanUpAfterFinishingRoute or Cleanup of the mover, and that ends the wait early. Success resets
// the trap count, giving the new plan the full sequence again; a timeout goes back to the trap
// sequence with the count at 2.
cXPerson::RoutingState cXPerson::Routing_WaitingForPersonToMove(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (IsRouteInterrupted()) {
        route->SetResult(kRouteInterrupted);
        return RoutingState_Failed;
    }
    ClearPortalWalkMode();
    cXPerson* const mover = route->GetMovingPerson();
    if (!mover) {
        route->SetWaitStartTicks(0);
        if (route->GetMoveSuccess()) route->SetTrapCount(0);
        return RoutingState_Initial;
    }
    const int32_t now = NowTicks();
    if (route->GetWaitStartTicks() != 0) {
        if (now - route->GetWaitStartTicks() < kWaitForMoverTicks && PushOwnTreeByName(kWaitingTree)) {
            result = kStackLoaded;
            done = true;
            return RoutingState_WaitingForPersonToMove;
        }
        route->SetWaitStartTicks(0);
        return RoutingState_Trapped;
    }
    if (PushOwnTreeByName(kAskToMoveTree)) {
        // The push has just made the asking tree's frame the current element, so this gives that
        // tree the mover as its stack object. It must come after the push.
        GetCurElem()->fObjectID = int16_t(mover->GetID());
        result = kStackLoaded;
        done = true;
        route->SetWaitStartTicks(now);
        return RoutingState_WaitingForPersonToMove;
    }
    return RoutingState_Trapped;
}

// The reason is published in person data and passed as the first argument of the destination's
// feedback tree, with the blocking object second. An outer route that forbids failure trees has
// passed that on to this one, so a nested failure stays silent. Every way out of here ends in the
// failed state, with or without the tree.
cXPerson::RoutingState cXPerson::Routing_NeedFailureFeedback(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (route->GetResult() == kRouteSucceeded) route->SetResult(kRouteFailed);
    SetPersonData(kPD_RouteResult, int16_t(route->GetResult()));
    if (route->GetRoutingSlot().GetAllowFailureTrees()) {
        cXObject* const dest = route->GetDest();
        Behavior* const behavior = dest->GetBehavior();
        const int16_t tree = behavior ? behavior->GetTreeIDByName(kFailureFeedbackTree) : int16_t(0);
        int16_t args[kNumTemps] = {int16_t(route->GetResult()), route->GetBlockingObjectID()};
        if (tree != 0 && GosubObjectTree(dest, args, tree, false)) {
            SetPersonData(kPD_GoalFootprint, 0);
            result = kStackLoaded;
            done = true;
            return RoutingState_WaitingForFailureFeedback;
        }
    } else if (fAnimator && !fAnimator->EndFollow()) {
        done = true;
    }
    ClearPortalWalkMode();
    return RoutingState_Failed;
}

cXPerson::RoutingState cXPerson::Routing_WaitingForFailureFeedback(bool&, TreeReturnCode&)
{
    if (XRoute* const route = GetCurrentRoute()) SetPersonData(kPD_RouteResult, int16_t(route->GetResult()));
    ClearPortalWalkMode();
    return RoutingState_Failed;
}

cXPerson::RoutingState cXPerson::Routing_FoundGoals(bool& done, TreeReturnCode& result)
{
    XRoute* const route = GetCurrentRoute();
    if (!route) return RoutingState_Failed;
    if (!CanRouteThisFrame()) {
        EnterRoutingQueue();
        result = kEngaged;
        done = true;
        return RoutingState_FoundGoals;
    }
    ++s_nNumRoutedThisFrame;
    // The planner's code doubles as the tree's return code. For 2 and 3 it goes out unchanged as
    // this tick's answer, since neither path sets another; 0, 1 and the default lead to handlers
    // that overwrite it. Leaving the queue comes after planning, and lets the next person become
    // its head.
    const TreeReturnCode planned = InitRoute(route);
    result = planned;
    PopFromRoutingQueue(this);
    switch (planned) {
        case 2:
            return RoutingState_FoundPath;
        case 3:
            SetPersonData(kPD_GoalFootprint, 0);
            done = true;
            return RoutingState_WaitingForSit;
        case 0:
            return RoutingState_Trapped;
        case 1:
            return RoutingState_Succeeded;
        default:
            return RoutingState_Failed;
    }
}

cXPerson::RoutingState cXPerson::Routing_ObjectDeleted(bool&, TreeReturnCode&)
{
    ClearPortalWalkMode();
    return RoutingState_Failed;
}

// ---------------------------------------------------------------------------
// Planning, rooms and the end of a route.

TreeReturnCode cXPerson::InitRoute(XRoute* route)
{
    if (!route) return TreeReturnCode(0);
    bool found = false;
    const RoomManager* const rooms = GetRoomManager();
    if (rooms && rooms->GetRoom(GetRoom())) {
        fDestList.clear();
        found = route->FindPath(fDestList, kRoutePathLimit);
    }

    // The codes are 0 for no way, 1 for already in the goal chair, 2 for a path to walk and 3 for
    // a chair whose sit tree was just pushed. A goal without a chair stays at 2. A goal chair that
    // is gone, is no chair or has no sit tree falls back to 0 with the could-not-sit result.
    int32_t r = 0;
    RouteGoal* const goal = found ? route->GetCurrentGoal() : nullptr;
    if (goal) {
        SetPersonData(kPD_EntryDirFlag, goal->entryDirFlag);
        r = 2;
        if (goal->chairID != 0) {
            cXObject* const chair = GetObjectFromID(goal->chairID);
            if (!chair || !chair->IsChair()) {
                r = 0;
            } else if (chair == GetContainer()) {
                r = 1;
            } else {
                const int16_t sit = chair->GetTreeID(kOEP_sit);
                r = sit != 0 && GosubObjectTree(chair, nullptr, sit, false) ? 3 : 0;
            }
            if (r == 0) route->SetResult(kRouteCouldNotSit);
        }
    }
    // A walk needs a start and an end, and the facing code below reads the last two points, so a
    // shorter list counts as no way.
    if (r == 2 && fDestList.size() < 2) r = 0;
    if (r != 2) {
        route->ResetGoals();
        return TreeReturnCode(r);
    }

    // The facing point: walked towards at the end, never stood on.
    const FTilePt last = fDestList.back();
    // This refers to an element inside fDestList, so it must not be used after the push_back at
    // the end, which may move the elements. The last point is copied for the same reason.
    const FTilePt& beforeLast = fDestList[fDestList.size() - 2];
    cXObject* const dest = route->GetDest();
    const RoutingSlot& slot = route->GetRoutingSlot();
    const FTilePt objLoc =
        slot.GetUseAverageObjectLocation() && dest->IsMultiTile() ? dest->GetAverageLocation() : dest->GetLocation();
    const int32_t away = slot.IsFacingAwayFromObject() ? 4 : 0;
    FTilePt facing = last;
    if (slot.IsAnyFacingAllowed()) {
        FTilePt d = last;
        d -= beforeLast;
        // Any facing means carrying on in the direction of the last segment. When its two points
        // coincide there is no such direction, and the present facing is used, wrapped to 0 to 7.
        facing += d == FTilePt() ? FTilePt(Dir8(GetData(kOD_Facing))) : d;
    } else if (!slot.IsFacingAwayFromObject() && !slot.IsFacingTowardsObject()) {
        // The slot's direction is relative to the object, so the object's own facing is added.
        // Slot direction 6 on an object facing 4 gives 10, which Dir8 wraps to 2.
        facing += FTilePt(Dir8(slot.GetFacingDirection() + dest->GetData(kOD_Facing)));
    } else if (slot.IsOnTopOfObject()) {
        // Two equal points give no direction, so a person exactly on the object's location takes
        // over the object's facing. Facing away adds half a turn: direction 6 becomes 10 and wraps
        // to 2.
        const int32_t dir = objLoc == last ? dest->GetData(kOD_Facing) : last.GetApproximateDirection(objLoc);
        facing += FTilePt(Dir8(dir + away));
    } else if (slot.IsAnyRotationAllowed()) {
        facing = objLoc;
    } else {
        facing += FTilePt(Dir8(last.GetApproximateDirection(objLoc) + away));
    }
    // Routing_Succeeded derives the final facing from the last two points, which must therefore
    // differ. Equal ones are reported as no way.
    if (facing == last) return TreeReturnCode(0);
    fDestList.push_back(facing);
    return TreeReturnCode(2);
}

// The room path is set up when the route has no portal yet; later calls for the same route just
// pick the next portal. The route's portal is recorded after its tree was pushed, so a failed push
// leaves the earlier value standing. True means a tree is on the stack and the caller has to let
// it run.
bool cXPerson::TryRoomRouting(XRoute* route)
{
    if (!route) return false;
    cXObject* const dest = route->GetDest();
    if (!route->GetCurPortal() && !cXPortal::InitPortalRoute(fModule, this, dest)) return false;
    cXPortal* const portal = cXPortal::FindBestPortal(fModule, this, dest);
    if (!portal) return false;
    const int16_t tree = portal->GetTreeID(kOEP_portal);
    if (tree == 0 || !GosubObjectTree(portal, nullptr, tree, false)) return false;
    cXPortal::BeginningPortalTree(fModule, this, portal);
    route->SetCurPortal(portal);
    return true;
}

// Called once per finished route, while it is still on the stack, because the result, the waiting
// askers and the person it asked are all read from it. The route is popped last, and the pointer
// taken above is dead from then on. The finished mark is set for the outermost route alone, and
// only with no further routes pending.
void cXPerson::CleanUpAfterFinishingRoute(RoutingState state)
{
    if (fAnimator && fAnimator->IsFollowing()) fAnimator->EndFollow();
    XRoute* const route = GetCurrentRoute();
    SetPersonData(kPD_RouteResult, int16_t(route ? route->GetResult() : 0));
    if (fRouteStack.size() == 1 && GetPersonData(kPD_RoutesPending) == 0) SetPersonData(kPD_RouteFinished, 1);
    SetData(kOD_KeepFacing, 0);

    // Whoever waits for this person to step aside hears how it went.
    const Interaction* const current = GetCurrentAction();
    const int32_t id = current ? current->GetID() : 0;
    if (id != 0 && fModule) {
        for (int32_t i = 0; i < fModule->GetNumPeople(); ++i) {
            cXPerson* const other = fModule->GetPeople(i);
            XRoute* const waiting = other && other != this ? other->GetCurrentRoute() : nullptr;
            // Both the person and the interaction ID must match. A person that finishes some other
            // action's route while the request still waits in its queue must not be reported as
            // having stepped aside.
            if (!waiting || waiting->GetMovingPerson() != this || waiting->GetMovingInteractionID() != id) continue;
            waiting->SetMoveSuccess(state == RoutingState_Succeeded);
            waiting->SetMovingPerson(nullptr, 0);
        }
    }
    // The route is over, so a person it asked need not move any more. The ID makes sure that just
    // the request is withdrawn and not whatever that person is doing now.
    if (route && route->GetMovingPerson()) route->GetMovingPerson()->RemoveAction(route->GetMovingInteractionID());
    if (!fRouteStack.empty()) fRouteStack.pop_back();
}

// ---------------------------------------------------------------------------
// Asking a blocker to step aside.

bool cXPerson::IsMoveOutOfWay(const Interaction* interaction)
{
    const cXObject* const helper = interaction ? interaction->GetStackObject() : nullptr;
    return helper && helper->GetGUID() == kMoveOutOfWayGUID &&
           interaction->GetTreeTabEntryIndex() == kMoveOutOfWayEntry;
}

// Looks at the whole queue, running action included, so a person already stepping aside cannot be
// asked a second time.
bool cXPerson::IsAskedToMove(cXPerson* person)
{
    if (!person) return false;
    const ActionQueue& queue = person->fTreeQueue;
    for (int32_t i = 0; i < queue.Count(); ++i)
        if (IsMoveOutOfWay(&queue.Peek(i))) return true;
    return false;
}

// Finds out who is in the way by planning as if nobody were there: the first person met along that
// path is the blocker. Persons another route is already waiting for are left out, so one person
// does not serve two askers. False means nobody could be asked, and the trap sequence then goes on
// to failure feedback.
bool cXPerson::AskOthersToMove(XRoute* route)
{
    if (!route || !fModule) return false;
    s_AskCandidates.clear();
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    const bool playerDrives = InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, 0) != nullptr;
    for (int32_t i = 0; i < fModule->GetNumPeople(); ++i) {
        cXPerson* const candidate = fModule->GetPeople(i);
        if (!candidate) continue;
        // The person the player walks directly is never asked, and nobody
        // after it in the module's order either.
        if (candidate == selected && playerDrives && candidate->fAnimator &&
            !candidate->fAnimator->IsSimulatorControlled())
            break;
        if (candidate == this || GetIdleState() != 0) continue;
        bool alreadyMoving = false;
        for (int32_t k = 0; k < fModule->GetNumPeople() && !alreadyMoving; ++k) {
            const cXPerson* const p = fModule->GetPeople(k);
            if (!p) continue;
            for (const XRoute& r : p->fRouteStack) alreadyMoving = alreadyMoving || r.GetMovingPerson() == candidate;
        }
        if (!alreadyMoving) s_AskCandidates.push_back(candidate);
    }
    if (s_AskCandidates.empty()) return false;

    XRoute probe(this, route->GetDest(), &route->GetRoutingSlot());
    probe.SetPersonToIgnore(nullptr);
    probe.SetIgnoreAllPeople(true);
    probe.BuildGoalList();
    TileList path;
    if (!probe.FindPath(path, kProbePathLimit) || path.size() < 2) return false;

    cXPerson* blocker = nullptr;
    // Samples run from the asker's end of the path, so the nearest blocker along the way is found,
    // not the nearest in a straight line. If two rectangles cover the same sample, the order of
    // the module's people decides.
    WalkPath(path, [&](const FTilePt& p) {
        for (cXPerson* const candidate : s_AskCandidates) {
            if (!candidate->GetRect().ContainsPt(p)) continue;
            blocker = candidate;
            return true;
        }
        return false;
    });
    return blocker && blocker->MoveOutOfWay(route, path);
}

// The helper is an object that the request to step aside is aimed at. It is placed where the
// person stands now, so distances in its slot are measured from there. The caller owns a returned
// helper and has to kill it if it is not used; one that cannot be placed is killed here.
cXObject* cXPerson::MakeMoveOutOfWayHelper()
{
    ObjectFolder* const folder = GetFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(kMoveOutOfWayGUID) : nullptr;
    if (!type || !fModule) return nullptr;
    const int16_t id = fModule->MakeNewOutOfWorldObject(type);
    cXObject* const helper = id != 0 ? fModule->GetObjectFromID(id) : nullptr;
    if (!helper) return nullptr;
    if (!helper->CanPlace(GetLocation(), GetLevel(), nullptr, 0)) {
        fModule->KillObject(id);
        return nullptr;
    }
    helper->Place(GetLocation(), GetLevel(), nullptr, 0);
    return helper;
}

// Takes charge of the helper: once the action is queued it stays alive as the action's object,
// otherwise it is killed here, so callers must not touch it after a false. AddAction writes the
// new ID into the local record, and the asker's route stores it to recognise the outcome later.
bool cXPerson::QueueMoveOutOfWay(cXObject* helper, const RoutingSlot& slot, int32_t priority, XRoute* route)
{
    // A helper type without a routing slot gives nowhere to go.
    if (helper->GetNumRoutingSlots() > 0) {
        helper->SetRoutingSlot(0, slot);
        Interaction step(this, helper, kMoveOutOfWayEntry, priority);
        if (AddAction(&step)) {
            SetPersonData(kPD_AskedToMove, int16_t(GetPersonData(kPD_AskedToMove) | 1));
            if (route) {
                route->SetMovingPerson(this, step.GetID());
                route->SetMoveSuccess(false);
            }
            return true;
        }
    }
    if (fModule) fModule->KillObject(int16_t(helper->GetID()));
    return false;
}

// The version without an asker: any of the four even directions will do, at 16 to 80 sixteenths,
// that is one to five tiles. With no route to inform, nobody waits for the result.
bool cXPerson::MoveOutOfWay(int32_t priority)
{
    if (IsAskedToMove(this)) return false;
    cXObject* const helper = MakeMoveOutOfWayHelper();
    if (!helper) return false;
    RoutingSlot slot;
    for (int32_t d = 0; d < 8; d += 2) slot.AllowDirection(d);
    slot.AllowAnyRotation();
    slot.SetDistances(16, 80, 16);
    slot.AllowAnyFacing();
    slot.SetMultiplier(0, 1);
    slot.SetHasRandomScoring(true);
    return QueueMoveOutOfWay(helper, slot, priority, nullptr);
}

bool cXPerson::MoveOutOfWay(XRoute* route, TileList& path)
{
    if (!route || IsAskedToMove(this) || path.size() < 2) return false;
    // A person that is itself waiting for someone to move refuses, so requests do not form a chain
    // or a circle of persons waiting for one another.
    if (const XRoute* const own = GetCurrentRoute(); own && own->GetMovingPerson()) return false;

    // Where the asker's way enters and leaves this person's rectangle.
    const FTileRect& rect = GetRect();
    // Two flags are needed because the path may start, end or miss the rectangle. The first sample
    // inside becomes the entry and the first one outside after it the exit. A path that ends
    // inside uses its last point as the exit, and one that misses uses its own start and this
    // person's location.
    bool inside = false;
    bool left = false;
    FTilePt enter;
    FTilePt exit;
    WalkPath(path, [&](const FTilePt& p) {
        if (!inside) {
            if (!rect.ContainsPt(p)) return false;
            inside = true;
            enter = p;
            return false;
        }
        if (rect.ContainsPt(p)) return false;
        exit = p;
        left = true;
        return true;
    });
    if (!inside) {
        enter = path.front();
        exit = GetLocation();
    } else if (!left) {
        exit = path.back();
    }

    cXObject* const helper = MakeMoveOutOfWayHelper();
    if (!helper) return false;
    FTilePt d = exit;
    d -= enter;
    // With entry and exit equal there is no direction to step aside from. The helper exists
    // already and is not yet handed to QueueMoveOutOfWay, so it has to be killed here.
    if (d == FTilePt()) {
        fModule->KillObject(int16_t(helper->GetID()));
        return false;
    }
    // Sideways to the asker's way, one to five tiles off.
    const int32_t dir = d.GetApproximateDirection();
    RoutingSlot slot;
    // Two eighths either way is a right angle. For an asker heading in direction 6, 8 wraps to 0
    // and 12 wraps to 4.
    slot.AllowDirection(Dir8(dir + 2));
    slot.AllowDirection(Dir8(dir + 6));
    slot.AllowAnyRotation();
    slot.SetDistances(16, 80, 16);
    slot.SetResolution(8);
    slot.AllowAnyFacing();
    slot.SetMultiplier(0, 1);
    slot.SetHasRandomScoring(true);
    XRoute probe(this, helper, &slot);
    probe.BuildGoalList();
    TileList sideways;
    // The trial route tells whether either side is reachable. If not, the asker's own direction is
    // allowed as well, so the person may walk on ahead of it instead of refusing.
    if (!probe.FindPath(sideways, kProbePathLimit)) {
        slot.AllowDirection(dir);
        slot.SetDistances(16, 80, 80);
    }

    // The request runs at the priority of the asker's current action, so it pushes out what that
    // action would outrank and waits behind the rest. An asker that is no person gives 0.
    cXObject* const asker = route->GetStart();
    const cXPerson* const askingPerson = asker ? asker->GetPerson() : nullptr;
    const int32_t priority = askingPerson ? askingPerson->GetPersonData(kCurrentActionPriorityField) : 0;
    return QueueMoveOutOfWay(helper, slot, priority, route);
}
