// The primitives that move objects for the trees: to a free place near
// something or out of the world (find good location, nine variants), into
// another object's slot (drop onto, snap object); the free tile next to a
// point for a new person; and whether an idle object may skip its ticks.
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <array>

namespace {

// Raised for missing objects, slots and bad parameters. Finding no room for the object is an
// ordinary outcome and returns kFalseComplete.
enum : int16_t {
    kErrPlaceFrameParam = 8,
    kErrNoContainer = 12,
    kErrPlaceNoStackObject = 21,
    kErrNoRelObject = 23,
    kErrNoSlot = 27,
    kErrNoSource = 51,
    kErrPlaceBadLocal = 52,
    kErrNeedsRelObject = 61,
    kErrCannotTurn = 82,
    kErrBadDirection = 95,
};

// The values specialCondition() is compared with. Values without a case of their own fall through
// to the plain widening search.
enum Variant : uint8_t {
    kSearch = 0,
    kOutOfWorld = 1,
    kBehindRel = 2,
    kAlongRel = 3,
    kAlongRelTurned = 4,
    kOverlapRel = 5,
    kRandomTile = 6,
    kAlongTemp1 = 7,
    kBestOrientation = 8,
};

// The roof preference lives in a global the placement test reads; whatever
// way the primitive leaves, no later test may see it set.
struct RoofPreferenceGuard {
    // Cleared on entry as well, so the primitive's own first test cannot see a preference set
    // earlier.
    RoofPreferenceGuard() { PlacementRecord::sLookingForRoof = false; }
    ~RoofPreferenceGuard() { PlacementRecord::sLookingForRoof = false; }
};

// Serves twice: it marks a facing for which no place was found, and it is the point given to
// CanPlace and Place when a container slot decides the position.
const FTilePt kNowhere(-1, -1);

}  // namespace

// Carries the options and the starting point of one run, with references to the caller's three
// outputs. Because they are references, a const search or a copy of it still writes to the
// caller's variables. It is filled by position, so the order of the fields matters.
struct cXObject::PlacementSearch {
    FindGoodLocationParam param;
    FTilePt start;
    int32_t level = 1;
    TFGL_ACTIONS& action;
    FTilePt& location;
    int32_t& outLevel;

    // One search with the primitive's options; the found point must also
    // pass the placement test.
    bool Search(cXObject* obj, int32_t dir, bool stayInRoom, bool roof, int32_t searchLevel, FTilePt* out) const
    {
        // Callers without a wanted direction pass -1. The point in out may be used only after a
        // true result, as a point that was found can still fail the placement test.
        FindGoodLocationParams fglp;
        fglp.SetStartLocation(start, searchLevel);
        fglp.SetDirectionVector(dir);
        fglp.SetPreferEmptyTiles(param.GetPreferEmptyTiles());
        fglp.SetEditableTilesOnly(param.GetEditableTilesOnly());
        fglp.SetStayInRoom(stayInRoom);
        fglp.SetPreferUnderRoof(roof);
        // Set just around the two tests that read it and cleared whatever they answer.
        PlacementRecord::sLookingForRoof = roof;
        const bool found = obj->FindGoodLocation(fglp, out) && obj->CanPlace(*out, searchLevel, nullptr, 0);
        PlacementRecord::sLookingForRoof = false;
        return found;
    }
    // In the room with the roof preference, then without it, then anywhere.
    bool SearchWidening(cXObject* obj, FTilePt* out) const
    {
        // The second search runs only if a roof was preferred, since otherwise it would repeat the
        // first one exactly.
        const bool roof = param.GetPreferUnderRoof();
        if (Search(obj, -1, true, roof, level, out)) return true;
        if (roof && Search(obj, -1, true, false, level, out)) return true;
        return Search(obj, -1, false, false, level, out);
    }
};

