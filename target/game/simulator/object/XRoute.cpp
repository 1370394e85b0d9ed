// Routes: goals from a routing slot, the start point, the obstacles of the
// router's room and the search inside that room.
#include "target/game/simulator/object/XRoute.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Path.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/simulator/utility/WorldCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns a request to reach a routing slot into waypoints. BuildGoalList picks the start point
// first, because candidates are scored against it, and then fills the goal list; FindPath needs
// that list, so it comes second. FindPath turns the room's objects into penalty rectangles, hands
// them to Path with the goals, and leaves the goal reached in fCurGoal or a reason in fResult.
// This list is cleared and refilled by each search that gets as far as building obstacles, while
// the collision grid may still refer to its elements, so the grid has to be emptied before the
// list changes outside a search.
std::vector<PenaltyRect> XRoute::s_objPartition;

namespace {
using DL = ObjDefinitionLayout;

constexpr int32_t kRoutePersonKind = 2;
constexpr int32_t kRoutePortalKind = 8;
constexpr int32_t kStripPenalty = 10000;
constexpr int32_t kPersonInsidePenalty = 1000;
constexpr int32_t kPassablePenalty = 10;
constexpr int32_t kLargeRoomTiles = 250;
constexpr int32_t kQuickCheckTiles = 256;
constexpr int32_t kMaxSlotDistance = 512;
constexpr int32_t kPersonDataFootprint = 32;
constexpr int32_t kPersonDataSearchFootprint = 33;
constexpr float kIgnoreDistanceTiles = 3.0f;

// The remainder keeps the sign of v in C++, so 8 is added and taken off again: -1 gives -1, then
// 7.
int32_t Mod8(int32_t v) { return ((v % 8) + 8) % 8; }
int32_t Trunc(float v) { return ConsoleFloatToS32(v); }

IRect RectOf(const FTileRect& f)
{
    return PenaltyRect(f.left.whole, f.top.whole, f.right.whole, f.bottom.whole, 0).bounds;
}

bool Overlaps(const IRect& a, const IRect& b)
{
    IRect common;
    return common.Intersect(a, b);
}

// The router itself is passed over, so a chair it already sits in does not count as taken by
// somebody else.
cXObject* SitterOf(cXObject* chair, cXObject* router)
{
    for (int32_t i = 0; i < chair->CountObjectSlots(); ++i) {
        cXObject* const held = chair->GetContainedObject(i);
        if (held && held != router && held->IsPerson()) return held;
    }
    return nullptr;
}
}  // namespace

// ---- RouteBlockers

void RouteBlockers::ProcessTile(int32_t code)
{
    // Flags are only ever raised, so one blocked candidate is remembered even when later ones are
    // free. A free tile raises nothing.
    switch (code) {
    case XRoute::kTileRefused: fTileGoalOffWorld = true; break;
    case XRoute::kTileObject: fTileOccupied = true; break;
    case XRoute::kTileOtherRoom:
    case XRoute::kTileWall: fWallInTheWay = true; break;
    case XRoute::kTilePerson: fTileOccupiedByPerson = true; break;
    default: break;
    }
}

int32_t RouteBlockers::ComputeRouteResult() const
{
    // The order ranks the reasons: a wall on one side and a person on another answer
    // kTileOccupiedByPerson. fChairOnly is set from the start for slots without a standing bonus,
    // so testing it earlier would hide the more exact reasons.
    if (fChairOccupied) return XRoute::kChairOccupied;
    if (fTileOccupiedByPerson) return XRoute::kTileOccupiedByPerson;
    if (fTileOccupied) return XRoute::kTileOccupied;
    if (fWallInTheWay) return XRoute::kWallInTheWay;
    if (fChairOnly) return XRoute::kChairOnly;
    return 0;
}

// ---- Free functions

