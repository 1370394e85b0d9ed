// The primitives with which trees find what to act on: stepping a variable
// through the objects, people, neighbours and houses of the world (31),
// picking the best object that offers a function (14) and running that
// function's tree on it (20), comparing an object's type with a GUID (32),
// and asking whether a person stands in a doorway facing through it (19).
// Errors are raised on me; a missing object otherwise answers false.
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/MathUtil.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/AutonomyConstants.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

enum : int16_t {
    kErrFrameLocal = 8,
    kErrNoAnchor = 10,
    kErrSearchNoStorage = 19,
    kErrSearchNoStackObject = 21,
    kErrNoObject = 23,
    kErrSearchKind = 30,
    kErrNoTileObject = 51,
};

enum SearchKind : int32_t {
    kSearchObjects = 0,
    kSearchPeople = 1,
    kSearchNonPeople = 2,
    kSearchParts = 3,
    kSearchByType = 4,
    kSearchNeighbors = 5,
    kSearchGroup = 6,
    kSearchNeighborsOfType = 7,
    kSearchTile = 8,
    kSearchAdjacent = 9,
    kSearchNothing = 10,
    kSearchHouses = 11,
    kSearchInWorld = 12,
};

// The data fields the search reads: the rating it leaves on me, the idle
// counter that keeps an object busy, and the group number.
constexpr int32_t kRatingField = 66;
constexpr int32_t kBusyField = 25;
constexpr int32_t kGroupField = 59;
constexpr int32_t kFacingField = 1;

constexpr int16_t kFixedRating = 50;
constexpr int16_t kNoRatingField = -1;

// What a function number asks for: the entry point it runs, the data field
// that rates an object for it, and whether the search may pick objects by it.
struct FunctionalEntry {
    ObjEntryPoint entry;
    int16_t ratingField;
    bool searchable;
};
constexpr FunctionalEntry kFunctions[] = {
    {kOEP_prep, 31, true},
    {kOEP_cook, 32, true},
    {kOEP_surface, 33, true},
    {kOEP_dispose, 36, true},
    {kOEP_food, kNoRatingField, false},
    {kOEP_pickupFromSlot, kNoRatingField, false},
    {kOEP_washDish, 37, true},
    {kOEP_eatingSurface, 38, true},
    {kOEP_sit, kNoRatingField, true},
    {kOEP_stand, kNoRatingField, false},
    {kOEP_servingSurface, 61, true},
    {kOEP_clean, 39, true},
    {kOEP_gardening, 64, true},
    {kOEP_numEntryPoints, kNoRatingField, false},
    {kOEP_repair, 15, true},
    {kOEP_weatherEffects, kNoRatingField, true},
    {kOEP_listenForInput, kNoRatingField, false},
};

// Null for a number that names no entry point.
const FunctionalEntry* FunctionOf(int32_t f)
{
    if (f < 0 || f >= int32_t(std::size(kFunctions))) return nullptr;
    const FunctionalEntry* const fn = &kFunctions[f];
    return fn->entry == kOEP_numEntryPoints ? nullptr : fn;
}

// Trees pass a GUID too wide for one operand as two halves in temps 1 and 2.
int32_t GuidFromTemps(const cXObject& me)
{
    return int32_t((uint32_t(uint16_t(me.GetTemp(1))) << 16) | uint16_t(me.GetTemp(2)));
}

// One run of the set-to-next primitive: the variable, its value v, and the
// walk of each search kind. Each walk answers the primitive's result and
// writes the variable through the operand it was read from.
class NextSearch {
public:
    NextSearch(cXObject& me, ObjectModule& module, StackElem* elem, SetToNextParam p, OperandRef var, int16_t v)
        : m_me(me), m_module(module), m_elem(elem), m_p(p), m_var(var), m_v(v),
          m_skip(p.GetSearchType() != kSearchInWorld && p.GetSkipNonLeads())
    {
    }