// Puts the object down and fills the caller's outputs. It does not test the point, so callers must
// have had a true CanPlace or Search for it.
TreeReturnCode cXObject::FinishPlacement(const PlacementSearch& s, cXObject* obj, const FTilePt& point,
                                         TFGL_ACTIONS a)
{
    obj->Place(point, s.level, nullptr, 0);
    if (s.param.GetOrientationInTemp0()) {
        int16_t dir = GetTemp(0);
        // Only people may face the odd, diagonal directions; for other objects 5 becomes 4.
        if (!obj->IsPerson()) dir = int16_t(dir & ~1);
        obj->SetData(1, dir);
        cXPerson* const person = obj->GetPerson();
        // A person without a drawable has no animation to turn.
        if (SAnimator2* const animator = person ? person->GetSAnimator() : nullptr)
            animator->setAnimationDirectionToPersonDirection();
    }
    // Comes after the turn, so the object already has its final direction.
    obj->ForceLocation();
    s.action = a;
    s.location = point;
    s.outLevel = s.level;
    PlacementRecord::sLookingForRoof = false;
    return kTrueComplete;
}

// Places the stack object by one of the variants, or takes it out of the world. The caller learns
// the outcome through action, location and level, and through relID which object the search
// started from.
TreeReturnCode cXObject::TryFindGoodLocation(StackElem* elem, XPrimParam param, TFGL_ACTIONS& action,
                                             FTilePt& location, int32_t& level, int16_t& relID)
{
    const RoofPreferenceGuard roofGuard;
    cXObject* const obj = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!obj) return RaiseError(kErrPlaceNoStackObject);
    // Done on the first part before any variant tests a place, so that a multi-tile object's parts
    // have their offsets.
    if (cXMTObject* const part = obj->GetMTObject()) part->GetFirstMultiTileObject()->AssignOffsets();

    // Without a relative object the search starts at tile (1, 1) on level 1.
    PlacementSearch s{param.findGoodLocation(), FTilePt(1, 1), 1, action, location, level};
    cXObject* rel = nullptr;
    relID = elem->fObjectID;
    // From here on a failing return leaves the action at this value, and location and level as the
    // caller had them.
    action = TFGL_DONT_PLACE;
    if (s.param.GetStartAtRelObj()) {
        const uint8_t local = s.param.relObjLocal();
        if (local >= elem->fNumLocalVars) return RaiseError(kErrPlaceBadLocal);
        relID = elem->GetLocals()[local];
        rel = GetObjectFromID(relID);
        if (!rel) return RaiseError(kErrNoRelObject);
        s.start = rel->GetLocation();
        s.level = rel->GetLevel();
    }

    FTilePt point;
    int32_t dir = -1;
    switch (s.param.specialCondition()) {
    case kOutOfWorld: {
        cXMTObject* const part = obj->GetMTObject();
        if (part && part->IsDynamic()) part->RemoveFromDynamic();
        obj->Pickup();
        // The object is no longer placed, but the caller still gets the starting point and level.
        location = s.start;
        level = s.level;
        if (obj->IsPerson()) {
            if (SpriteSlot* const sprite = GetSpriteSlot(0u)) sprite->Deactivate();
            HUDTarget* const hud = GetGameData()->m_pHUDTarget;
            // If the person leaving is the selected one, its open menu is closed with it.
            if (hud && obj->GetPerson() && obj->GetPerson() == EGlobal::GetSelectedPerson()) hud->CloseMenu(false);
        }
        action = TFGL_OUT_OF_WORLD;
        return kTrueComplete;
    }
    case kBehindRel: {
        // This variant falls back to this object when no relative object is given; the variants
        // below raise an error instead.
        cXObject* const from = rel ? rel : this;
        point = from->GetLocation();
        const int32_t d = (from->GetDirecion() + 5) % 8;
        // Turn is given half the difference in eighths. With a wanted direction of 0 and an object
        // facing 2, (0 - 2 + 8) % 8 is 6, so 3 steps. An odd difference cannot be reached this
        // way, which the next line catches.
        obj->Turn(((d - obj->GetDirecion() + 8) % 8) / 2);
        if (obj->GetDirecion() != d) return RaiseError(kErrCannotTurn);
        s.level = from->GetLevel();
        if (!obj->CanPlace(point, s.level, nullptr, 0)) return kFalseComplete;
        obj->Place(point, s.level, nullptr, 0);
        obj->ForceLocation();
        action = TFGL_SMOKE;
        location = point;
        level = s.level;
        return kTrueComplete;
    }
    case kAlongRel:
    case kAlongRelTurned:
    case kAlongTemp1: {
        if (!rel) return RaiseError(kErrNeedsRelObject);
        // The direction is the relative object's own, that direction a quarter further on (6
        // becomes 0), or the one in temp 1.
        const uint8_t variant = s.param.specialCondition();
        if (variant == kAlongRel) dir = rel->GetDirecion();
        else if (variant == kAlongRelTurned) dir = (rel->GetDirecion() + 2) % 8;
        else dir = GetTemp(1) % 8;
        // Only the even directions 0, 2, 4 and 6 pass, besides -1. The remainder keeps its sign in
        // C++, so a temp of 10 gives 2 but -3 stays -3 and is refused.
        const bool valid = dir == -1 || (dir >= 0 && dir <= 7 && dir % 2 == 0);
        // The temp must name a direction; a relative object may face none.
        if (!valid || (dir == -1 && variant == kAlongTemp1)) return RaiseError(kErrBadDirection);
        // A single search that stays in the room; these variants do not widen it when it fails.
        if (!s.Search(obj, dir, true, s.param.GetPreferUnderRoof(), s.level, &point)) return kFalseComplete;
        return FinishPlacement(s, obj, point, TFGL_NO_FORCE);
    }
    case kOverlapRel:
        if (!rel) return RaiseError(kErrNeedsRelObject);
        return PlaceOverlapping(s, obj, rel);
    case kRandomTile: return PlaceByRandomTile(s, obj);
    case kBestOrientation:
        // An object of one tile has no parts to orient, so it takes the plain search below.
        if (obj->GetMTObject()) return PlaceByOrientation(s, obj);
        break;
    default: break;
    }
    if (!s.SearchWidening(obj, &point)) return kFalseComplete;
    return FinishPlacement(s, obj, point, TFGL_FORCE);
}

