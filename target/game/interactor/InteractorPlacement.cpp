/*
 * Creates, tests, turns, drops and destroys the objects the player tools handle, and tints them by
 * whether their spot is valid. A drop runs from FinalUserPlaceObject through the placement tests
 * to UserPlace: the floor is tried first, and a single-tile object refused as occupied is then
 * offered the slots of what stands on the tile. The chosen slot travels in a PlacementData, the
 * reason for a refusal in the global gPlacementError. IsLegalToPlaceAtLocation refuses an object
 * still in the world, so the pickup has to come first.
 */
#include "target/game/interactor/InteractorPlacement.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/TileDirection.h"

#include <algorithm>

namespace InteractorModule {

namespace {

// The parts of a fixed multi-tile group from its lead, or null for a single
// tile or a dynamic group.
cXMTObject* FixedGroupLead(cXObject* obj)
{
    // Null also covers a multi-tile object without a group record; callers then fall back on the
    // object alone.
    if (!obj->IsMultiTile()) return nullptr;
    cXMTObject* const mt = obj->GetMTObject();
    if (!mt || mt->IsDynamic()) return nullptr;
    return mt->GetFirstMultiTileObject();
}

// The drawables carried on a chain of slot-0 contents.
void TintCarried(cXObject* holder, bool valid)
{
    // Only slot 0 is followed: a plate on a tray on a table is reached, but what lies in the
    // table's second slot is not.
    int32_t steps = ChainLimit();
    for (cXObject* carried = holder->GetContainedObject(0); carried && steps-- > 0;
         carried = carried->GetContainedObject(0)) {
        if (IVokInstance* const drawable = GetObjectInstance(carried)) {
            drawable->SetObjOrient();
            drawable->SetPlacementError(!valid);
        }
    }
}

CTilePt TileOf(const FTilePt& p, int32_t level) { return CTilePt(p.x.Integer(), p.y.Integer(), level); }

// The facing for an object going into the container's slot: the container's,
// except that a multi-tile container turns it a quarter at a time away from
// an obstacle in front; blocked all round, the object keeps its own.
int32_t FacingInContainer(cXObject* obj, cXObject* container, int32_t level)
{
    // Directions count in eighths of a turn, so adding 2 turns a quarter: from 0, the tiles ahead
    // at 0, 2, 4 and 6 are probed and the first free one wins.
    int32_t direction = container->GetData(kObjDataDirection);
    if (!container->IsMultiTile()) return direction;
    for (int32_t tries = 0; tries < 4; ++tries, direction += 2) {
        int x = container->GetLocation().x.Integer();
        int y = container->GetLocation().y.Integer();
        OffsetCoordsInDirection(direction, x, y);
        FTilePt ahead(x, y);
        ahead.CenterOnTile();
        if (!obj->GetObstacleAtLocation(ahead, level, false)) return direction;
    }
    return obj->GetData(kObjDataDirection);
}

bool HeightFits(const ObjectSlot& slot, uint16_t heightMask)
{
    // One bit in common is enough: a slot whose height gives 0x4 fits a mask of 0xC but not one of
    // 0x8.
    return (ObjectSlot::GetHeightMask(slot.GetHeight()) & heightMask) != 0;
}

}  // namespace

int32_t ChainLimit()
{
    // One step more than there are objects lets an unlooped chain reach its end. Without a module
    // the limit is 0, and walks visit nothing.
    const ObjectModule* const module = GetObjectModule();
    return module ? module->GetNumObjects() + 1 : 0;
}

void RecomputeLightingGrid(cXObject*) {}

cXObject* CreateObjectFromGUID(uint32_t guid)
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjectModule* const module = GetObjectModule();
    if (!folder || !module) return nullptr;
    ObjSelector* const sel = folder->GetSelectorByGUID(int32_t(guid));
    if (!sel) return nullptr;
    // The module returns an id, so the new object has to be looked up by it.
    return module->GetObjectFromID(module->MakeNewOutOfWorldObject(folder->GetMasterSelector(sel)));
}

bool CanObjectBeDestroyed(cXObject* obj)
{
    // The flag is read from the very part passed in, not from the lead of its group.
    if (!obj || (obj->GetData(kObjDataUserFlags) & kUserFlagDeletable) == 0) return false;
    if (!obj->IsMultiTile()) return obj->GetContainedObject(0) == nullptr;
    cXMTObject* const mt = obj->GetMTObject();
    // A dynamic group, or one without a record, passes whatever it carries; a fixed group is
    // refused as soon as one part holds something in slot 0.
    if (!mt || mt->IsDynamic()) return true;
    bool holds = false;
    ForEachPart(mt->GetFirstMultiTileObject(), [&](cXMTObject* part) { holds = holds || part->GetContainedObject(0); });
    return !holds;
}

