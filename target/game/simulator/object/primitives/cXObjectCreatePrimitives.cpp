// The primitives that bring objects into the lot for the trees: creating an
// object or a person at one of ten places relative to the caller (42),
// loading a type's data ahead of need (51), and setting fire to what stands
// on a tile (9) under the lot's cap of 30 fires. A refusal never leaves a
// stray object behind: what was made and cannot be placed is killed again.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/TileDirection.h"

namespace {

// Each primitive here decodes its packed parameter, finds an ObjSelector and a tile, and answers
// with a TreeReturnCode: false for an ordinary refusal, RaiseError for a mistake in the tree,
// kEngaged when type data is still loading and the node must run again. Creation settles the place
// and tests the tile before it makes anything, then makes the object out of the world, turns it,
// places it and hands over values, leaving the new id in the frame's fObjectID. Burning counts the
// fires on the module's list first, then puts new ones down through MakeAndPlace, directly or by
// way of StartFireAtObjectLoc.
enum : int16_t {
    kErrCreateFrameVariable = 8,
    kErrNoGUID = 12,
    kErrCreateNoStackObject = 21,
    kErrPassConflict = 55,
    kErrFireNotLoaded = 68,
};

// One type serves three uses: it is looked up to make a fire, counted against the cap, and
// recognised on a tile that already burns.
constexpr int32_t kFireGUID = 0x24C95F99;
// The highest total allowed after a burn: 29 standing fires let one more start, 30 let none.
constexpr int32_t kMaxFires = 30;
// Lies outside the 0 to 7 that the & 7 arithmetic can give, so it can stand for "test no wall".
constexpr int32_t kNoWallSide = -1;

bool OnLevel(const cXObject* o, int32_t level)
{
    return o->GetLevel() == level;
}

// Types are compared by selector pointer, not by GUID. Callers pass a sel that is not null, since
// a null one would match an object without a selector.
bool AnyOfTypeOnTile(const FTilePt& pt, int32_t level, const ObjSelector* sel)
{
    for (ObjectIterator it = ObjectsAtTile(pt, level); !it.finished(); ++it)
        if (OnLevel(*it, level) && (*it)->GetSelector() == sel) return true;
    return false;
}

bool AnyOnTile(const FTilePt& pt, int32_t level)
{
    for (ObjectIterator it = ObjectsAtTile(pt, level); !it.finished(); ++it)
        if (OnLevel(*it, level)) return true;
    return false;
}

// Saved links may form a cycle, so each walk is bounded by the module's
// object count.
int32_t CountFires(const ObjectModule* module)
{
    int32_t fires = 0;
    // The budget is read once before the walk: with 5 objects at most 5 nodes are visited, however
    // the links run.
    int32_t left = module->GetNumObjects();
    for (cXObject* o = module->GetFirst(); o && left-- > 0; o = o->GetNext())
        if (o->GetGUID() == kFireGUID) ++fires;
    return fires;
}

// Makes an object of sel out of the world and puts it at pt when the
// placement test allows; otherwise kills it again.
bool MakeAndPlace(ObjectModule* module, ObjSelector* sel, const FTilePt& pt, int32_t level)
{
    // CanPlace is asked of the object itself, so the object has to exist before the test can be
    // made. An id of 0 means nothing was made and there is nothing to kill.
    const int16_t id = module->MakeNewOutOfWorldObject(sel);
    cXObject* const obj = id ? module->GetObjectFromID(id) : nullptr;
    if (!obj) return false;
    if (!obj->CanPlace(pt, level, nullptr, 0)) {
        module->KillObject(id);
        return false;
    }
    obj->Place(pt, level, nullptr, 0);
    return true;
}

}  // namespace

// Puts one fire at the centre of the tile under obj and tells whether a new one was made. It does
// not look at kMaxFires, so the caller must have counted already. A tile that has this fire type
// on the same level answers false.
bool StartFireAtObjectLoc(cXObject* obj, ObjSelector* fire)
{
    if (!obj || !fire || !obj->GetModule()) return false;
    FTilePt pt = obj->GetLocation();
    if (AnyOfTypeOnTile(pt, obj->GetLevel(), fire)) return false;
    // pt is a local copy, so centring it moves the fire and not obj.
    pt.CenterOnTile();
    return MakeAndPlace(obj->GetModule(), fire, pt, obj->GetLevel());
}