// Lays the object over the relative one by matching their interaction leaders: both face the same
// way, then the leaders' offsets decide the shift. Just that one point is tested, with no search
// around it.
TreeReturnCode cXObject::PlaceOverlapping(const PlacementSearch& s, cXObject* obj, cXObject* rel)
{
    const int32_t r = rel->GetDirecion() % 8;
    // With the relative object facing 6 and this one facing 2, t is 4, which makes 2 steps.
    const int32_t t = (r - obj->GetDirecion() + 8) % 8;
    if (t > 0) obj->Turn(t / 2);
    cXObject* const relLeader = rel->GetInteractionLeader();
    if (!relLeader) return RaiseError(kErrNeedsRelObject);
    cXObject* const objLeader = obj->GetInteractionLeader();
    if (!objLeader) return RaiseError(kErrPlaceNoStackObject);
    // The search is const, so the level is changed in a copy, which still writes to the same
    // caller outputs.
    PlacementSearch at = s;
    at.level = relLeader->GetLevel();
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    // A leader without a definition keeps an offset of 0, 0.
    if (const ObjDefinition def = relLeader->GetDef())
        ObjSelector::GetMultiTileOffsets(def.Get<ObjDefinitionLayout::subIndex>(), &ax, &ay);
    if (const ObjDefinition def = objLeader->GetDef())
        ObjSelector::GetMultiTileOffsets(def.Get<ObjDefinitionLayout::subIndex>(), &bx, &by);
    // One tile is 16 units of the point's whole part, so leaders one tile apart shift it by 16.
    // The offsets belong to the unturned object and must be rotated by r before they are added.
    int32_t vx = (bx - ax) * 16;
    int32_t vy = (by - ay) * 16;
    CardinalRotateCoords(r, vx, vy);
    FTilePt point = relLeader->GetLocation();
    point.x.whole += vx;
    point.y.whole += vy;
    if (!obj->CanPlace(point, at.level, nullptr, 0)) return kFalseComplete;
    return FinishPlacement(at, obj, point, TFGL_OVERLAPPING);
}

// Draws up to ten tiles and takes the first that passes. A tile skipped by the options uses up a
// try too, so this can fail although free tiles exist.
TreeReturnCode cXObject::PlaceByRandomTile(const PlacementSearch& s, cXObject* obj)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return kFalseComplete;
    for (int32_t attempt = 0; attempt < 10; ++attempt) {
        const int32_t x = int32_t(SRand(uint32_t(world->GetXSize())));
        const int32_t y = int32_t(SRand(uint32_t(world->GetYSize())));
        if (s.param.GetEditableTilesOnly() && (world->GetFlags(CTilePt(x, y, 1)) & 0x20) != 0) continue;
        // Without a module the tile cannot be looked up, and the preference for empty tiles is
        // dropped.
        if (s.param.GetPreferEmptyTiles() && fModule && fModule->GetTileObjectID(x, y) != 0) continue;
        const FTilePt point(x, y);
        if (obj->CanPlace(point, s.level, nullptr, 0)) return FinishPlacement(s, obj, point, TFGL_NO_FORCE);
    }
    return kFalseComplete;
}

