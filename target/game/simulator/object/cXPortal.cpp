// Portals: the wall styles their parts cut, their placement test, their save
// record, and the route scores with which people go from room to room.
#include "target/game/simulator/object/cXPortal.h"

#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconContainerStream.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"

#include <bitset>

namespace {
using DL = ObjDefinitionLayout;

// A portal set into a fence turns that fence's run into the gate of its kind;
// into anything else it cuts its own style.
int32_t StyleUnderPortal(int32_t old, int32_t portalStyle)
{
    // The gate styles are listed beside their fences so that cutting the same wall twice changes
    // nothing. A second pass over kGateStyle1 gives kGateStyle1 again, not portalStyle.
    switch (old) {
    case kFenceStyle1:
    case kGateStyle1: return kGateStyle1;
    case kFenceStyle2:
    case kGateStyle2: return kGateStyle2;
    case kFenceStyle3:
    case kGateStyle3: return kGateStyle3;
    case kFenceStyle4:
    case kGateStyle4: return kGateStyle4;
    case kFenceStyle5:
    case kGateStyle5: return kGateStyle5;
    default: return portalStyle;
    }
}

// Both bounds count as taken: 1001 and 1100 do, while kMaxEstimate (1000) and kFailed (1101) on
// either side do not.
bool IsTaken(float v) { return v >= cXPortal::kFirstTaken && v <= cXPortal::kLastTaken; }

bool HasPortalTree(cXMTObject* part) { return part->GetPortal() != nullptr && part->GetTreeID(kOEP_portal) != 0; }
}  // namespace

cXPortal::cXPortal(ObjSelector* sel, cXMTObject* lead, ObjectModule* module) : cXMTObject(sel, lead, module)
{
    setPortal(this);
}

// The extra one leaves room for the step that brings GetOtherSide back to its starting part, even
// when the ring holds every object of the module.
int32_t cXPortal::PartLimit() const { return fModule ? fModule->GetNumObjects() + 1 : 64; }

// Starts at the lead whichever part it is called on, so placing or picking up one part treats the
// walls of the whole object.
template <class Fn>
void cXPortal::ForEachPart(Fn fn)
{
    cXMTObject* part = GetFirstMultiTileObject();
    for (int32_t guard = 0; part && guard < PartLimit(); ++guard, part = part->GetNextMultiTileObject()) fn(part);
}

int16_t cXPortal::GetWallStyle() const { return GetDef() ? GetDef().Get<DL::wallStyle>() : int16_t(0); }

void cXPortal::ApplyWallStyle(bool)
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    ForEachPart([world](cXMTObject* part) {
        cXPortal* const portal = part->GetPortal();
        const int32_t style = portal ? portal->GetWallStyle() : 0;
        const int32_t segment = part->GetRequiredSegment();
        const CTilePt tile = part->GetCTilePt();
        // The return leaves only this part out; the walk goes on with the next one. A style of 0,
        // which GetWallStyle also gives without a definition, means the part cuts nothing.
        if (style == 0 || segment == 0 || world->OutOfBounds(tile)) return;
        TileWalls walls = world->GetWall(tile);
        // A portal only opens a wall that stands; it never builds one.
        if (!walls.HasWall(segment)) return;
        walls.SetStyle(StyleUnderPortal(walls.GetStyle(segment), style), segment);
        world->SetWall(tile, walls);
    });
}

// The base places the parts first, because ApplyWallStyle reads each part's tile and segment. The
// routes are dirtied last: a new portal can shorten any way already scored.
void cXPortal::Place(const FTilePt& p, int32_t level, cXObject* container, int32_t slot)
{
    cXMTObject::Place(p, level, container, slot);
    ApplyWallStyle(true);
    DirtyAllRoutes(fModule);
}

void cXPortal::Pickup()
{
    // The walls are taken out before the base picks the object up, while the parts still stand on
    // the tiles they report. The whole segment goes and no earlier style is put back, so a portal
    // placed here again cuts nothing until a wall stands.
    if (cFixedWorld* const world = GetFixedWorld()) {
        ForEachPart([world](cXMTObject* part) {
            cXPortal* const portal = part->GetPortal();
            const int32_t segment = part->GetRequiredSegment();
            const CTilePt tile = part->GetCTilePt();
            if (!portal || portal->GetWallStyle() == 0 || segment == 0 || world->OutOfBounds(tile)) return;
            TileWalls walls = world->GetWall(tile);
            if (!walls.HasWall(segment)) return;
            walls.RemoveWall(segment);
            world->SetWall(tile, walls);
        });
    }
    cXMTObject::Pickup();
    DirtyAllRoutes(fModule);
}