// Leaves through false, an error or kEngaged before anything is made, as far as the world tests;
// from MakeNewOutOfWorldObject on, a failed placement has to kill the new object. The frame's
// stack object is an input almost to the end and becomes the new id only on success.
TreeReturnCode cXObject::TryCreateObject(StackElem* elem, XPrimParam param)
{
    const CreateObjectParam p = param.createObject();
    if (!elem || !fModule) return kFalseComplete;
    ObjectFolder* const folder = GetFolder();

    ObjSelector* sel = nullptr;
    // This flag wins over both GUID forms, and the frame's stack object is then read as a
    // neighbour id, not as an object id.
    if (p.GetCreateNeighborInStackObj()) {
        sel = Globs::pNeighborhood ? Globs::pNeighborhood->GetNeighborSelector(elem->fObjectID) : nullptr;
    } else if (p.GetUseGUID()) {
        // Temp 1 is the high half and temp 2 the low half. The uint16_t casts stop a negative low
        // half from spreading its sign over the high one: temps 1 and -1 give 0x0001FFFF, not
        // 0xFFFFFFFF.
        const int32_t guid = int32_t((uint32_t(uint16_t(GetTemp(1))) << 16) | uint16_t(GetTemp(2)));
        sel = folder ? folder->GetSelectorByGUID(guid) : nullptr;
    } else {
        if (p.guid() == 0) return RaiseError(kErrNoGUID);
        sel = folder ? folder->GetSelectorByGUID(p.guid()) : nullptr;
    }
    if (!sel) return kFalseComplete;
    // The main step cannot wait on a load, so it asks again next tick; a
    // caller outside it has nothing to come back to and goes on.
    ObjectFolder* const typeFolder = sel->GetFolder() ? sel->GetFolder() : folder;
    // ForceDataPreload stands before the sInMainZad test, so the load is asked for on either path.
    // Nothing has been made yet, so running the node again repeats only lookups.
    if (typeFolder && !typeFolder->ForceDataPreload(sel, false) && TreeZad::sInMainZad) return kEngaged;

    // Defaults for places that don't override them: the caller's level, no container, no room to
    // match and no wall to test.
    int32_t level = GetLevel();
    FTilePt point(-1, -1);
    cXObject* container = nullptr;
    int32_t room = -1;
    int32_t wallSide = kNoWallSide;
    bool inWorld = true;
    const int32_t myDir = GetData(1);
    switch (p.where()) {
        case 0:
            point = GetLocation();
            point += FTilePt(myDir);
            break;
        // With the caller as container, the object goes into its slot 0 and not onto the tile.
        case 1:
        case 2:
            point = GetLocation();
            container = this;
            break;
        case 3:
        // Place 3 is a step ahead of the stack object and place 4 its own spot. Its room is kept
        // for both, so the chosen tile must later prove to be in the same room.
        case 4: {
            cXObject* const stack = GetObjectFromID(elem->fObjectID);
            if (!stack) return kFalseComplete;
            point = stack->GetLocation();
            if (p.where() == 3) point += FTilePt(int(stack->GetData(1)));
            level = stack->GetLevel();
            room = stack->GetRoom();
            break;
        }
        case 5:
            point = GetLocation();
            break;
        // Stays out of the world: the point remains (-1, -1), and both the tile tests and the
        // placement are skipped.
        case 6:
            level = 1;
            inWorld = false;
            break;
        // Place 7 takes the target's id from the first parameter and place 8 from a local. A
        // missing parameter or a local index out of range is an error of the tree; an id that
        // names no object is a plain false.
        case 7:
        case 8: {
            int16_t id = 0;
            if (p.where() == 7) {
                if (elem->fNumParams == 0) return RaiseError(kErrCreateFrameVariable);
                id = elem->GetParams()[0];
            } else {
                if (p.local() < 0 || p.local() >= elem->fNumLocalVars) return RaiseError(kErrCreateFrameVariable);
                id = elem->GetLocals()[p.local()];
            }
            cXObject* const at = GetObjectFromID(id);
            if (!at) return kFalseComplete;
            point = at->GetLocation();
            level = at->GetLevel();
            break;
        }
        case 9: {
            if (p.local() < 0 || p.local() >= elem->fNumLocalVars) return RaiseError(kErrCreateFrameVariable);
            // The local is a direction relative to the caller's facing. Local 6 with facing 4
            // gives 10 & 7 = 2, and a negative sum wraps as well: -2 becomes 6.
            const int32_t turn = (int32_t(elem->GetLocals()[p.local()]) + myDir) & 7;
            int dx = 0;
            int dy = -1;
            CardinalRotateCoords(turn, dx, dy);
            point = GetLocation();
            point += FTilePt(dx, dy);
            // The side of the new tile that looks back at the caller: for turn 2 this is 6. A wall
            // there would stand between the two.
            wallSide = (turn + 4) & 7;
            break;
        }
        default:
            return kFalseComplete;
    }

    if (p.GetNoDuplicate() && AnyOfTypeOnTile(point, level, sel)) return kFalseComplete;
    if (p.GetEmptyTilesOnly() && AnyOnTile(point, level)) return kFalseComplete;
    if (inWorld) {
        cFixedWorld* const world = GetFixedWorld();
        const CTilePt tile(point.x.Integer(), point.y.Integer(), level);
        if (!world || world->OutOfBounds(CTilePt(tile.mX, tile.mY, 0))) return kFalseComplete;
        // The same bit that MarkTiles sets and clears as kUnroutableFlag; a tile carrying it takes
        // no new object.
        if ((world->GetFlags(tile) & 0x10) != 0) return kFalseComplete;
        if (room >= 0 && world->GetRoom(tile) != uint16_t(room)) return kFalseComplete;
        if (wallSide != kNoWallSide && (GetWallBlockFlagsAtTile(tile, wallSide) & 1) != 0) return kFalseComplete;
    }

    const int16_t newID = fModule->MakeNewOutOfWorldObject(sel);
    cXObject* const obj = newID ? GetObjectFromID(newID) : nullptr;
    if (!obj) return kFalseComplete;

    // Turned before CanPlace, so the test and the placement both see the final facing. Four turns
    // bound the loop even if the stack object's facing is never met.
    if (p.GetUseDirectionOfStackObj()) {
        if (cXObject* const stack = GetObjectFromID(elem->fObjectID))
            for (int32_t i = 0; i < 4 && obj->GetData(1) != stack->GetData(1); ++i) obj->Turn(1);
    }

    if (inWorld) {
        cXMTObject* const mt = obj->GetMTObject();
        const bool dynamicGroup = mt && mt->IsDynamic();
        // The group is centred before the test and merged only after it has been placed.
        if (dynamicGroup) point.CenterOnTile();
        // A person refused at the exact spot gets a second try through TryFindSafeLocForVok; other
        // objects don't.
        if (!obj->CanPlace(point, level, container, 0) &&
            !(obj->IsPerson() && TryFindSafeLocForVok(obj, point, level, container, 0))) {
            fModule->KillObject(newID);
            return kFalseComplete;
        }
        obj->Place(point, level, container, 0);
        if (dynamicGroup) mt->MergeInPlace();
    }

    if (p.GetCreateNeighborInStackObj()) {
        cXPerson* const person = obj->GetPerson();
        if (person && person->IsVisitor()) {
            Behavior* const beh = person->GetBehavior();
            // Tree id 0 means the behaviour has no such tree, and the visitor simply goes without
            // it.
            const int16_t tree = beh ? beh->GetTreeIDByName("init visitor") : int16_t(0);
            if (tree != 0) person->RunOneTickTree(beh, person->GetID(), tree, TreeArgs{});
        }
    }

    if (p.GetPassMyIDAndStackObjID() || p.GetPassTemp0()) {
        // The two hand-overs both claim parameter 0; the object stays made.
        if (p.GetPassMyIDAndStackObjID() && p.GetPassTemp0()) return RaiseError(kErrPassConflict);
        // The values go into the new object's bottom frame. When that frame has no parameters, the
        // stack object can still be handed over, but temp 0 has nowhere to go.
        StackElem* const first = obj->GetStackSize() > 0 ? obj->GetNthElem(0) : nullptr;
        if (first && first->fNumParams > 0) {
            if (p.GetPassMyIDAndStackObjID()) {
                first->GetParams()[0] = GetID();
                first->fObjectID = elem->fObjectID;
            } else {
                first->GetParams()[0] = GetTemp(0);
            }
        } else if (first && p.GetPassMyIDAndStackObjID()) {
            first->fObjectID = elem->fObjectID;
        }
    }

    // Overwritten last, because the turning and the hand-over above still need the old stack
    // object.
    elem->fObjectID = newID;
    return kTrueComplete;
}