void SetDirectionForGoalSearch(cXObject* router, int16_t objRot, int16_t dir, const RoutingSlot* slot)
{
    if (!router || !slot) return;
    int32_t facing;
    // The first property that holds wins. When any facing is allowed the router's data 1 is left
    // alone; otherwise the sum is wrapped, so an object rotation of 6 on top of the object gives
    // 10 and then 2.
    if (slot->IsOnTopOfObject()) facing = objRot + 4;
    else if (slot->IsFacingAwayFromObject()) facing = dir;
    else if (slot->IsFacingTowardsObject()) facing = dir + 4;
    else if (slot->IsAnyFacingAllowed()) return;
    else facing = objRot + slot->GetFacingDirection();
    router->SetData(1, int16_t(Mod8(facing)));
}

void TransformToWorldCoords(const FTilePt& origin, float dx, float dy, int32_t rot, FTilePt* out)
{
    float tx;
    float ty;
    switch (rot) {
    case 0:
        tx = dx;
        ty = dy;
        break;
    // Forward is negative y before turning: an offset of (0, -16) becomes (16, 0) here, one tile
    // along positive x.
    case 2:
        tx = -dy;
        ty = float(Trunc(dx));
        break;
    case 4:
        tx = -dx;
        ty = -dy;
        break;
    case 6:
        tx = dy;
        ty = -float(Trunc(dx));
        break;
    default: {
        const FTilePt turned = WorldToIso(IsoFracsToWorld(dx, dy, 0.0f) * ObjectRotationTf(rot));
        tx = float(turned.x.whole);
        ty = float(turned.y.whole);
        break;
    }
    }
    // The sum is truncated rather than the offset, so fractions of the offset still count: 100
    // plus -0.5 gives 99. Only the whole members of out are written.
    out->x.whole = Trunc(float(origin.x.whole) + tx);
    out->y.whole = Trunc(float(origin.y.whole) + ty);
}

// ---- XRoute

XRoute::XRoute() { Construct(nullptr, nullptr, nullptr); }

XRoute::XRoute(cXObject* router, cXObject* dest, const RoutingSlot* slot) { Construct(router, dest, slot); }

// Resets the request for reuse. A null slot or router leaves the earlier fSlot or fLastLocation in
// place, and the goal list and start point are not touched here; BuildGoalList renews those.
void XRoute::Construct(cXObject* router, cXObject* dest, const RoutingSlot* slot)
{
    fStart = router;
    fDest = dest;
    fIgnore = nullptr;
    fMoving = nullptr;
    if (slot) fSlot = *slot;
    fCurGoal = -1;
    fMaxScore = -1;
    fTrapCount = 0;
    fWaitStartTicks = 0;
    if (router) fLastLocation = router->GetLocation();
    fCurPortal = nullptr;
    fValid = true;
    fMoveSuccess = false;
    fResult = 0;
    fBlockingObjectID = 0;
    fIgnoreAllPeople = false;
    fFootprintMask = 0;
    // The footprint mask is read once and kept, so that BuildGoalList can lend it to the person
    // for the length of the goal search.
    if (cXPerson* const person = router ? router->GetPerson() : nullptr) {
        fFootprintMask = person->GetPersonData(kPersonDataFootprint);
        person->SetIgnoringObject(nullptr);
    }
    fMaxGoalCount = kMaxGoals;
}

void XRoute::AddGoal(const RouteGoal& g)
{
    fGoals.push_back(g);
    fMaxScore = std::max(fMaxScore, g.score);
}

void XRoute::ResetGoals()
{
    fGoals.clear();
    fCurGoal = -1;
    fMaxScore = -1;
}

void XRoute::ClearCurrentGoal()
{
    if (!HasCurrentGoal()) return;
    // The goal is kept in the list with score 0 instead of being erased, so the indexes of the
    // other goals stay valid.
    if (RouteGoal* const g = GetNthGoal(fCurGoal)) g->score = 0;
    fCurGoal = -1;
    fMaxScore = -1;
}

bool XRoute::IsPersonSittingOnChairGoal(cXPerson* p)
{
    if (!p || !fStart) return false;
    for (const RouteGoal& g : fGoals) {
        if (g.chairID == 0) continue;
        cXObject* const chair = fStart->GetObjectFromID(g.chairID);
        if (chair && chair->IsChair() && p->GetContainer() == chair) return true;
    }
    return false;
}

