// The person's routing primitives: go to a routing slot of an object (45),
// go to a tile beside an object (27), follow another person until a callback
// tree says stop (71), and turn to look at the camera or at an object or away
// from it (22). The first three pick a slot and drive the routing machine
// with their frame's state word, once a tick; following also keeps the
// walked path up to date while the target moves. Looking is a walk in place
// along three points, the last being the point to face.
#include "target/game/simulator/object/cXPerson.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cFixedWorld.h"

namespace {

constexpr int16_t kErrRouteBadParamIndex = 8;
constexpr int16_t kErrNoLookObject = 21;
constexpr int16_t kErrBadRoutingSlot = 37;
constexpr int16_t kErrBadLookType = 39;
constexpr int16_t kErrNoRouteObject = 53;

// How a slot operand names its slot.
enum SlotParamType : int16_t {
    kSlotIndexInParam = 0,
    kSlotIndexLiteral = 1,
    kGlobalSlotIndex = 2,
};

enum LookType : int16_t {
    kLookNone = 0,
    kLookAtCamera = 1,
    kLookAtObject = 2,
    kLookAwayFromObject = 3,
};

// Distances are squared sixteenths: 256 is one tile.
constexpr int32_t kOneTileSq = 256;
constexpr int32_t kTwoTilesSq = 1024;
// Closer than this the path is only bent to the target, not searched again.
constexpr int32_t kBendPathSq = 384;
// A follower close to its target waits this many calls before it routes.
constexpr int16_t kWaitNearCalls = 8;
constexpr int16_t kWaitCloseCalls = 16;
constexpr int32_t kFollowSearchSteps = 1000;
// The callback runs while the counter has this bit: 10 of every 25 ticks.
constexpr int16_t kCallbackBit = 0x8;
constexpr int16_t kLastTickOfUnit = 24;
constexpr int32_t kReRouteState = 21;
constexpr int32_t kLookingState = 1;
// The camera point lies this many tiles away: far enough that only its
// direction counts.
constexpr float kCameraPointTiles = 100.0f;

// Resolves a slot operand against obj: kEngaged with the slot, or kError
// after the raise that says why.
TreeReturnCode FindRoutingSlot(cXPerson& person, const StackElem& elem, int16_t value, int16_t type, cXObject& obj,
                               RoutingSlot** out)
{
    int32_t index = value;
    switch (type) {
        case kSlotIndexInParam:
            if (value < 0 || value >= elem.fNumParams) return person.RaiseError(kErrRouteBadParamIndex);
            index = elem.GetParams()[value];
            [[fallthrough]];
        case kSlotIndexLiteral:
            if (index < 0 || index >= obj.GetNumRoutingSlots()) return person.RaiseError(kErrBadRoutingSlot);
            *out = obj.GetRoutingSlot(index);
            return kEngaged;
        case kGlobalSlotIndex: {
            ObjectModule* const module = person.GetModule();
            RoutingSlot* const slot = module ? module->GetGlobalRoutingSlot(index) : nullptr;
            if (!slot) return person.RaiseError(kErrBadRoutingSlot);
            *out = slot;
            return kEngaged;
        }
        default: return person.RaiseError(kErrBadRoutingSlot);
    }
}

// A relative slot's directions by relLocation: a straight direction alone,
// an odd one as its two straight neighbours, -2 on top of the object, and
// anything else the four straight directions at one to two tiles.
void SetRelativeLocation(RoutingSlot& slot, int32_t relLocation)
{
    if (relLocation == -2) {
        slot.SetIsOnTopOfObject();
        return;
    }
    if (relLocation >= 0 && relLocation <= 7) {
        if (relLocation % 2 == 0) {
            slot.AllowDirection(relLocation);
        } else {
            slot.AllowDirection(relLocation - 1);
            slot.AllowDirection((relLocation + 1) % 8);
        }
        return;
    }
    for (int32_t d = 0; d < 8; d += 2) slot.AllowDirection(d);
    slot.SetTileDistances(1.0f, 2.0f, 1.0f);
}

// False for a facing no slot can have.
bool SetRelativeFacing(RoutingSlot& slot, int32_t relDirection)
{
    if (relDirection >= 0 && relDirection <= 7) slot.SetFacingDirection(relDirection);
    else if (relDirection == -2) slot.FaceTowardsObject();
    else if (relDirection == -1) slot.AllowAnyFacing();
    else return false;
    return true;
}

float TilesBetween(const FTilePt& a, const FTilePt& b) { return fastsqrtf(float(a.SquareDist(b))) / 16.0f; }

// The animator's node only counts while it names a point of the path: a
// stale node leaves the path as it is.
bool IsPathNode(const TileList& path, int32_t n) { return n >= 0 && n < int32_t(path.size()); }

}  // namespace