bool cXPortal::CanPlace(const FTilePt& p, int32_t level, cXObject* container, int32_t slot)
{
    if (!IsLeadObject()) {
        cXMTObject* const lead = GetFirstMultiTileObject();
        // Turns the place asked for this part into the lead's by taking off the part's own
        // offsets. A part one level above the lead, asked about level 2, asks the lead about level
        // 1.
        FTilePt at = p;
        at -= FTilePt(GetXOff(), GetYOff());
        return lead->CanPlace(at, level - GetLevelOff(), container, slot);
    }
    if (!cXMTObject::CanPlace(p, level, container, slot)) return false;
    // A door stands in the middle of its tile, where the wall's opening is.
    if (p.x.Frac() != 8 || p.y.Frac() != 8) {
        gPlacementError = 3;
        return false;
    }
    return true;
}

void cXPortal::PostLoad(int32_t version, Globs::TransitionType transitionType)
{
    cXMTObject::PostLoad(version, transitionType);
    // Later saves keep the cut styles in their walls.
    if (version <= 51) ApplyWallStyle(true);
}

void cXPortal::ReconStream(ReconBuffer* r, int32_t version, bool placeHolder)
{
    cXMTObject::ReconStream(r, version, placeHolder);
    if (version < 15) return;
    // Writing sends the table's own size, reading brings in the stored one. A negative result
    // means the count could not be used, and the table is emptied so that no old scores pass for
    // loaded ones.
    const int32_t n = recon_detail::StreamCount(CountRouteScores(), r);
    if (n < 0) {
        fRouteScoreTable.clear();
        return;
    }
    if (r->IsReading()) fRouteScoreTable.resize(size_t(n), 0.0f);
    if (version >= 38) {
        if (n > 0) r->ReconFloat(fRouteScoreTable.data(), n);
        return;
    }
    // Those saves kept whole numbers, which no longer mean anything.
    for (int32_t i = 0; i < n; ++i) {
        // Each number must still be read, though its value is dropped, so that the stream stands
        // at the start of whatever follows the table.
        int32_t dropped = 0;
        r->ReconInt(&dropped, 1);
    }
}

cXPortal* cXPortal::GetOtherSide()
{
    cXMTObject* const lead = GetFirstMultiTileObject();
    cXMTObject* part = this;
    for (int32_t guard = 0; guard < PartLimit(); ++guard) {
        cXMTObject* const next = part->GetNextMultiTileObject();
        // The chain ends in null, not at the lead, so the step from the last part wraps round by
        // hand. With parts A, B and C and portal trees on A and C, C finds A, and A passes over B
        // to find C.
        part = next ? next : lead;
        if (part == this) return nullptr;
        if (HasPortalTree(part)) return part->GetPortal();
    }
    return nullptr;
}

void cXPortal::SetRouteScore(int16_t id, float v)
{
    if (id < 1) return;
    // Id n lives at index n - 1. Setting id 5 in a table of two entries grows it to five: ids 3
    // and 4 become kUndefined and id 5 gets v.
    if (fRouteScoreTable.size() < size_t(id)) fRouteScoreTable.resize(size_t(id), kUndefined);
    fRouteScoreTable[size_t(id - 1)] = v;
}

float cXPortal::GetRouteScore(int16_t id) const
{
    // The 0.0 for a missing entry is not kUndefined but looks like a finished, very good score. A
    // column must therefore be filled with ClearRoute before anything compares it with kUndefined.
    return id >= 1 && size_t(id) <= fRouteScoreTable.size() ? fRouteScoreTable[size_t(id - 1)] : 0.0f;
}

// The far side lies in the room the person comes out in. Marking it too lets the searches in that
// room see that this portal was used or has failed.
void cXPortal::MarkBothSides(int16_t id, float v)
{
    SetRouteScore(id, v);
    if (cXPortal* const other = GetOtherSide()) other->SetRouteScore(id, v);
}

int16_t cXPortal::FindAvailRouteID(ObjectModule* module)
{
    if (!module) return 0;
    // People and portals draw on one range of ids, because both use the same columns of the score
    // tables. The extra bit lets id 9999 be its own index. With 1, 2 and 4 held, the loop below
    // returns 3.
    std::bitset<kMaxRouteID + 1> held;
    auto note = [&held](const cXObject* o) {
        const int16_t id = o ? o->GetData(kRouteIDField) : int16_t(0);
        if (id >= 1 && id <= kMaxRouteID) held.set(size_t(id));
    };
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) note(module->GetPeople(i));
    for (int32_t i = 0; i < module->GetNumPortals(); ++i) note(module->GetPortal(i));
    for (int16_t id = 1; id <= kMaxRouteID; ++id)
        if (!held.test(size_t(id))) return id;
    return 0;
}