bool XRoute::ShouldIgnore(cXObject* o)
{
    if (o->CanIntersectPeople() && o->GetData(10) == 0) return true;
    if (o->GetContainer()) return true;
    if (!o->IsPerson())
        return o->RunTree(kOEP_allowIntersection, fStart ? fStart->GetID() : 0, nullptr) == kTrueComplete;
    if (fIgnoreAllPeople) return true;
    cXPerson* const person = o->GetPerson();
    if (!person) return false;
    if (person == fIgnore) return true;
    return fStart && o->CalcShortDistance(fStart) > kIgnoreDistanceTiles;
}

int32_t XRoute::EvalTileForGoal(FTilePt& p, int32_t dir)
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world || !fStart) return kTileRefused;
    if (world->OutOfBounds(CTilePt(p.x.Integer(), p.y.Integer(), 0))) return kTileRefused;
    if (!fSlot.GetIgnoreRooms()) {
        const CTilePt t(p.x.Integer(), p.y.Integer(), fStart->GetLevel());
        if (world->GetRoom(t) != fStart->GetRoom()) return kTileOtherRoom;
        // A direction of -1 means the point is entered from no side, so the wall test is skipped.
        // Otherwise the flags are read turned to dir + 4, which makes bit 0 the side looking back
        // along dir.
        if (dir != -1) {
            const uint8_t flags = cXObject::GetWallBlockFlagsAtTile(t, Mod8(dir + 4));
            if ((flags & 0x01) != 0) return kTileWall;
            // A diagonal step also passes the two neighbouring sides, bits 1 and 7. For dir 1 the
            // flags are turned to 5, so these are directions 6 and 4.
            if ((dir & 1) != 0 && (flags & 0x82) != 0) return kTileWall;
        }
    }
    // Cleared first so that a conflict left by an earlier placement test cannot be taken for this
    // one's.
    gPlacementConflict = nullptr;
    if (fStart->CanPlace(p, fStart->GetLevel(), nullptr, 0)) return kTileFree;
    if (gPlacementError == 7) return kTileWall;
    // Error 11 is the one case where the conflicting object is looked at. No conflict, or one with
    // the person to ignore, leaves the tile free; any other becomes the blocking object, replacing
    // the one noted for an earlier candidate.
    if (gPlacementError != 11) return kTileRefused;
    cXObject* const conflict = gPlacementConflict;
    if (!conflict || conflict == static_cast<cXObject*>(fIgnore)) return kTileFree;
    fBlockingObjectID = conflict->GetID();
    return conflict->IsPerson() ? kTilePerson : kTileObject;
}

// A router outside a chair starts where it is, with exit flag 0. One in a chair starts beside it,
// at the usable entry side nearest the destination; if no side is usable, the point and flag stay
// as for a router outside a chair.
void XRoute::ChooseStartingPoint()
{
    if (!fStart) return;
    fStartPt = fStart->GetLocation();
    fExitDirFlag = 0;
    cXObject* const chair = fStart->GetContainer();
    if (!chair || !chair->IsChair()) return;
    const int16_t entries = chair->GetDef() ? chair->GetDef().Get<DL::chairEntryFlags>() : int16_t(0);
    bool found = false;
    int32_t bestD = 0;
    for (int32_t i = 0; i < 8; ++i) {
        if ((entries & (1 << i)) == 0) continue;
        // Entry bits count from the chair's own facing: bit 3 of a chair facing 6 is world
        // direction 9, wrapped to 1.
        const int32_t d = Mod8(chair->GetDirecion() + i);
        FTilePt candidate = fStart->GetLocation();
        candidate += FTilePt(d);
        const int32_t code = EvalTileForGoal(candidate, d);
        if (code != kTilePerson && code != kTileFree) continue;
        const int32_t dist = fDest ? candidate.SquareDist(fDest->GetLocation()) : 0;
        // On a tie the earlier side stays. Without a destination each distance is 0, so the first
        // usable side is taken.
        if (found && dist >= bestD) continue;
        found = true;
        bestD = dist;
        fStartPt = candidate;
        fExitDirFlag = 1 << i;
    }
}

