/*
 * Links the parts of a several-tile object into a chain and lets an action on one part work on the
 * whole of it. Chain walks follow fMultiNext and stop after ChainLimit steps, so a damaged link
 * cannot loop forever. AssignOffsets turns unrotated offsets into tile offsets from the lead.
 * BaseOf subtracts a part's own offset from its tile and the placement loops add the other parts'
 * offsets back, so offsets must be current before a placement. Dynamic parts also join like
 * neighbours when placed and split off when picked up, after which their adjacency trees run
 * again.
 */
#include "target/game/simulator/object/cXMTObject.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/ResData.h"
#include "target/game/simulator/utility/TileDirection.h"

#include "common/base/core/Numeric.h"

#include <algorithm>
#include <cstdlib>

namespace {
using DL = ObjDefinitionLayout;
// Two types whose parts never borrow a drawable from the rest of the chain.
constexpr int32_t kUnsharedGuidA = 0x437;
constexpr int32_t kUnsharedGuidB = 0x439;
}  // namespace

cXMTObject::cXMTObject(ObjSelector* sel, cXMTObject* lead, ObjectModule* module) : cXObject(sel, module)
{
    setMTObject(this);
    // A null lead, or the part itself, starts a chain of its own.
    SetLeader(lead);
}

// Unlinking here keeps the remaining parts from holding a freed pointer, either as their next part
// or as their lead.
cXMTObject::~cXMTObject() { RemoveFromChain(); }

// One more than the module's object count, so an intact chain fits whole; a part with no module
// uses 64.
int32_t cXMTObject::ChainLimit() const { return fModule ? fModule->GetNumObjects() + 1 : 64; }

// Appends this part at the tail of lead's chain. Its own fMultiNext is cleared first, so a part
// with followers loses them. The lead is stored as given, so it should be the first part of its
// chain.
void cXMTObject::SetLeader(cXMTObject* lead)
{
    fLeadObject = lead;
    fMultiNext = nullptr;
    if (!lead || lead == this) return;
    cXMTObject* last = lead;
    for (int32_t guard = 0; last->fMultiNext && guard < ChainLimit(); ++guard) last = last->fMultiNext;
    last->fMultiNext = this;
}

// Unlinks this part and leaves it standing alone, its own lead. Offsets are not touched: the parts
// left behind still agree with one another, because BaseOf and the placement loops use only the
// difference between offsets.
void cXMTObject::RemoveFromChain()
{
    if (fLeadObject && fLeadObject != this) {
        // The chain has no back links, so the part before this one is found by walking from the
        // lead.
        cXMTObject* p = fLeadObject;
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
            if (p->fMultiNext == this) {
                p->fMultiNext = fMultiNext;
                break;
            }
        }
    } else if (cXMTObject* const heir = fMultiNext) {
        // The lead itself is leaving, so the next part takes over and the later ones are pointed
        // at it.
        cXMTObject* p = heir;
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->fLeadObject = heir;
        // The loop also gave the heir itself as lead; null is the other form of the same state.
        heir->fLeadObject = nullptr;
    }
    fMultiNext = nullptr;
    fLeadObject = nullptr;
}

void cXMTObject::Initialize()
{
    cXObject::Initialize();
    if (!fDef) return;
    // The definition gives the place in the group as if unrotated; AssignOffsets makes the usable
    // offsets from it. Without a definition the offsets stay as they were.
    ObjSelector::GetMultiTileOffsets(fDef.Get<DL::subIndex>(), &fNormXOff, &fNormYOff);
    fNormLevelOff = fDef.Get<DL::levelOffset>();
}

void cXMTObject::Reset(bool simonce)
{
    if (IsLeadObject()) {
        ResetChain(simonce);
        return;
    }
    // A lead with a lead of its own is a broken link: the reset runs from it
    // instead of bouncing between the two.
    if (fLeadObject->IsLeadObject()) fLeadObject->Reset(simonce);
    else fLeadObject->ResetChain(simonce);
}