bool cXPortal::InitPortalRoute(ObjectModule* module, cXObject* person, cXObject*)
{
    // A person keeps its id from route to route; only the column is wiped. When no id is free the
    // field stays 0, ClearRoute changes nothing, and FindBestPortal later returns null. The result
    // is true in every case.
    if (!person) return true;
    int16_t id = person->GetData(kRouteIDField);
    if (id == 0) {
        id = FindAvailRouteID(module);
        person->SetData(kRouteIDField, id);
    }
    ClearRoute(module, id, kUndefined);
    return true;
}

void cXPortal::ClearRoute(ObjectModule* module, int16_t id, float v)
{
    if (!module) return;
    // Besides setting the value, this grows each portal's table to reach the id, so afterwards the
    // column can be read on every portal.
    for (int32_t i = 0; i < module->GetNumPortals(); ++i) module->GetPortal(i)->SetRouteScore(id, v);
}

void cXPortal::ClearRouteScores(ObjectModule* module, int16_t id)
{
    if (!module) return;
    for (int32_t i = 0; i < module->GetNumPortals(); ++i) {
        cXPortal* const p = module->GetPortal(i);
        const float v = p->GetRouteScore(id);
        // A table too short for the id reads as 0.0, passes the test and is grown with kUndefined,
        // just like a real estimate. Failed marks at 1101 lie above the range, so the next search
        // still avoids those portals.
        if (v >= 0.0f && v <= kLastTaken) p->SetRouteScore(id, kUndefined);
    }
}

void cXPortal::DirtyAllRoutes(ObjectModule* module)
{
    if (!module) return;
    // Wipes every column: people's estimates, taken and failed marks as well as the distances
    // portals cache under their own ids. The tables keep their size.
    for (int32_t i = 0; i < module->GetNumPortals(); ++i)
        for (float& v : module->GetPortal(i)->fRouteScoreTable) v = kUndefined;
}

// A shortest-path search from this portal over all portals, written into the column of this
// portal's own id. One search answers for every target, so later calls only read the column until
// DirtyAllRoutes wipes it.
float cXPortal::GetDistToPortal(cXPortal* to)
{
    ObjectModule* const module = fModule;
    if (!to || !module) return kNoWay;
    int16_t id = GetData(kRouteIDField);
    if (id == 0) {
        id = FindAvailRouteID(module);
        SetData(kRouteIDField, id);
        ClearRoute(module, id, kUndefined);
    }
    // With every id held there is no column to keep distances in; reading
    // column 0 would call every portal next door.
    if (id < 1) return kNoWay;
    // The search gives its start 0.0, so a defined score of its own shows that the column is
    // filled. The size is checked first because a short table would read as 0.0 and pass for a
    // finished search.
    if (CountRouteScores() >= id && GetRouteScore(id) != kUndefined) return to->GetRouteScore(id);

    // kNoWay serves as infinity: a found way below 10000 replaces it, and portals the search
    // cannot reach keep it as their answer.
    ClearRoute(module, id, kNoWay);
    SetRouteScore(id, 0.0f);
    std::vector<cXPortal*> open = {this};
    while (!open.empty()) {
        size_t best = open.size() - 1;
        // Takes the open portal with the lowest score. The scan runs from the back and replaces
        // only on a strictly lower score, so among equals the one nearest the end wins.
        for (size_t i = open.size(); i-- > 0;)
            if (open[i]->GetRouteScore(id) < open[best]->GetRouteScore(id)) best = i;
        cXPortal* const c = open[best];
        open.erase(open.begin() + std::ptrdiff_t(best));
        const float cScore = c->GetRouteScore(id);
        cXPortal* const other = c->GetOtherSide();
        for (int32_t i = 0; i < module->GetNumPortals(); ++i) {
            cXPortal* const q = module->GetPortal(i);
            // From c one can go to the portals of the same room, or through c to its other side;
            // all others are out of reach in one step.
            if (q->GetRoom() != c->GetRoom() && q != other) continue;
            if (q->GetRouteScore(id) <= cScore) continue;
            // The extra 1.0 makes the way with fewer steps win when the distances are equal. From
            // a score of 3, a portal 5 away gets 9.
            const float candidate = cScore + c->CalcShortDistance(q) + 1.0f;
            if (candidate < q->GetRouteScore(id)) {
                q->SetRouteScore(id, candidate);
                // A portal can be in the list twice when a shorter way to it turns up. Its score
                // is read when it is taken out, so the second copy finds nothing left to improve.
                open.push_back(q);
            }
        }
    }
    return to->GetRouteScore(id);
}