// Tries a multi-tile object in its four straight facings and keeps the place nearest the start.
// The caller must have checked GetMTObject(), which is used untested here.
TreeReturnCode cXObject::PlaceByOrientation(const PlacementSearch& s, cXObject* obj)
{
    cXMTObject* const first = obj->GetMTObject()->GetFirstMultiTileObject();
    // Bounds the walk along the parts, so a chain that loops back on itself still ends.
    const int32_t chainLimit = HierWalkLimit();
    auto orient = [&](int16_t o) {
        int32_t guard = 0;
        // Each part carries its own direction and has to be turned; the offsets are assigned again
        // afterwards to fit the new facing.
        for (cXMTObject* p = first; p && guard < chainLimit; p = p->GetNextMultiTileObject(), ++guard) p->SetData(1, o);
        first->AssignOffsets();
    };
    std::array<FTilePt, 4> found;
    auto pass = [&](bool stayInRoom, bool roof) {
        bool any = false;
        // All four facings are tried even after a success, because the nearest one is chosen
        // later.
        for (int16_t i = 0; i < 4; ++i) {
            orient(int16_t(2 * i));
            FTilePt p;
            const bool ok = s.Search(obj, -1, stayInRoom, roof, 1, &p);
            found[size_t(i)] = ok ? p : kNowhere;
            any = any || ok;
        }
        return any;
    };
    const bool roof = s.param.GetPreferUnderRoof();
    // Each condition is dropped for all four facings together, so a place in the room wins over a
    // nearer one outside it.
    bool any = pass(true, roof);
    if (!any && roof) any = pass(true, false);
    if (!any) any = pass(false, false);
    if (!any) return kFalseComplete;

    int32_t best = -1;
    for (int32_t i = 0; i < 4; ++i) {
        if (found[size_t(i)] == kNowhere) continue;
        // The strict comparison keeps the earlier facing on a tie: squared distances of 9, 4 and 4
        // pick index 1, direction 2.
        if (best < 0 || found[size_t(i)].SquareDist(s.start) < found[size_t(best)].SquareDist(s.start)) best = i;
    }
    // The passes end with the object in direction 6, so the chosen facing must be restored before
    // the place is tested again.
    orient(int16_t(2 * best));
    const FTilePt point = found[size_t(best)];
    if (!obj->CanPlace(point, s.level, nullptr, 0)) return kFalseComplete;
    obj->Place(point, s.level, nullptr, 0);
    obj->ForceLocation();
    // The outputs are filled here and not by FinishPlacement, which could replace the chosen
    // facing with the one in temp 0.
    s.action = TFGL_NO_FORCE;
    s.location = point;
    s.outLevel = s.level;
    return kTrueComplete;
}

// Tries the neighbouring tiles in the order of sDirections and takes the first that can be placed
// on. loc is both the centre and the result, and is unchanged on failure.
bool TryFindSafeLocForVok(cXObject* obj, FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!obj || !world) return false;
    const CTilePt centre(loc.x.Integer(), loc.y.Integer(), 1);
    for (const CTilePt& step : CTilePt::sDirections) {
        const CTilePt candidate = centre + step;
        // Looks one tile past the candidate: stepping from x 5 to 6 requires 7 to be in bounds,
        // which keeps a tile's margin to the edge.
        if (world->OutOfBounds(candidate + step)) continue;
        const FTilePt point(candidate.GetX(), candidate.GetY());
        if (obj->CanPlace(point, level, container, slot)) {
            loc = point;
            return true;
        }
    }
    return false;
}