    TreeReturnCode Run()
    {
        switch (m_p.GetSearchType()) {
        case kSearchObjects: return Walk([](cXObject*) { return true; });
        case kSearchPeople: return People();
        case kSearchNonPeople: return Walk([](cXObject* o) { return !o->IsPerson(); });
        case kSearchParts: return Parts();
        case kSearchByType: return ByType();
        case kSearchNeighbors: return Neighbors();
        case kSearchGroup: {
            // A frame without parameters holds no group number to match: it
            // reads 0, as a parameter a caller did not pass does.
            const int16_t group = m_elem && m_elem->fNumParams > 0 ? m_elem->GetParams()[0] : int16_t(0);
            return Walk([group](cXObject* o) { return o->GetData(kGroupField) == group; });
        }
        case kSearchNeighborsOfType: return NeighborsOfType();
        case kSearchTile: return OnTile();
        case kSearchAdjacent: return Adjacent();
        case kSearchNothing: return kFalseComplete;
        case kSearchHouses: return Houses();
        case kSearchInWorld: return Walk([](cXObject* o) { return o->IsInWorld(); });
        default: return Unknown();
        }
    }

private:
    TreeReturnCode Write(int16_t value)
    {
        return m_me.InterpWriteValue(m_p.GetTargetOwner(), m_p.GetTargetData(), &m_var, value) == kError
                   ? kError
                   : kTrueComplete;
    }
    TreeReturnCode Found(int16_t id) { return Write(id); }
    TreeReturnCode WriteZeroFalse() { return Write(0) == kError ? kError : kFalseComplete; }
    bool Counts(cXObject* o) const { return !m_skip || o->IsInteractionTile(true); }
    int32_t WantedGuid() const { return m_p.GetGuidFromTemps() ? GuidFromTemps(m_me) : m_p.guid(); }

    // The module's list from the first object, or from the one after v.
    template <class Accept>
    TreeReturnCode Walk(Accept accept)
    {
        cXObject* o = m_v == 0 ? m_module.GetFirst() : m_me.GetObjectFromID(m_v);
        if (!o) return kFalseComplete;
        if (m_v != 0) o = o->GetNext();
        for (; o; o = o->GetNext()) {
            if (accept(o) && Counts(o)) return Found(o->GetID());
        }
        return kFalseComplete;
    }

    TreeReturnCode People()
    {
        const cXPerson* const next = m_module.GetNextPerson(uint16_t(m_v));
        const int16_t id = next ? next->GetID() : int16_t(0);
        if (Write(id) == kError) return kError;
        return id != 0 ? kTrueComplete : kFalseComplete;
    }

    static cXMTObject* NextPart(const cXMTObject* part)
    {
        return part->GetNextMultiTileObject() ? part->GetNextMultiTileObject() : part->GetLeadLink();
    }

    TreeReturnCode Parts()
    {
        cXObject* const obj = m_me.GetObjectFromID(m_v);
        if (!obj) return WriteZeroFalse();
        cXMTObject* const part = obj->IsMultiTile() ? obj->GetMTObject() : nullptr;
        if (!part) return Found(obj->GetID());
        cXMTObject* next = NextPart(part);
        if (!m_skip) return next ? Found(next->GetID()) : WriteZeroFalse();
        // A chain from a save may not close: no ring is longer than the
        // objects there are.
        const int32_t limit = m_module.GetNumObjects();
        for (int32_t n = 0; next && next != part && n < limit; ++n, next = NextPart(next)) {
            if (next->IsInteractionTile(true)) return Found(next->GetID());
        }
        return kFalseComplete;
    }

    TreeReturnCode ByType()
    {
        ObjectFolder* const folder = m_me.GetFolder();
        const ObjSelector* const type = folder ? folder->GetSelectorByGUID(WantedGuid()) : nullptr;
        const int32_t count = m_module.GetNumObjects();
        const int32_t start = m_v >= 1 && m_v <= count ? m_v : 0;
        for (int32_t i = start; type && i < count; ++i) {
            cXObject* const o = m_module.GetObject(i);
            if (o && o->GetSelector() == type && Counts(o)) return Found(int16_t(i + 1));
        }
        return WriteZeroFalse();
    }

    TreeReturnCode Neighbors()
    {
        const Neighborhood* const hood = GetNeighborhood();
        const int16_t next = hood ? hood->GetNextNeighborID(m_v) : int16_t(0);
        if (Write(next) == kError) return kError;
        return next != 0 ? kTrueComplete : kFalseComplete;
    }

    TreeReturnCode NeighborsOfType()
    {
        const Neighborhood* const hood = GetNeighborhood();
        const int32_t wanted = WantedGuid();
        // Ids only grow until the list's end answers 0.
        int16_t v = m_v;
        while (true) {
            v = hood ? hood->GetNextNeighborID(v) : int16_t(0);
            if (Write(v) == kError) return kError;
            if (v == 0) return kFalseComplete;
            const Neighbor* const n = hood->FindNeighborByID(v);
            const ObjSelector* const type = n ? n->GetSelector() : nullptr;
            if (type && type->GetGUID() == wanted) return kTrueComplete;
        }
    }