cXPortal* cXPortal::FindBestPortal(ObjectModule* module, cXObject* person, cXObject* target)
{
    if (!module || !person || !target) return nullptr;
    const int16_t h = person->GetData(kRouteIDField);
    if (h == 0) return nullptr;
    const uint16_t roomR = person->GetRoom();
    const uint16_t roomT = target->GetRoom();
    cXPortal* winner = nullptr;
    float winnerScore = 0.0f;
    for (int32_t i = 0; i < module->GetNumPortals(); ++i) {
        cXPortal* const r = module->GetPortal(i);
        if (r->GetRoom() != roomR) continue;
        // Only portals without a score are worked out; estimates and marks from earlier calls on
        // the same route are used as they are.
        if (r->GetRouteScore(h) == kUndefined) {
            // Starts at kNoWay so that each shorter total can replace it. If no portal of the
            // target's room gives a way, the mark stays and r is not worked out again on this
            // route.
            r->SetRouteScore(h, kNoWay);
            const float d1 = roomR == 0 ? person->CalcDistanceWithPentalties(r) : person->CalcShortDistance(r);
            for (int32_t k = 0; k < module->GetNumPortals(); ++k) {
                cXPortal* const e = module->GetPortal(k);
                if (e->GetRoom() != roomT) continue;
                const float es = e->GetRouteScore(h);
                // A last portal taken, failed or without a way is not used.
                if (es != kUndefined && !(es <= kMaxEstimate)) continue;
                const float d2 = r->GetDistToPortal(e);
                if (d2 == kNoWay) continue;
                cXPortal* const other = r->GetOtherSide();
                // Going through r must not lead away from e.
                if (!other || other->GetDistToPortal(e) > d2) continue;
                const float d3 = roomT == 0 ? e->CalcDistanceWithPentalties(target) : e->CalcShortDistance(target);
                float total = d3 + (d1 + d2);
                // The cap keeps long ways out of the range of the taken marks: a total of 1050
                // would read as a portal already taken, so it becomes 1000.
                if (total > kMaxEstimate) total = kMaxEstimate;
                if (total < r->GetRouteScore(h)) r->SetRouteScore(h, total);
            }
        }
        const float s = r->GetRouteScore(h);
        // Taken portals stay in the running, but every mark from 1001 up loses to an estimate. One
        // is chosen only when nothing fresh is left, and BeginningPortalTree then marks it failed.
        if (s == kNoWay || s == kFailed) continue;
        if (!winner || s < winnerScore) {
            winner = r;
            winnerScore = s;
        }
    }
    return winner;
}

void cXPortal::BeginningPortalTree(ObjectModule* module, cXObject* person, cXPortal* portal)
{
    if (!module || !person || !portal) return;
    const int16_t h = person->GetData(kRouteIDField);
    const float a = portal->GetRouteScore(h);
    if (IsTaken(a)) {
        // Taken twice on one route: it leads round in a circle.
        portal->MarkBothSides(h, kFailed);
        return;
    }
    if (a == kFailed) return;
    // Numbers the portals in the order they are taken. The first gets 1001 on both sides; in the
    // next room its far side shows 1001, so the portal taken there gets 1002.
    float g = kFirstTaken;
    for (int32_t i = 0; i < module->GetNumPortals(); ++i) {
        cXPortal* const q = module->GetPortal(i);
        const float v = q->GetRouteScore(h);
        if (q->GetRoom() == person->GetRoom() && IsTaken(v) && v >= g) g = v + 1.0f;
    }
    portal->MarkBothSides(h, g);
}

void cXPortal::FailedPortalTree(ObjectModule* module, cXObject* person, cXPortal* portal)
{
    if (!module || !person || !portal) return;
    const int16_t h = person->GetData(kRouteIDField);
    // Once this portal is marked failed, the route's other estimates and taken marks are wiped, so
    // the next FindBestPortal scores the room afresh and leaves this portal out.
    portal->MarkBothSides(h, kFailed);
    ClearRouteScores(module, h);
}