bool DestroyObject(cXObject* obj, bool evenUndeletable)
{
    if (!obj) return false;
    bool allowed = evenUndeletable || CanObjectBeDestroyed(obj);
    if (!allowed) {
        const InteractorManager* const manager = InteractorManager::GetSingleton();
        // Only player 0's tool is asked, and only once the manager is initialised.
        allowed = manager->IsInitialized() && manager->GetPlayerInteractorType(0) == PLACE_MANIPULATOR;
    }
    if (!allowed) return false;
    // The object goes first, so that the lot data and the folder's unused data are worked out
    // without it.
    if (ObjectModule* const module = GetObjectModule()) module->KillObject(obj->GetID());
    House::ComputeAndStoreLotData();
    if (ObjectFolder* const folder = GetObjectFolder()) folder->FreeUnusedData();
    return true;
}

cXObject* GetObjectFromInt16(int16_t id)
{
    const ObjectModule* const module = GetObjectModule();
    return module ? module->GetObjectFromID(id) : nullptr;
}

cXObject* GetLeadObjectImpl(cXObject* obj)
{
    if (!obj || !obj->IsMultiTile()) return obj;
    cXMTObject* const mt = obj->GetMTObject();
    return mt ? mt->GetFirstMultiTileObject() : obj;
}

bool IsObjectInRange(cXObject* obj)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!obj || !world) return false;
    const int32_t x = obj->GetLocation().x.Integer();
    const int32_t y = obj->GetLocation().y.Integer();
    // The last tile on an axis is size - 1: in a world 64 wide, x may run from 0 to 63.
    return x >= 0 && x <= world->GetXSize() - 1 && y >= 0 && y <= world->GetYSize() - 1;
}

bool CoreIsLegalToPlace(cXObject* obj, FTilePt& location, int& level)
{
    // Null returns before location or level is written; otherwise both are changed even when the
    // placement is refused.
    if (!obj) return false;
    location.CenterOnTile();
    level = obj->GetLevel();
    return obj->CanPlace(location, level, nullptr, 0) && obj->UserCanPlace(location, level, nullptr, 0);
}

bool IsLegalToPlaceMultiTileAtLocation(cXObject* obj, FTilePt& location)
{
    int level = 0;
    return CoreIsLegalToPlace(GetLeadObjectImpl(obj), location, level);
}

bool IsLegalToPlaceSingleTileAtLocation(cXObject* obj, FTilePt& location, PlacementData* result)
{
    int level = 0;
    if (CoreIsLegalToPlace(obj, location, level)) return true;
    // Only an occupied floor leads on to the slots. Another reason, or a multi-tile object, ends
    // the test with gPlacementError as the floor test left it.
    if (!obj || gPlacementError != kPlacementOccupied || obj->IsMultiTile()) return false;
    // Kept because the slot tests below may overwrite gPlacementError.
    const int32_t refusal = gPlacementError;
    const uint16_t heightMask = uint16_t(obj->GetData(kObjDataSlotHeightMask));
    for (ObjectIterator it(TileOf(location, level)); !it.finished(); ++it) {
        cXObject* const container = *it;
        for (int32_t i = 0; i < container->CountObjectSlots(); ++i) {
            const ObjectSlot* const slot = container->GetObjectSlot(i);
            // The first slot that matches in height and passes UserCanPlace wins, in tile order
            // and then slot order; no better one is looked for.
            if (!slot || !HeightFits(*slot, heightMask) || !obj->UserCanPlace(location, level, container, i)) continue;
            if (result) {
                result->m_ContainerID = container->GetID();
                result->m_SlotNum = int16_t(i);
                result->m_bPlacedInSlot = true;
            }
            const int32_t facing = FacingInContainer(obj, container, level);
            // The test turns the object itself, not just the record. The count is the difference
            // over the increment: facing 6 from direction 2 with increment 2 gives 2 turns, facing
            // 0 from 4 gives -2.
            const int32_t increment = obj->GetData(kObjDataRotationIncrement);
            // Without an increment the object cannot turn at all.
            if (result && result->m_bOrientToContainer && increment != 0)
                obj->Turn((facing - obj->GetData(kObjDataDirection)) / increment);
            return true;
        }
    }
    // A mask of 0x8 has no bits left once the counter bit is removed, so the reason becomes 36;
    // 0xC leaves 0x4 and stays at 11, and so does an empty mask.
    const bool counterOnly = heightMask != 0 && (heightMask & ~kCounterHeightBit) == 0;
    gPlacementError = counterOnly ? kPlacementCounterOnly : refusal;
    return false;
}