// Works in passes over the chain: first the base reset of the parts, then the offsets, then the
// init trees. An init tree may thus look at another part and find it already reset.
void cXMTObject::ResetChain(bool simonce)
{
    cXMTObject* p = this;
    // The qualified call matters: a virtual Reset would come back to ResetChain and recurse
    // without end.
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->cXObject::Reset(simonce);
    AssignOffsets();
    const bool step = simonce && !GameData::IsAuthorMode();
    p = this;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        // The base Reset returns before this step for a multi-tile type, so the init tree, the
        // first simulation and the flags are done here.
        p->RunTree(kOEP_init, 0, nullptr);
        if (step && p->HasMainTreeZad()) p->Simulate(0);
        p->UpdateZadFlags();
    }
}

void cXMTObject::PostLoad(int32_t version, Globs::TransitionType transitionType)
{
    cXObject::PostLoad(version, transitionType);
    // Older saves kept no offsets from the lead.
    if (version < 58) AssignOffsets();
    // The neighbours' chain is rebuilt from the tiles around this part.
    if (IsDynamic()) MergeInPlace();
}

cXMTObject* cXMTObject::GetAnchorTile()
{
    cXMTObject* p = this;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        if (p->fDef && p->fDef.Get<DL::multiTileLeadObject>() > 0) return p;
    return nullptr;
}

// Tries the part's own drawable, then one from elsewhere in the chain. With a single model for the
// object, the first drawable found from the lead on serves. With a model per part, only a part of
// the same interaction group will do.
IVokInstance* cXMTObject::GetIVokInstance()
{
    if (IVokInstance* const own = GetIVokInstanceBaseVer()) return own;
    const ResData resData = fObjSel ? fObjSel->GetResData() : ResData();
    // A nonzero flag in the resource data means that the parts have models of their own.
    const bool perPart = resData && resData.Get<ResDataLayout::bIsMtModelMtObj>() != 0;
    const int32_t guid = fObjSel ? fObjSel->GetGUID() : 0;
    cXMTObject* p = GetFirstMultiTileObject();
    if (!IsDynamic() && guid != kUnsharedGuidA && guid != kUnsharedGuidB && !perPart) {
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
            if (IVokInstance* const shared = p->GetIVokInstanceBaseVer()) return shared;
        return nullptr;
    }
    const int32_t group = fDef ? fDef.Get<DL::interactionGroup>() : -1;
    // Dynamic parts and the two unshared types end here with null, unless their resource is
    // modelled per part. A part with a negative group borrows nothing.
    if (!perPart || group < 0) return nullptr;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        IVokInstance* const drawable = p->GetIVokInstanceBaseVer();
        // The sign is ignored on the lending side only: a part of group 2 may take the drawable of
        // a part marked 2 or -2, while the part marked -2 relies on its own.
        if (drawable && p->fDef && std::abs(int32_t(p->fDef.Get<DL::interactionGroup>())) == group) return drawable;
    }
    return nullptr;
}

// Recomputes the offsets from the lead's place and direction. With the lead at (1, 0) and a part
// at (2, 1) in the type's layout, the part gets (1, 1) before the turn. The lead comes out as (0,
// 0). Call it after any change of direction.
void cXMTObject::AssignOffsets()
{
    cXMTObject* const lead = GetFirstMultiTileObject();
    const int32_t direction = lead->GetDirecion();
    cXMTObject* p = lead;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        p->fXOff = p->fNormXOff - lead->fNormXOff;
        p->fYOff = p->fNormYOff - lead->fNormYOff;
        p->fLevelOff = p->fNormLevelOff - lead->fNormLevelOff;
        CardinalRotateCoords(direction, p->fXOff, p->fYOff);
    }
}

// The tile the group's offsets count from when this part stands at loc. With offset (1, 0) and loc
// (5, 7) the base is (4, 7).
FTilePt cXMTObject::BaseOf(const FTilePt& loc) const
{
    FTilePt base = loc;
    base -= FTilePt(fXOff, fYOff);
    return base;
}

bool cXMTObject::IsPartOfMe(cXObject* o)
{
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        if (p == o) return true;
    return false;
}