    TreeReturnCode OnTile()
    {
        if (m_v == 0) return kFalseComplete;
        cXObject* const obj = m_me.GetObjectFromID(m_v);
        if (!obj) return m_me.RaiseError(kErrNoTileObject);
        if (!obj->IsInWorld()) return kFalseComplete;
        std::vector<cXObject*> here;
        for (ObjectIterator it = ObjectsAtTile(obj->GetLocation(), obj->GetLevel()); !it.finished(); ++it)
            here.push_back(*it);
        const auto at = std::find(here.begin(), here.end(), obj);
        if (at == here.end()) return kFalseComplete;
        const size_t from = size_t(at - here.begin());
        for (size_t n = 1; n <= here.size(); ++n) {
            cXObject* const next = here[(from + n) % here.size()];
            if (!m_skip) return Found(next->GetID());
            if (next == obj) return kFalseComplete;
            if (next->IsInteractionTile(true)) return Found(next->GetID());
        }
        return kFalseComplete;
    }

    TreeReturnCode Adjacent()
    {
        if (!m_elem || m_p.local() >= m_elem->fNumLocalVars) return m_me.RaiseError(kErrFrameLocal);
        cXObject* const anchor = m_me.GetObjectFromID(m_elem->GetLocals()[m_p.local()]);
        if (!anchor) return m_me.RaiseError(kErrNoAnchor);
        static constexpr int32_t kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const CTilePt a = anchor->GetCTilePt();
        int32_t first = 0;
        if (const cXObject* const last = m_v != 0 ? m_me.GetObjectFromID(m_v) : nullptr) {
            const CTilePt b = last->GetCTilePt();
            const int32_t dx = b.mX - a.mX;
            const int32_t dy = b.mY - a.mY;
            if (dx > 0) first = 1;
            else if (dx < 0) first = 3;
            else if (dy > 0) first = 2;
            else return kFalseComplete;
        }
        const cFixedWorld* const world = GetFixedWorld();
        for (int32_t d = first; d < 4; ++d) {
            const CTilePt tile(a.mX + kSteps[d][0], a.mY + kSteps[d][1], a.mLevel);
            if (!world || world->OutOfGrid(tile)) continue;
            cXObject* const o = m_me.GetObjectFromID(m_module.GetTileObjectID(tile));
            if (o && o->GetRoom() == anchor->GetRoom() && Counts(o)) return Found(o->GetID());
        }
        return kFalseComplete;
    }

    // Once it has found v the walk never ends: after the last house comes
    // the first again.
    TreeReturnCode Houses()
    {
        const Neighborhood* const hood = GetNeighborhood();
        const int32_t n = hood ? hood->GetNumNeighborHouses() : 0;
        if (n == 0) return kFalseComplete;
        int32_t index = 0;
        if (m_v != 0) {
            int32_t i = 0;
            while (i < n && hood->GetNeighborHouseByIndex(i) != m_v) ++i;
            if (i == n) return kFalseComplete;
            index = (i + 1) % n;
        }
        return Found(int16_t(hood->GetNeighborHouseByIndex(index)));
    }

    // Kinds no tree should use: the start is looked up as for kind 0, then
    // the tree's author is told.
    TreeReturnCode Unknown()
    {
        const cXObject* const start = m_v == 0 ? m_module.GetFirst() : m_me.GetObjectFromID(m_v);
        if (!start) return kFalseComplete;
        return m_me.RaiseError(kErrSearchKind);
    }

    cXObject& m_me;
    ObjectModule& m_module;
    StackElem* m_elem;
    SetToNextParam m_p;
    OperandRef m_var;
    int16_t m_v;
    bool m_skip;
};

}  // namespace

TreeReturnCode cXObject::TrySetToNext(StackElem* elem, XPrimParam param)
{
    const SetToNextParam p = param.setToNext();
    OperandRef var;
    int16_t v = 0;
    if (InterpValue(p.GetTargetOwner(), p.GetTargetData(), &var, nullptr, &v, nullptr) == kError) return kError;
    if (var.IsNull()) return RaiseError(kErrSearchNoStorage);
    if (!fModule) return kFalseComplete;
    return NextSearch(*this, *fModule, elem, p, var, v).Run();
}