void XRoute::BuildGoalList()
{
    ChooseStartingPoint();
    if (!fStart) return;
    cXPerson* const person = fStart->GetPerson();
    if (person) {
        const RoomManager* const rooms = GetRoomManager();
        const Room* const room = rooms ? rooms->GetRoom(person->GetCurrentRoom()) : nullptr;
        // Nothing here raises the cap again; it stays at 8 until Construct sets it back to 48.
        if (room && room->GetArea() > kLargeRoomTiles) fMaxGoalCount = kMaxGoalsLargeRoom;
    }
    // SetDirectionForGoalSearch overwrites data 1 while candidates are tested. It is saved and
    // restored here because ConstructGoals can return early at several points.
    const int16_t facing = fStart->GetData(1);
    if (person) person->SetPersonData(kPersonDataSearchFootprint, fFootprintMask);
    ConstructGoals();
    if (person) person->SetPersonData(kPersonDataSearchFootprint, 0);
    fStart->SetData(1, facing);
}

void XRoute::ConstructOnTopGoal(const FTilePt& loc, int32_t objRot, float xoff, float yoff)
{
    FTilePt point;
    TransformToWorldCoords(loc, xoff, yoff, objRot, &point);
    // A point on the object's own tile has no approach direction, so -1 is passed and
    // EvalTileForGoal leaves out its wall side test.
    const bool samePlace =
        point == loc || (point.x.Integer() == loc.x.Integer() && point.y.Integer() == loc.y.Integer());
    const int32_t direction = samePlace ? -1 : loc.GetApproximateDirection(point);
    SetDirectionForGoalSearch(fStart, int16_t(objRot), 0, &fSlot);
    RouteBlockers blockers(false);
    const int32_t code = EvalTileForGoal(point, direction);
    blockers.ProcessTile(code);
    // A goal stood on is entered from no particular side.
    if (code == kTileFree) AddGoal(RouteGoal{point, 100, 0, 0});
    else fResult = blockers.ComputeRouteResult();
}