void cXMTObject::GetNumTiles(int32_t& w, int32_t& h)
{
    w = 1;
    h = 1;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        if (!p->fDef) continue;
        // The high byte is the column and the low byte the row, both from zero: 0x0201 asks for at
        // least 3 by 2 tiles. The unsigned cast keeps the shifted value from going negative.
        const uint16_t sub = uint16_t(p->fDef.Get<DL::subIndex>());
        w = std::max(w, 1 + (sub >> 8));
        h = std::max(h, 1 + (sub & 0xFF));
    }
}

// Averages whole tiles only and ignores the fractions: parts at x 4 and 6 give 5.
FTilePt cXMTObject::GetAverageLocation()
{
    int32_t x = 0, y = 0, n = 0;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext, ++n) {
        x += p->GetLocation().x.whole;
        y += p->GetLocation().y.whole;
    }
    FTilePt average;
    average.x.whole = SafeDiv(x, n);
    average.y.whole = SafeDiv(y, n);
    return average;
}

// Tests the whole group as it would stand with this part at newLoc0. A group cannot go on top of
// another object. On failure the reason is left in gPlacementError, which later parts' tests may
// overwrite, so the chosen code is kept in a local and written back at the end.
bool cXMTObject::CanPlace(const FTilePt& newLoc0, int32_t inLevel, cXObject* ontop, int32_t slotNum)
{
    if (ontop) {
        gPlacementError = 16;
        return false;
    }
    const FTilePt base = BaseOf(newLoc0);
    const int32_t baseLevel = inLevel - fLevelOff;
    cFixedWorld* const world = GetFixedWorld();
    if (world->OutOfBounds(CTilePt(base.x.Integer(), base.y.Integer(), 0))) {
        gPlacementError = 1;
        return false;
    }
    const bool anywhere = GameData::IsAuthorMode() || GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable;
    int32_t error = 0;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        FTilePt where = base;
        where += FTilePt(p->fXOff, p->fYOff);
        PlacementRecord placement(where, baseLevel + p->fLevelOff, nullptr, slotNum);
        if (!p->TestPlace(&placement)) {
            // Codes 30 and 31 outrank the others, though no test gives them yet.
            if (error == 0 || gPlacementError == 30 || gPlacementError == 31) error = gPlacementError;
            // The loop goes on after a failure because a later part may give a stronger code.
            // Failures of 5, 30 and 7 in that order report 30.
            continue;
        }
        if (anywhere) continue;
        const bool partTile = (world->GetFlags(CTilePt(where.x.Integer(), where.y.Integer(), 1)) & 0x01) != 0;
        // Outside author mode and the move-everything cheat, a part needs the tile's flag bit 0x01
        // or its own 0x2000 bit in data 42; otherwise the code is 20.
        if (!partTile && !(p->GetData(42) & 0x2000) && error == 0) {
            error = 20;
            break;
        }
    }
    if (error) {
        gPlacementError = error;
        return false;
    }
    return true;
}

// Puts the group down without testing it; callers use CanPlace first where that matters. The parts
// are all moved before a placement tree runs, so the trees see the finished layout.
void cXMTObject::Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    const FTilePt base = BaseOf(loc);
    const int32_t baseLevel = level - fLevelOff;
    cFixedWorld* const world = GetFixedWorld();
    cXMTObject* const first = GetFirstMultiTileObject();
    cXMTObject* p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        FTilePt where = base;
        where += FTilePt(p->fXOff, p->fYOff);
        // A part that would hang over the edge is taken out of the world while the rest are still
        // placed.
        if (world->OutOfBounds(CTilePt(where.x.Integer(), where.y.Integer(), 0))) p->cXObject::Pickup();
        else p->cXObject::Place(where, baseLevel + p->fLevelOff, container, slot);
    }
    VokObjectPlaced(GetIVokInstance());
    p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        p->RunTree(kOEP_placement, 0, nullptr);
    if (IsDynamic()) MergeInPlace();
}

// A dynamic part leaves its run first, so the loops below then reach only that part. Pickup trees
// run before the parts are taken away, while their locations still hold.
void cXMTObject::Pickup()
{
    if (IsDynamic()) RemoveFromDynamic();
    cXMTObject* const first = GetFirstMultiTileObject();
    cXMTObject* p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->RunTree(kOEP_pickup, 0, nullptr);
    p = first;
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->cXObject::Pickup();
}