TreeReturnCode cXObject::TryFindFunctionalObject(StackElem* elem, XPrimParam param)
{
    const FunctionalEntry* const fn = FunctionOf(param.findFunctionalObject().whichFunction());
    if (!fn || !fn->searchable || !elem || !fModule) return kFalseComplete;
    cXObject* best = nullptr;
    float bestScore = 0.0f;
    for (cXObject* o = fModule->GetFirst(); o; o = o->GetNext()) {
        if (o->GetData(kBusyField) > 0 || o->IsBurning()) continue;
        const ObjFnTable* const table = o->GetFnTable();
        if (!table || table->GetTreeID(fn->entry) == 0) continue;
        SetData(kRatingField, fn->ratingField == kNoRatingField ? kFixedRating : o->GetData(fn->ratingField));
        if (GetData(kRatingField) == 0) continue;
        // The check tree may veto the object or rate it anew in my field.
        const int16_t check = table->GetCheckTreeID(fn->entry);
        if (check != 0 && (!RunCheckTree(o->GetBehavior(), o->GetID(), check, TreeArgs{}) ||
                           GetData(kRatingField) == 0))
            continue;
        // However far, an object keeps a score of 1, so a lone one far off is
        // still found.
        const float score =
            std::max(1.0f, float(GetData(kRatingField)) - CalcShortDistance(o) * gFunctionalScoreDistanceAttenuation);
        if (score > bestScore) {
            best = o;
            bestScore = score;
        }
    }
    if (!best) return kFalseComplete;
    elem->fObjectID = best->GetID();
    return kTrueComplete;
}

TreeReturnCode cXObject::TryCallFunctionalTree(StackElem* elem, XPrimParam param)
{
    const CallFunctionalTreeParam p = param.callFunctionalTree();
    cXObject* const so = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!so) return RaiseError(kErrSearchNoStackObject);
    const FunctionalEntry* const fn = FunctionOf(p.whichFunction());
    if (!fn) return kFalseComplete;
    const int16_t tree = so->GetTreeID(fn->entry);
    if (tree == 0) return kFalseComplete;
    int16_t args[kNumTemps] = {fTemp[0], fTemp[1], fTemp[2], fTemp[3]};
    return GosubObjectTree(so, args, tree, p.GetChangeIcon()) ? kStackLoaded : kFalseComplete;
}

TreeReturnCode cXObject::TryTestObjectType(StackElem*, XPrimParam param)
{
    enum : uint8_t { kSameSemiGlobal = 0x01, kStoreGuid = 0x02, kGuidInTemps = 0x04 };
    const TestObjectTypeParam p = param.testObjectType();
    int16_t id = 0;
    if (InterpValue(p.idOwner(), p.idData(), nullptr, nullptr, &id, nullptr) == kError) return kError;
    const cXObject* const obj = GetObjectFromID(id);
    if (!obj) return RaiseError(kErrNoObject);
    ObjSelector* const type = obj->GetSelector();
    if (!type) return kFalseComplete;
    const int32_t guid = p.guid();
    const uint8_t flags = p.flags();
    if (flags & kGuidInTemps) return type->GetGUID() == GuidFromTemps(*this) ? kTrueComplete : kFalseComplete;
    if (flags & kSameSemiGlobal) {
        ObjectFolder* const folder = GetFolder();
        const ObjSelector* const other = folder ? folder->GetSelectorByGUID(guid) : nullptr;
        return other && other->GetSemiNamespaceID() == type->GetSemiNamespaceID() ? kTrueComplete : kFalseComplete;
    }
    if (flags & kStoreGuid) {
        fTemp[1] = int16_t(guid >> 16);
        fTemp[2] = int16_t(guid);
        return kTrueComplete;
    }
    const ObjSelector* const master = type->GetMasterSelector();
    return type->GetGUID() == guid || (master && master->GetGUID() == guid) ? kTrueComplete : kFalseComplete;
}