void XRoute::ConstructGoals()
{
    ResetGoals();
    if (!fDest || !fStart) return;
    cXPerson* const person = fStart->GetPerson();
    const int32_t zadType = person ? person->GetVokType() : 0;
    const int32_t objRot = fSlot.Absolute() ? 0 : fDest->GetData(1);
    const FTilePt loc = fSlot.GetUseAverageObjectLocation() ? fDest->GetAverageLocation() : fDest->GetLocation();
    const float xoff = fSlot.GetXOffset(zadType);
    const float yoff = fSlot.GetYOffset(zadType);
    if (fSlot.IsOnTopOfObject()) {
        ConstructOnTopGoal(loc, objRot, xoff, yoff);
        return;
    }

    const int32_t minD = fSlot.GetMinDist();
    const int32_t maxD = fSlot.GetMaxDist();
    const int32_t optD = fSlot.GetOptimalDist();
    // A slot whose distances do not order as min, optimal, max, or that exceed 512, yields no
    // goals and leaves fResult unchanged.
    if (!(minD >= 0 && minD <= kMaxSlotDistance && maxD > 0 && maxD <= kMaxSlotDistance && minD <= maxD &&
          minD <= optD && optD <= maxD))
        return;
    // Multiplier 1 pays for sitting, the larger of 0 and 2 for standing. A seat value of 0 turns
    // the chair search off.
    const int32_t seat = 10 * fSlot.GetMultiplier(1);
    const int32_t stand = 10 * std::max(fSlot.GetMultiplier(0), fSlot.GetMultiplier(2));

    uint32_t wallBits = 0;
    uint32_t nearWall = 0;
    if (!fSlot.GetIgnoreRooms()) {
        wallBits = cXObject::GetWallBlockFlagsAtTile(fDest->GetCTilePt(), objRot);
        // Marks each walled direction and its two neighbours: a wall at 0 marks 7, 0 and 1.
        // Directions left unmarked earn 25 points further down.
        for (int32_t k = 0; k < 8; ++k)
            if ((wallBits & (1u << k)) != 0)
                nearWall |= (1u << Mod8(k - 1)) | (1u << k) | (1u << Mod8(k + 1));
    }
    // Chairs are searched for in steps of a whole tile, whatever the slot's resolution. The check
    // after it keeps the divisions by res from meeting zero.
    const int32_t res = seat != 0 ? 16 : fSlot.GetResolution();
    if (res <= 0) return;
    RouteBlockers blockers(seat > 0 && stand == 0);
    const bool random = fSlot.HasRandomScoring();
    const int32_t destLevel = fDest->GetLevel();
    const float gradient = fSlot.GetGradient();

    for (int32_t k = 0; k < 8; ++k) {
        if (!fSlot.IsDirectionAllowed(k)) continue;
        if ((wallBits & (1u << k)) != 0) {
            blockers.fWallInTheWay = true;
            continue;
        }
        // Rows count negative, away from the object. With distances 16 to 48 and res 16 they run
        // from -1 to -3; a chair search widens that to -4, because the distance is measured at the
        // chair while the router stands a tile beside it.
        int32_t far = -maxD / res;
        int32_t near = -minD / res;
        if (seat != 0) {
            --far;
            near = std::min(near + 1, -1);
        }
        const int32_t dir = Mod8(objRot + k);
        const int32_t opp = Mod8(dir + 4);
        SetDirectionForGoalSearch(fStart, int16_t(objRot), int16_t(dir), &fSlot);
        bool endDirection = false;
        for (int32_t i = near; i >= far && !endDirection; --i) {
            // Each row is wider than the one before, so the rows form a wedge: row -2 has columns
            // -2 to 2.
            for (int32_t j = i; j <= -i; ++j) {
                const float x = float(j * res) + xoff;
                const float y = float(i * res) + yoff;
                FTilePt standAt;
                TransformToWorldCoords(loc, x, y, dir, &standAt);
                int32_t bonus = 0;
                int16_t chairID = 0;
                int16_t entry = 0;
                // Options 0 to 7 look for a chair one tile off in that direction; -1 and 8 stand
                // on the tile itself. Standing is paid at -1 when it is worth at least as much as
                // sitting, else at 8, so the better bonus is tried first. The loop ends at the
                // first goal added, so a tile gives one goal at most.
                for (int32_t option = -1; option <= 8; ++option) {
                    if (option >= 0 && option <= 7 && seat == 0) continue;
                    int32_t ox = Trunc(x);
                    int32_t oy = Trunc(y);
                    if (option == -1) {
                        if (stand >= seat) bonus = stand;
                        entry = int16_t(1 << k);
                    } else if (option == 8) {
                        if (stand < seat) bonus = stand;
                        entry = int16_t(1 << k);
                    } else {
                        OffsetCoordsInDirection(option, ox, oy, 16);
                        const int32_t tx = ox >> 4;
                        const int32_t ty = oy >> 4;
                        // Chairs count in farther rows, in this row within its columns, and in
                        // nearer rows strictly inside them. For row -2 that is columns -2 to 2 in
                        // the row itself and -1 to 1 in nearer ones.
                        const bool look = ty < i || (ty == i && i <= tx && tx <= -i) || (ty > i && i < tx && tx < -i);
                        FTilePt chairAt;
                        TransformToWorldCoords(loc, float(ox), float(oy), dir, &chairAt);
                        cFixedWorld* const world = GetFixedWorld();
                        const CTilePt chairTile(chairAt.x.Integer(), chairAt.y.Integer(), 0);
                        if (look && world && !world->OutOfBounds(chairTile)) {
                            cXObject* const chair = fStart->GetObstacleAtLocation(chairAt, destLevel, false);
                            // The chair must face back towards the destination, and below its
                            // entry flags must allow this side. A chair somebody sits in only
                            // records the reason and the sitter's ID.
                            if (chair && chair->IsChair() && chair->GetDirecion() == opp) {
                                entry = int16_t(1 << option);
                                const int16_t flags = chair->GetDef() ? chair->GetDef().Get<DL::chairEntryFlags>() : 0;
                                if ((flags & (1 << option)) != 0) {
                                    if (cXObject* const sitter = SitterOf(chair, fStart)) {
                                        blockers.fChairOccupied = true;
                                        fBlockingObjectID = sitter->GetID();
                                    } else {
                                        bonus = seat;
                                        chairID = chair->GetID();
                                    }
                                }
                            }
                        }
                    }
                    if (bonus == 0) continue;
                    const int32_t d2 = ox * ox + oy * oy;
                    if (d2 > maxD * maxD || d2 < minD * minD) continue;
                    const int32_t dist = Trunc(std::sqrt(float(d2)));
                    // With an optimal distance of 32, a distance of 48, gradient 0.5 and bonus 10
                    // the score is 100 - 8 + 10 = 102, or 127 away from walls.
                    int32_t score = 100 - Trunc(float(std::abs(dist - optD)) * gradient) + bonus;
                    // The draw comes before the tile is tested, so refused candidates use one as
                    // well. Moving it would shift the random numbers later callers get.
                    if (random) score += int32_t(SRand(20)) - 10;
                    if ((nearWall & (1u << k)) == 0) score += 25;
                    FTilePt optionAt;
                    TransformToWorldCoords(loc, float(ox), float(oy), dir, &optionAt);
                    if (optionAt == fStartPt) score += 20;
                    const int32_t code = EvalTileForGoal(standAt, dir);
                    blockers.ProcessTile(code);
                    // A wall ends this direction only after the current row is finished, since the
                    // flag is tested by the row loop.
                    if (code == kTileWall) endDirection = true;
                    if (code == kTileRefused || code == kTileObject || code == kTileOtherRoom || code == kTilePerson ||
                        code == kTileWall)
                        continue;
                    if (random) {
                        cXObject* const door = fStart->GetObstacleAtLocation(optionAt, destLevel, true);
                        if (door && door->IsDoor()) continue;
                    }
                    AddGoal(RouteGoal{standAt, score, chairID, entry});
                    break;
                }
            }
        }
    }
    if (CountGoals() > fMaxGoalCount) ThinGoals();
    if (fGoals.empty()) fResult = blockers.ComputeRouteResult();
}