void cXMTObject::Turn(int32_t notches)
{
    // Data 23 is the number of eighth turns in a notch. With 2 there, one notch gives 2, minus one
    // gives 6 and four give 0, which changes nothing.
    const int32_t d = (notches * GetData(23)) & 7;
    if (d == 0) return;
    // Read before Pickup, which takes the part out of the world.
    const FTilePt location = GetLocation();
    const int32_t level = GetLevel();
    Pickup();
    auto turnAll = [this](int32_t by) {
        cXMTObject* p = GetFirstMultiTileObject();
        for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
            p->SetData(1, int16_t((p->GetDirecion() + by) & 7));
        AssignOffsets();
    };
    turnAll(d);
    const bool inLot = !GetFixedWorld()->OutOfBounds(CTilePt(location.x.Integer(), location.y.Integer(), 0));
    // If the turned group does not fit, it is turned back, but only when the starting tile was
    // inside the bounds. The mask undoes a wrap: 6 plus 2 gives 0, and 0 minus 2 gives 6 again.
    if (!CanPlace(location, level, nullptr, 0) && inLot) turnAll(-d);
    // Tested again because the direction may have been put back. If this fails too, the group
    // stays picked up.
    if (CanPlace(location, level, nullptr, 0)) Place(location, level, nullptr, 0);
}

bool cXMTObject::UserCanPlace(const FTilePt& newLoc, int32_t inLevel, cXObject*, int32_t)
{
    const bool first = GetFirstMultiTileObject() == this;
    const FTilePt base = first ? newLoc : BaseOf(newLoc);
    // For the first part the given tile and level serve as the base directly, without its own
    // offsets.
    const int32_t baseLevel = first ? inLevel : inLevel - fLevelOff;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        FTilePt where = base;
        where += FTilePt(p->fXOff, p->fYOff);
        if (!p->cXObject::UserCanPlace(where, baseLevel + p->fLevelOff, nullptr, 0)) return false;
    }
    return true;
}

void cXMTObject::UserPlace(const FTilePt& newLoc, int32_t inLevel, cXObject* ontop, int32_t slotNum)
{
    cXObject::UserPlace(newLoc, inLevel, ontop, slotNum);
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        p->RunTree(kOEP_userPlacement, 0, nullptr);
        // Objects standing in the part's slots get the same tree, so they can react to being moved
        // along.
        for (int32_t i = 0; i < p->CountObjectSlots(); ++i)
            if (cXObject* const held = p->GetContainedObject(i)) held->RunTree(kOEP_userPlacement, 0, nullptr);
    }
    if (IsDynamic()) MergeInPlace();
}

void cXMTObject::UserPickup(bool leaveRun)
{
    if (leaveRun && IsDynamic()) RemoveFromDynamic();
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) {
        p->RunTree(kOEP_userPickup, 0, nullptr);
        for (int32_t i = 0; i < p->CountObjectSlots(); ++i)
            if (cXObject* const held = p->GetContainedObject(i)) held->RunTree(kOEP_userPickup, 0, nullptr);
    }
    // The flag has been dealt with above, so the base call gets false.
    cXObject::UserPickup(false);
}

bool cXMTObject::UserCanPickup()
{
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        if (!p->cXObject::UserCanPickup()) return false;
    return true;
}

bool cXMTObject::UserCanDelete()
{
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext)
        if (!p->cXObject::UserCanDelete()) return false;
    return true;
}