TreeReturnCode cXPerson::TryGotoRoutingSlot(StackElem* elem, XPrimParam param)
{
    if (!IsModelLoaded()) return kEngaged;
    cXObject* const obj = GetObjectFromID(elem->fObjectID);
    if (elem->fPrimState != 0) return GotoRoutingSlot(obj, nullptr, elem->fPrimState);
    if (fAnimator) fAnimator->EnableSmoothRoute();
    if (!obj) return RaiseError(kErrNoRouteObject);

    const GotoRoutingSlotParam operand = param.gotoRoutingSlot();
    RoutingSlot* slot = nullptr;
    const TreeReturnCode found = FindRoutingSlot(*this, *elem, operand.paramValue(), operand.paramType(), *obj, &slot);
    if (found != kEngaged) return found;
    // The object's own slot is changed: the route takes its copy from it.
    slot->SetAllowFailureTrees(operand.GetAllowFailureTrees());
    return GotoRoutingSlot(obj, slot, elem->fPrimState);
}

TreeReturnCode cXPerson::TryGotoRelative(StackElem* elem, XPrimParam param)
{
    if (!IsModelLoaded()) return kEngaged;
    // Without an object the machine answers false itself.
    cXObject* const obj = GetObjectFromID(elem->fObjectID);
    if (elem->fPrimState != 0) {
        if (fAnimator) fAnimator->EnableSmoothRoute();
        return GotoRoutingSlot(obj, nullptr, elem->fPrimState);
    }

    const GotoRelativeParam operand = param.gotoRelative();
    RoutingSlot slot;
    slot.SetMultiplier(0, 1);
    slot.SetTileDistances(1.0f, 1.0f, 1.0f);
    slot.SetAllowFailureTrees(operand.GetAllowFailureTrees());
    slot.SetAllowDifferentAlts(operand.GetAllowDifferentAlts());
    SetRelativeLocation(slot, operand.relLocation());
    if (!SetRelativeFacing(slot, operand.relDirection())) return kFalseComplete;
    return GotoRoutingSlot(obj, &slot, elem->fPrimState);
}

TreeReturnCode cXPerson::FollowGetRoutingSlot(StackElem* elem, XPrimParam param, cXObject* target, RoutingSlot** out)
{
    const FollowVoksParam operand = param.followVoks();
    const TreeReturnCode found = FindRoutingSlot(*this, *elem, operand.paramValue(), operand.paramType(), *target, out);
    if (found != kEngaged) return found;
    (*out)->SetAllowFailureTrees(operand.GetAllowFailureTrees());
    return kEngaged;
}

bool cXPerson::FollowIsPathUpdated(cXObject* target)
{
    const cFixedWorld* const world = GetFixedWorld();
    const uint16_t lastRoom = world ? world->ResolveRoomID(m_TargetLastLoc, 1) : kInvalidRoom;
    if (lastRoom != target->GetRoom()) return true;
    const FTilePt& there = target->GetLocation();
    return there.SquareDist(GetLocation()) > kOneTileSq && m_TargetLastLoc.SquareDist(there) > 0;
}

int16_t cXPerson::FollowRemainingTiles()
{
    if (!GetCurrentRoute()) return 0;
    // The last point is only faced, never walked to.
    const int32_t lastWalked = int32_t(fDestList.size()) - 2;
    const int32_t n = fAnimator ? fAnimator->GetCurDestNode() : 0;
    if (n < 0 || n > lastWalked) return 0;
    float tiles = TilesBetween(GetLocation(), fDestList[size_t(n)]);
    for (int32_t i = n; i < lastWalked; ++i) tiles += TilesBetween(fDestList[size_t(i)], fDestList[size_t(i + 1)]);
    return ConsoleFloatToS16(tiles);
}

void cXPerson::AskFollowCallback(StackElem*& elem, int16_t treeID)
{
    ++m_tick_counter;
    if ((m_tick_counter & kCallbackBit) != 0) {
        int16_t args[2] = {FollowRemainingTiles(), m_time};
        // The callback's frames may move the stack's buffer: find the
        // frame again by its depth afterwards.
        int32_t depth = -1;
        for (int32_t i = 0; i < GetStackSize(); ++i)
            if (GetNthElem(i) == elem) depth = i;
        const int16_t waited = fTemp[0];
        const bool goOn = RunCheckTree(elem->GetBehavior(), elem->fObjectID, treeID, TreeArgs{args, 2});
        fTemp[0] = waited;
        if (depth >= 0) elem = GetNthElem(depth);
        if (!goOn) m_time_to_end = 1;
    }
    if (m_tick_counter > kLastTickOfUnit) {
        m_tick_counter = 0;
        ++m_time;
    }
}

void cXPerson::UpdateFollowPath(cXObject* target)
{
    if (!FollowIsPathUpdated(target)) return;
    if (!fAnimator || fAnimator->GetFollowMode() != SAnimator2::kFollowMiddle) return;
    const int32_t n = fAnimator->GetCurDestNode();
    if (!IsPathNode(fDestList, n)) return;

    const FTilePt here = GetLocation();
    const FTilePt there = target->GetLocation();
    if (there.SquareDist(here) < kBendPathSq) {
        fDestList.resize(size_t(n));
        fDestList.push_back(here);
        fDestList.push_back(there);
        return;
    }

    XRoute* const route = GetCurrentRoute();
    route->BuildGoalList();
    const FTilePt& next = fDestList[size_t(n)];
    FTilePt start = next;
    if (next.SquareDist(here) >= kOneTileSq) {
        start = here;
        start += FTilePt(here.GetApproximateDirection(next));
    }
    route->SetStartPt(start);
    fTempList.clear();
    if (!route->FindPath(fTempList, kFollowSearchSteps)) return;
    fTempList.push_back(there);
    fDestList.resize(size_t(n));
    fDestList.insert(fDestList.end(), fTempList.begin(), fTempList.end());
    fTempList.clear();
    m_TargetLastLoc = there;
}