TreeReturnCode cXObject::TryPreloadObject(StackElem*, XPrimParam param)
{
    const PreloadObjectParam p = param.preloadObject();
    ObjectFolder* const folder = GetFolder();
    // Unloading ignores the GUID: it frees whatever the folder holds unused, not one named type.
    if (p.GetUnload()) {
        if (folder) folder->FreeUnusedData();
        return kTrueComplete;
    }
    ObjSelector* const sel = p.guid() != 0 && folder ? folder->GetSelectorByGUID(p.guid()) : nullptr;
    if (!sel) return kFalseComplete;
    ObjectFolder* const typeFolder = sel->GetFolder() ? sel->GetFolder() : folder;
    // folder cannot be null here, since sel was found through it. The node keeps answering
    // kEngaged until the data is in.
    return typeFolder->ForceDataPreload(sel, false) ? kTrueComplete : kEngaged;
}

// Picks a tile, lets anything fireproof or already burning on it veto the burn, then lights the
// bare tile, each part of a multi-tile group, or the single object found.
TreeReturnCode cXObject::TryBurn(StackElem* elem, XPrimParam param)
{
    const BurnParam p = param.burn();
    cXObject* const stack = elem ? GetObjectFromID(elem->fObjectID) : nullptr;
    if (!stack) return RaiseError(kErrCreateNoStackObject);
    if (!stack->IsInWorld() || !fModule) return kFalseComplete;
    ObjectFolder* const folder = GetFolder();
    ObjSelector* const fire = folder ? folder->GetSelectorByGUID(kFireGUID) : nullptr;

    FTilePt point = stack->GetLocation();
    const int32_t level = stack->GetLevel();
    const int32_t dir = stack->GetData(1);
    if (p.what() == 1) point += FTilePt(int(dir));
    cFixedWorld* const world = GetFixedWorld();
    const CTilePt tile(point.x.Integer(), point.y.Integer(), level);
    if (!world || world->OutOfBounds(tile)) return kFalseComplete;

    if (p.what() == 1) {
        const TileWalls walls = world->GetWall(tile);
        if (walls.HasDiagonal()) return kFalseComplete;
        // Eight-way facings are halved into quarter turns, so facing 6 turns the segment three
        // times. A wall on that side stops the fire unless its style is a door's.
        const int32_t facing = TileWalls::RotateSegment(kBottomLeft, dir / 2);
        if (walls.HasWall(facing) && !IsDoorStyle(walls.GetStyle(facing))) return kFalseComplete;
    }

    cXObject* target = nullptr;
    for (ObjectIterator it = ObjectsAtTile(point, level); !it.finished(); ++it) {
        cXObject* const o = *it;
        if (!OnLevel(o, level)) continue;
        if (o->IsFireproof() || o->GetGUID() == kFireGUID) return kFalseComplete;
        // The last burnable object in tile order becomes the target, but the loop still runs on,
        // as a later one may veto.
        if (o->CanBurn()) target = o;
    }

    const int32_t fires = CountFires(fModule);
    if (fires + 1 > kMaxFires) return kFalseComplete;

    if (!target) {
        if (!fire || !fire->IsPreloaded()) return RaiseError(kErrFireNotLoaded);
        return MakeAndPlace(fModule, fire, point, level) ? kTrueComplete : kFalseComplete;
    }

    if (!target->CanBurn()) return kFalseComplete;
    if (!p.GetAllowBusyObjects() && (target->IsOccupied() || target->GetData(62) > 0)) return kFalseComplete;

    if (target->IsMultiTile()) {
        cXMTObject* const lead = target->GetMTObject() ? target->GetMTObject()->GetFirstMultiTileObject() : nullptr;
        if (!lead || lead->IsDynamic()) return kFalseComplete;
        const int32_t limit = fModule->GetNumObjects();
        int32_t parts = 0;
        for (cXMTObject* part = lead; part && parts < limit; part = part->GetNextMultiTileObject()) ++parts;
        // Each part counts as a fire, so the group burns whole or not at all: 4 parts with 26
        // fires make 30 and pass, with 27 they are refused.
        if (parts + fires > kMaxFires) return kFalseComplete;
        bool started = false;
        int32_t left = limit;
        // The call stands left of the ||, so each part is tried even after one has caught.
        for (cXMTObject* part = lead; part && left-- > 0; part = part->GetNextMultiTileObject())
            started = StartFireAtObjectLoc(part, fire) || started;
        return started ? kTrueComplete : kFalseComplete;
    }

    if (cXPerson* const person = target->GetPerson()) {
        // Cleanup puts the person back in everyday clothes; a burning person
        // keeps what they wore.
        SAnimator2* const animator = person->GetSAnimator();
        const int32_t costume = animator ? animator->GetLastCostume() : 0;
        person->Cleanup(nullptr);
        if (animator) animator->SetLastCostume(costume);
        // StartFireAtObjectLoc centres its fire on the tile, so the person is centred first and
        // both end up at the same spot.
        FTilePt centre = person->GetLocation();
        centre.CenterOnTile();
        person->Place(centre, person->GetLevel(), nullptr, 0);
        person->ForceLocation();
    }
    return StartFireAtObjectLoc(target, fire) ? kTrueComplete : kFalseComplete;
}