// Moves what this object holds in one of its slots into a slot of the stack object.
TreeReturnCode cXObject::TryDropOnto(StackElem* elem, XPrimParam param)
{
    const DropOntoParam p = param.dropOnto();
    // A slot number is either the value itself or the number of the stack parameter that holds it,
    // which is why the range check applies only to the second form.
    auto slotNumber = [elem](int16_t inStackVar, int16_t value, int16_t* out) {
        if (inStackVar == 0) {
            *out = value;
            return true;
        }
        if (!elem || value < 0 || value >= elem->fNumParams) return false;
        *out = elem->GetParams()[value];
        return true;
    };
    int16_t src = 0;
    int16_t dest = 0;
    if (!slotNumber(p.srcInStackVar(), p.src(), &src)) return RaiseError(kErrPlaceFrameParam);
    if (!slotNumber(p.destInStackVar(), p.dest(), &dest)) return RaiseError(kErrPlaceFrameParam);
    const ObjectSlot* const slot = GetObjectSlot(src);
    if (!slot) return RaiseError(kErrNoSlot);
    cXObject* const stackObject = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!stackObject) return RaiseError(kErrPlaceNoStackObject);
    // An id of 0 means an empty slot. Having nothing to drop is false, not an error.
    cXObject* const held = slot->GetObjectID() != 0 ? GetObjectFromID(slot->GetObjectID()) : nullptr;
    if (!held) return kFalseComplete;
    if (!held->CanPlace(kNowhere, 1, stackObject, dest)) return kFalseComplete;
    held->Place(kNowhere, 1, stackObject, dest);
    return kTrueComplete;
}

// Puts one object into a slot of another, both named by operands. All three operands are evaluated
// before anything moves, so a failing one leaves the world unchanged.
TreeReturnCode cXObject::TrySnapObject(StackElem*, XPrimParam param)
{
    const SnapObjectParam p = param.snapObjectParam();
    int16_t srcID = 0;
    int16_t containerID = 0;
    int16_t slotNum = 0;
    if (InterpValue(p.sourceObjectOwner(), p.sourceObjectData(), nullptr, nullptr, &srcID, nullptr) == kError)
        return kError;
    if (InterpValue(p.destObjectOwner(), p.destObjectData(), nullptr, nullptr, &containerID, nullptr) == kError)
        return kError;
    int32_t slotOwner = 0;
    int32_t slotIndex = 0;
    GetShortComboValue(p.slotLoc(), slotOwner, slotIndex);
    if (InterpValue(slotOwner, slotIndex, nullptr, nullptr, &slotNum, nullptr) == kError) return kError;

    cXObject* const src = srcID != 0 ? GetObjectFromID(srcID) : nullptr;
    if (!src) return RaiseError(kErrNoSource);
    cXObject* const container = containerID != 0 ? GetObjectFromID(containerID) : nullptr;
    if (!container) return RaiseError(kErrNoContainer);
    const ObjectSlot* const slot = container->GetObjectSlot(slotNum);
    if (!slot) return RaiseError(kErrNoSlot);

    const ObjectSlot* const first = container->GetObjectSlot(0);
    // A person's empty hand takes what it is given without asking.
    const bool untested = container->IsPerson() && first && first->GetObjectID() == 0;
    if (!untested && !src->CanPlace(kNowhere, 1, container, slotNum)) return kFalseComplete;
    src->Place(kNowhere, 1, container, slotNum);
    // A person needs more than the slot: its own location, level and direction are set from the
    // container and the slot as well.
    if (cXPerson* const person = src->IsPerson() ? src->GetPerson() : nullptr) {
        FTilePt at = container->GetLocation();
        at += FTilePt(ConsoleFloatToS32(slot->GetXOffset()), ConsoleFloatToS32(slot->GetYOffset()));
        person->SetLocation(at, container->GetLevel());
        // The slot's facing is relative to the container: facing 3 in a container facing 6 gives
        // 17 % 8, which is 1. Adding 8 keeps the result from going negative when a direction is
        // -1.
        person->SetData(1, int16_t((slot->facing + container->GetDirecion() + 8) % 8));
        // Runs after the direction is stored, because the animation is turned to match the
        // person's direction.
        if (SAnimator2* const animator = person->GetSAnimator()) {
            animator->SnapToGrid();
            animator->setAnimationDirectionToPersonDirection();
        }
    }
    return kTrueComplete;
}

// True only for an object that is not a person, has 0 in data 25 and shows no active sprite; one
// active slot is enough to refuse.
bool cXObject::AllowIdleOptimization()
{
    if (IsPerson() || GetData(25) != 0) return false;
    for (const SpriteSlot& sprite : fSpriteSlots)
        if (sprite.IsActive()) return false;
    return true;
}