void cXPerson::StopFollowPathHere()
{
    const int32_t n = fAnimator->GetCurDestNode();
    if (!IsPathNode(fDestList, n)) return;
    const FTilePt facing = fDestList[size_t(n)];
    fDestList.resize(size_t(n));
    fDestList.push_back(GetLocation());
    fDestList.push_back(facing);
}

TreeReturnCode cXPerson::TryFollowVoks(StackElem* elem, XPrimParam param)
{
    if (fAnimator) fAnimator->SetWalkRunStyle(SAnimator2::kImmediateRunStyle);
    if (!IsModelLoaded()) return kEngaged;
    if (elem->fPrimState == 0) {
        m_tick_counter = 0;
        m_time = 0;
        m_time_to_end = 0;
        m_error_count = 0;
        fTemp[0] = 0;
    }
    AskFollowCallback(elem, param.followVoks().callbackValue());

    cXObject* const target = GetObjectFromID(elem->fObjectID);
    if (!target) return RaiseError(kErrNoRouteObject);
    int32_t& state = elem->fPrimState;

    if (state == 0 || state == kReRouteState) {
        if (m_time_to_end) return kTrueComplete;
        const int32_t d = target->GetLocation().SquareDist(GetLocation());
        ++fTemp[0];
        if ((d < kTwoTilesSq && fTemp[0] < kWaitNearCalls) || (d < kOneTileSq && fTemp[0] < kWaitCloseCalls)) {
            state = kReRouteState;
            return kEngaged;
        }
        fTemp[0] = 0;
        m_TargetLastLoc = target->GetLocation();
        RoutingSlot* slot = nullptr;
        // A slot that cannot be found ends the follow: routing on without
        // one would walk to no slot at all.
        if (FollowGetRoutingSlot(elem, param, target, &slot) != kEngaged) return kError;
        const TreeReturnCode r = GotoRoutingSlot(target, slot, state);
        return r == kTrueComplete ? kEngaged : r;
    }

    if (!m_time_to_end) {
        if (!GetCurrentRoute()) {
            m_TargetLastLoc = target->GetLocation();
            state = kReRouteState;
            return kEngaged;
        }
        UpdateFollowPath(target);
    } else if (fAnimator && fAnimator->GetFollowMode() == SAnimator2::kFollowMiddle) {
        StopFollowPathHere();
    } else if (!GetCurrentRoute()) {
        return kTrueComplete;
    }

    const TreeReturnCode r = GotoRoutingSlot(target, nullptr, state);
    if (m_time_to_end) return r;
    return r == kTrueComplete ? kEngaged : r;
}

TreeReturnCode cXPerson::TryLookTowards(StackElem* elem, XPrimParam param)
{
    if (!IsModelLoaded()) return kEngaged;
    const int16_t look = param.lookTowards().typeOfLook();
    if (look == kLookNone) return kTrueComplete;
    if (look != kLookAtCamera && look != kLookAtObject && look != kLookAwayFromObject)
        return RaiseError(kErrBadLookType);

    if (elem->fPrimState == 0) {
        if (!IsIdling()) return kFalseComplete;
        const FTilePt here = GetLocation();
        FTilePt facing = here;
        if (look == kLookAtCamera) {
            const float a = ANGLE_DTOR(45.0f + GetULMGlobals()->m_vCameraRotDegrees);
            facing += FTilePt(ConsoleFloatToS32(-kCameraPointTiles * MathCos(a)),
                              ConsoleFloatToS32(-kCameraPointTiles * MathSin(a)));
        } else {
            const cXObject* const obj = GetObjectFromID(elem->fObjectID);
            if (!obj) return RaiseError(kErrNoLookObject);
            facing = obj->GetLocation();
            if (look == kLookAwayFromObject) {
                FTilePt mirror = facing;
                mirror -= here;
                mirror *= 2;
                facing -= mirror;
            }
        }
        fDestList.assign({here, here, facing});
        SetData(9, 0);
        if (fAnimator) fAnimator->BeginFollow(0.0f);
        elem->fPrimState = kLookingState;
    }

    // Without an animator there is nothing to turn: the look is over.
    if (!fAnimator) return kTrueComplete;
    const int32_t r = fAnimator->FollowOneStep();
    if (r == kEngaged) return kEngaged;
    if (!fAnimator->EndFollow()) return kEngaged;
    // Any answer but arrival is a failed walk, never a code the machine
    // would act on (a pushed tree, a global wait).
    return r == kTrueComplete ? kTrueComplete : kFalseComplete;
}