bool IsLegalToPlaceAtLocation(cXObject* obj, FTilePt& location, PlacementData* result)
{
    if (!obj || obj->IsInWorld()) return false;
    if (obj->IsMultiTile()) return IsLegalToPlaceMultiTileAtLocation(obj, location);
    return IsLegalToPlaceSingleTileAtLocation(obj, location, result);
}

bool FinalUserPlaceObject(cXObject* obj, PlacementData* result)
{
    if (!obj) return false;
    // Position and range are read before the pickup takes the object out of the world.
    FTilePt location = obj->GetLocation();
    const bool inRange = IsObjectInRange(obj);
    if (obj->IsInWorld()) {
        // The world keeps its rooms and drawables while the tool lifts the
        // object: the drop that follows recomputes them.
        const bool was = Globs::s_handlingPlacementObject;
        Globs::s_handlingPlacementObject = true;
        obj->Pickup();
        Globs::s_handlingPlacementObject = was;
    }
    location.CenterOnTile();
    PlacementData record;
    // The tests write to a copy: the caller's orient wish is honoured, but its record does not
    // learn the slot used here.
    if (result) record = *result;
    if (!IsLegalToPlaceAtLocation(obj, location, &record) || !inRange) return false;
    cXObject* const container = record.m_bPlacedInSlot ? GetObjectFromInt16(record.m_ContainerID) : nullptr;
    obj->UserPlace(location, 1, container, record.m_bPlacedInSlot ? record.m_SlotNum : 0);
    // Takes off a refusal tint that an earlier position may have left on the object.
    ShadeModelToShowValidState(obj, true);
    UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(obj);
    return true;
}

void UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(cXObject* obj)
{
    if (cFixedWorld* const world = GetFixedWorld()) world->ComputeRooms(0);
    EHouse* const house = EGlobal::GetHouse();
    if (house && house->m_pObjectMan) house->m_pObjectMan->ReOrientHouse(false);
    if (!obj || !house) return;
    // Rooms and orientation are redone for every change, null object included; the full
    // recalculation is kept for portals, light sources of value 1 and zero-extent overrides.
    if (obj->GetPortal() || obj->GetObjectLightSource() == 1 || EGlobal::CheckForZeroExtentOverride(obj))
        house->ReCalcHouse();
}

void SetDirection(int direction, cXObject* obj)
{
    if (!obj || obj->GetData(kObjDataDirection) == direction) return;
    // Saved before the pickup, because the object goes back to this same spot afterwards.
    const FTilePt location = obj->GetLocation();
    const int32_t level = obj->GetLevel();
    if (obj->IsInWorld()) obj->Pickup();
    // Eight single turns cover the circle, so a direction the object can't reach ends the loop
    // instead of spinning on.
    for (int32_t step = 0; step < 8 && obj->GetData(kObjDataDirection) != direction; ++step) obj->Turn(1);
    // When the turned object no longer fits, it is left out of the world and the caller has to
    // place it.
    if (obj->CanPlace(location, level, nullptr, 0)) obj->Place(location, level, nullptr, 0);
}

void GetObjectInstancesList(cXObject* obj, std::vector<IVokInstance*>& list)
{
    list.clear();
    if (!obj) return;
    if (cXMTObject* const lead = FixedGroupLead(obj)) {
        ForEachPart(lead, [&](cXMTObject* part) {
            IVokInstance* const drawable = part->GetIVokInstance();
            if (drawable && std::find(list.begin(), list.end(), drawable) == list.end()) list.push_back(drawable);
        });
        return;
    }
    if (IVokInstance* const drawable = obj->GetIVokInstance()) list.push_back(drawable);
}

// Takes one of two paths. A drawable that is a multi-tile part has the whole group's drawables
// tinted, without what they carry; otherwise the object's own drawable is tinted, then the things
// carried in slot 0, part by part for a fixed group. An object without a drawable is left alone,
// and so is what it carries.
void ShadeModelToShowValidState(cXObject* obj, bool valid)
{
    IVokInstance* const own = obj ? GetObjectInstance(obj) : nullptr;
    if (!own) return;
    if (own->IsMultiTilePart()) {
        std::vector<IVokInstance*> list;
        GetObjectInstancesList(obj, list);
        for (IVokInstance* const drawable : list) {
            drawable->SetObjOrient();
            drawable->SetPlacementError(!valid);
        }
        return;
    }
    own->SetPlacementError(!valid);
    if (!obj->IsMultiTile()) {
        TintCarried(obj, valid);
    } else if (cXMTObject* const lead = FixedGroupLead(obj)) {
        ForEachPart(lead, [&](cXMTObject* part) { TintCarried(part, valid); });
    }
}

}  // namespace InteractorModule