namespace {

constexpr uint16_t kDefaultDoorwayRadius = 28;
constexpr int16_t kPortalObjectType = 8;
// cos 30 degrees: how far off the doorway's axis, and off facing its
// centre, a person may stand and still count as going through.
constexpr float kCos30 = 0.866f;
constexpr float kQuarterTurn = 1.5707964f;

enum DoorwayWho : uint8_t { kAnyone = 0, kNotPrimary = 1, kPrimaryOnly = 2, kSelectedUnderControl = 3 };

bool PassesFilter(const cXPerson* person, uint8_t who)
{
    switch (who) {
    case kNotPrimary: return !person->IsPrimaryVok(0);
    case kPrimaryOnly: return person->IsPrimaryVok(0);
    case kSelectedUnderControl: {
        if (person != EGlobal::GetSelectedPerson()) return false;
        const InteractorModule::DirectInteractor* const tool = InteractorModule::GetPlayerDirectInteractor(0);
        return tool && !tool->IsAutonomous();
    }
    default: return true;
    }
}

// The doorway a person is tested against: its centre between the two
// sides, its two rooms and the unit vector of its facing.
struct Doorway {
    FTilePt centre;
    uint16_t rooms[2] = {};
    float axisX = 0.0f;
    float axisY = 0.0f;
};

bool MakeDoorway(cXObject* portalObject, Doorway& out)
{
    cXPortal* const portal = portalObject->GetPortal();
    cXPortal* const other = portal ? portal->GetOtherSide() : nullptr;
    if (!other) return false;
    const FTilePt& a = portal->GetLocation();
    const FTilePt& b = other->GetLocation();
    out.centre.x.whole = (a.x.whole + b.x.whole) >> 1;
    out.centre.y.whole = (a.y.whole + b.y.whole) >> 1;
    out.rooms[0] = portal->GetRoom();
    out.rooms[1] = other->GetRoom();
    const FTilePt step{int(portalObject->GetData(kFacingField))};
    const float x = float(step.x.whole);
    const float y = float(step.y.whole);
    const float length = fastsqrtf(x * x + y * y);
    if (length > 0.0f) {
        out.axisX = x / length;
        out.axisY = y / length;
    }
    return true;
}

bool StandsInDoorway(cXPerson* person, const Doorway& door, uint16_t radius)
{
    const uint16_t room = person->GetRoom();
    if (room != door.rooms[0] && room != door.rooms[1]) return false;
    const float dx = float(person->GetLocation().x.whole - door.centre.x.whole);
    const float dy = float(person->GetLocation().y.whole - door.centre.y.whole);
    const float dist = fastsqrtf(dx * dx + dy * dy);
    if (dist > float(radius)) return false;
    if (dist < float(cXObject::gPersonWidth)) return true;
    const float cosToAxis = (dx * door.axisX + dy * door.axisY) / dist;
    if (cosToAxis > -kCos30 && cosToAxis < kCos30) return false;
    const SAnimator2* const animator = person->GetSAnimator();
    float s = 0.0f;
    float c = 0.0f;
    SinCos((animator ? animator->GetRealDir() : 0.0f) + kQuarterTurn, s, c);
    return (s * -dx + c * -dy) / dist >= kCos30;
}

}  // namespace

TreeReturnCode cXObject::TryIsPersonInArea(StackElem*, XPrimParam param)
{
    const IsPersonInAreaParam p = param.isPersonInArea();
    const uint16_t temp0 = uint16_t(fTemp[0]);
    const uint16_t radius = temp0 == 0 ? kDefaultDoorwayRadius : temp0;
    int16_t id = 0;
    if (InterpValue(p.targetOwner(), p.targetData(), nullptr, nullptr, &id, nullptr) == kError) return kError;
    cXObject* const target = GetObjectFromID(id);
    // A missing doorway is the tree's fault: without a code nothing would
    // handle it and the node would run again every tick.
    if (!target) return RaiseError(kErrNoObject);
    if (target->GetType() != kPortalObjectType || !fModule) return kFalseComplete;

    Doorway door;
    bool haveDoor = false;
    const int32_t limit = fModule->GetNumPeople();
    cXPerson* person = fModule->GetNextPerson(0);
    for (int32_t n = 0; person && n < limit; ++n, person = fModule->GetNextPerson(uint16_t(person->GetID()))) {
        // A ghost ends the search even when someone after it would count.
        if (person->IsGhost()) return kFalseComplete;
        if (!PassesFilter(person, p.targetType())) continue;
        if (!haveDoor) {
            if (!MakeDoorway(target, door)) return kFalseComplete;
            haveDoor = true;
        }
        if (StandsInDoorway(person, door, radius)) return kTrueComplete;
    }
    return kFalseComplete;
}