// Appends other's whole chain to this part's chain and makes this chain's lead the lead of both.
// Two parts already in one chain are left alone, since linking them would close a loop.
void cXMTObject::MergeDynamic(cXMTObject* other)
{
    cXMTObject* const first = GetFirstMultiTileObject();
    cXMTObject* const absorbed = other->GetFirstMultiTileObject();
    if (first == absorbed) return;
    cXMTObject* last = first;
    for (int32_t guard = 0; last->fMultiNext && guard < ChainLimit(); ++guard) last = last->fMultiNext;
    last->fMultiNext = absorbed;
    const FTilePt origin = first->GetLocation();
    const int32_t direction = first->GetDirecion();
    cXMTObject* q = absorbed;
    for (int32_t guard = 0; q && guard < ChainLimit(); ++guard, q = q->fMultiNext) {
        q->fLeadObject = first;
        q->SetData(1, int16_t(direction));
        FTilePt delta = q->GetLocation();
        delta -= origin;
        // Offsets come from where the parts really stand: with the lead at (10, 5) and offset (0,
        // 0), a part at (12, 5) gets (2, 0).
        q->fXOff = delta.x.Integer() + first->fXOff;
        q->fYOff = delta.y.Integer() + first->fYOff;
        q->fNormXOff = q->fXOff;
        q->fNormYOff = q->fYOff;
        // Turning by the opposite amount gives the unrotated form, for direction 2 a turn of 6, so
        // that AssignOffsets can turn it forward again.
        CardinalRotateCoords((8 - direction) & 7, q->fNormXOff, q->fNormYOff);
    }
}

void cXMTObject::MergeInPlace()
{
    if (!IsInWorld() || !fModule) return;
    // Steps of two leave out the diagonals: only parts that share an edge merge.
    for (int32_t direction = 0; direction < 8; direction += 2) {
        FTilePt next = GetLocation();
        next += FTilePt(direction);
        cXObject* o = GetObjectFromID(fModule->GetTileObjectID(next.x.Integer(), next.y.Integer()));
        for (int32_t guard = 0; o && guard < ChainLimit(); ++guard, o = o->GetNextObjectSibling()) {
            if (o == this || o->GetSelector() != GetSelector() || o->GetLevel() != GetLevel()) continue;
            // The neighbour's chain absorbs this one, so its lead wins. A second neighbour then
            // absorbs the combined chain, which is how one part can join two runs.
            if (cXMTObject* const part = o->GetMTObject()) part->MergeDynamic(this);
        }
    }
    UpdateAllAdjacecy();
}

void cXMTObject::RemoveFromDynamic()
{
    cXMTObject* const first = GetFirstMultiTileObject();
    // Taken before the unlinking, which clears both links. When the lead leaves, the next part
    // speaks for those that stay.
    cXMTObject* const rest = first == this ? fMultiNext : first;
    RemoveFromChain();
    if (rest) rest->UpdateAllAdjacecy();
    if (IsInWorld()) UpdateAllAdjacecy();
}

void cXMTObject::UpdateAllAdjacecy()
{
    if (!IsInWorld()) return;
    cXMTObject* p = GetFirstMultiTileObject();
    for (int32_t guard = 0; p && guard < ChainLimit(); ++guard, p = p->fMultiNext) p->UpdateDynAdjacency();
}

// Tells this part's tree which of the eight surrounding tiles hold parts of its own chain at its
// level.
void cXMTObject::UpdateDynAdjacency()
{
    if (!IsInWorld() || !fModule) return;
    int16_t bits = 0;
    for (int32_t i = 0; i < 8; ++i) {
        FTilePt next = GetLocation();
        // Bits count from the part's own direction, not the world's: facing 2, a neighbour in
        // world direction 4 sets bit 2.
        next += FTilePt((i + GetDirecion()) & 7);
        cXObject* o = GetObjectFromID(fModule->GetTileObjectID(next.x.Integer(), next.y.Integer()));
        for (int32_t guard = 0; o && guard < ChainLimit(); ++guard, o = o->GetNextObjectSibling()) {
            if (o->GetLevel() == GetLevel() && IsPartOfMe(o)) {
                bits = int16_t(bits | (1 << i));
                break;
            }
        }
    }
    // The mask goes in the first local; the others are zero.
    int16_t args[kNumTemps] = {bits};
    RunTree(kOEP_mtAdjUpdate, 0, args);
}

ObjectIterator ObjectsAtTile(const FTilePt& loc, int32_t level)
{
    return ObjectIterator(CTilePt(loc.x.Integer(), loc.y.Integer(), level));
}