// Chair goals are kept even when they alone exceed the cap; the number of draws is then negative
// and the loop does not run. fMaxScore keeps its value from the full list.
void XRoute::ThinGoals()
{
    const std::vector<RouteGoal> made = fGoals;
    std::vector<bool> taken(made.size(), false);
    fGoals.clear();
    int32_t count = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i].chairID == 0) continue;
        taken[i] = true;
        fGoals.push_back(made[i]);
        ++count;
    }
    const int32_t draws = fMaxGoalCount - count;
    for (int32_t n = 0; n < draws; ++n) {
        // Scans forward from a random place to the first goal not yet taken and does not wrap
        // round. A draw landing behind the last free goal adds nothing, so the list can end up
        // below the cap.
        for (size_t r = SRand(uint32_t(made.size())); r < made.size(); ++r) {
            if (taken[r] || made[r].score == 0) continue;
            taken[r] = true;
            fGoals.push_back(made[r]);
            break;
        }
    }
}

void XRoute::BuildObjectPartition(const FTilePt& start, bool ghost)
{
    s_objPartition.clear();
    if (ghost) return;
    ObjectModule* const module = fStart->GetModule();
    if (!module) return;
    IPoint begin;
    start.GetWholePoint(&begin);
    const IRect footprint = RectOf(fStart->GetRect());
    // Obstacles grow by half a person's width so that the search can treat the walker as a point.
    const int32_t half = cXObject::GetPersonWidth() / 2;
    const uint16_t room = fStart->GetRoom();
    cXPerson* const router = fStart->GetPerson();
    // Bounds the walk by the object count, so a list whose links run in a circle still ends.
    int32_t guard = module->GetNumObjects() + 1;
    for (cXObject* o = module->GetFirst(); o && guard-- > 0; o = o->GetNext()) {
        if (o == fStart || o->GetRoom() != room || ShouldIgnore(o)) continue;
        const IRect own = RectOf(o->GetRect());
        PenaltyRect r(own, o->GetData(10) != 0 ? kPassablePenalty : PenaltyRect::kImpassable);
        if (o->GetType() == kRoutePortalKind) {
            const uint8_t block = o->GetWallBlockFlags();
            // Only the wall side of a door is closed to walkers; a later
            // side replaces an earlier one.
            const PenaltyRect strips[4] = {PenaltyRect(own.left, own.top, own.right, own.top + 1, kStripPenalty),
                                           PenaltyRect(own.right - 1, own.top, own.right, own.bottom, kStripPenalty),
                                           PenaltyRect(own.left, own.bottom - 1, own.right, own.bottom, kStripPenalty),
                                           PenaltyRect(own.left, own.top, own.left + 1, own.bottom, kStripPenalty)};
            // One bit for each straight side, in the order of the strips. With 0x04 a portal
            // spanning 32 to 48 keeps only the strip from 47 to 48, then grown by half a person's
            // width.
            const uint8_t bits[4] = {0x01, 0x04, 0x10, 0x40};
            for (int32_t s = 0; s < 4; ++s) {
                if ((block & bits[s]) == 0) continue;
                r = strips[s];
                r.bounds.Inflate(half, half);
            }
        }
        const bool person = o->GetType() == kRoutePersonKind;
        if (person || r.IsImpassable()) r.bounds.Inflate(half, half);
        // Below here the start lies inside the rectangle, which would shut the walker in. The
        // growth is undone, and where the real footprints overlap the penalty drops to a finite
        // one, so that a way out exists. A rectangle that is neither a person's nor impassable is
        // left out.
        if (!r.bounds.PointIn(begin)) {
            s_objPartition.push_back(r);
            continue;
        }
        if (person) {
            r.bounds.Inflate(-half, -half);
            if (Overlaps(r.bounds, footprint)) r.penalty = kPersonInsidePenalty;
            s_objPartition.push_back(r);
            if (router) router->SetIgnoringObject(o);
        } else if (r.IsImpassable()) {
            r.bounds.Inflate(-half, -half);
            if (Overlaps(r.bounds, footprint)) {
                r.penalty = kStripPenalty;
                if (router) router->SetIgnoringObject(o);
            }
            s_objPartition.push_back(r);
        }
    }
}

bool XRoute::FindPath(TileList& out, int32_t maxIterations)
{
    if (!fStart) return false;
    cXPerson* const person = fStart->GetPerson();
    const bool ghost = person && person->IsGhost();
    RoomManager* const rooms = GetRoomManager();
    const uint16_t roomID = fStart->GetRoom();
    Room* const room = rooms ? rooms->GetRoom(roomID) : nullptr;
    // Walking outside costs 3 by default in a room marked as outside, unless the router's data 17
    // is set.
    const int32_t defaultPenalty = fStart->GetData(17) == 0 && room && room->IsOutside() ? 3 : 0;

    if (fGoals.empty()) {
        if (fResult == 1) fResult = kNoGoalsAfterFailure;
        return false;
    }
    // A ghost may head for a destination in another room, but even it needs a room of its own to
    // search.
    if ((!ghost && (!fDest || fDest->GetRoom() != roomID)) || !room) {
        ClearCurrentGoal();
        return false;
    }

    BuildObjectPartition(fStartPt, ghost);
    // Merging rewrites the list, so it has to be done before the grid and the search are given its
    // rectangles.
    CollapsePenaltyRects(s_objPartition);

    const std::vector<PenaltyRect>* const roomPartition = ghost ? nullptr : &room->GetPartition();
    RoutingParams params;
    std::vector<PenaltyRect> goalRects;
    // Goals without a positive score are skipped, so the search's numbering differs from fGoals:
    // scores 120, 0 and 90 give rectangles 0 and 1, which map back to goals 0 and 2.
    std::vector<int32_t> goalIndex;
    for (int32_t i = 0; i < CountGoals(); ++i) {
        const RouteGoal& g = fGoals[size_t(i)];
        if (g.score <= 0) continue;
        // Lower scores become higher penalties: with fMaxScore 130 a goal of 120 costs 160 and one
        // of 130 costs nothing.
        goalRects.push_back(PenaltyRect(g.loc.x.whole, g.loc.y.whole, g.loc.x.whole + 1, g.loc.y.whole + 1,
                                        (fMaxScore - g.score) * 16));
        goalIndex.push_back(i);
    }
    // The parameters hold pointers to these lists, which must stay unchanged until the search is
    // done.
    params.goalList = &goalRects;
    params.partition1 = &s_objPartition;
    params.partition2 = roomPartition;
    fStartPt.GetWholePoint(&params.begin);
    params.routeNearDest = false;
    params.useRealDistance = true;
    params.limitFreeRectRatio = false;
    params.defaultPenalty = defaultPenalty;
    params.smooth = true;
    const int32_t area = room->GetArea();
    params.limitFreeRectSize = ghost || (room->GetObjectDensity() <= 0.2f && area >= 100);
    params.maxFreeRectSize = 128;

    int32_t cap = maxIterations;
    // A room of area 100 with two goals is allowed 100 * 2 + 50 = 250 iterations, if maxIterations
    // is not lower.
    const int32_t capForGoals = area * int32_t(goalRects.size()) + 50;
    if (capForGoals < cap) cap = capForGoals;

    CCollisionGrid& grid = *cXPerson::GetStaticCollisionGrid();
    m_CollisionGrid = &grid;
    grid.ClearAllBuckets();
    if (!ghost) {
        grid.AddRectsToBuckets(s_objPartition);
        grid.AddRectsToBuckets(*roomPartition);
    }
    params.m_CollisionGrid = &grid;

    Path path;
    if (area > kQuickCheckTiles && params.limitFreeRectSize) {
        // An unreachable goal set in a large room fails fast on a few large
        // rectangles before the finer search runs.
        params.limitFreeRectSize = false;
        path.InitPath(&params);
        while (!path.PathComplete() && path.GetIterations() <= cap) path.AdvancePath();
        // Read before ClearPath drops the trial's result. The size limit is then put back for the
        // finer search, which uses the same parameters.
        const bool none = path.GetFinalPath().empty();
        params.limitFreeRectSize = true;
        path.ClearPath();
        if (none) {
            grid.ClearAllBuckets();
            fResult = kNoPath;
            return false;
        }
    }
    path.InitPath(&params);
    while (!path.PathComplete() && path.GetIterations() <= cap) path.AdvancePath();

    const int32_t chosen = path.GetChosenGoal();
    // A choice outside the mapped goals means none was reached, so the current goal is cleared.
    if (chosen < 0 || chosen >= int32_t(goalIndex.size())) ClearCurrentGoal();
    else fCurGoal = goalIndex[size_t(chosen)];

    const auto& points = path.GetFinalPath();
    for (const IPoint& p : points) {
        FTilePt f;
        f.SetWholePoint(p);
        out.push_back(f);
    }
    // Taken before ClearPath, because points refers to the path's own result.
    const bool found = !points.empty();
    path.ClearPath();
    // A found path keeps its obstacles in the grid: the walker's route
    // smoothing tests its shortcuts against them. The lists they point into
    // (the kept partition and the room's) outlive the walk's start.
    if (!found) {
        grid.ClearAllBuckets();
        fResult = kNoPath;
    }
    return found;
}

void XRoute::DeallocateAllPathData()
{
    // The grid lets go of its obstacles before the list they belong to is freed. Swapping with an
    // empty vector gives the memory back, which clear() need not do.
    cXPerson::ForgetCollisionGridObstacles();
    std::vector<PenaltyRect>().swap(s_objPartition);
}
