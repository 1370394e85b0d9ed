// Where the object tools may put an object and the putting itself: creating
// and destroying objects for the tools, the placement tests (an object that
// does not fit on the floor may go into a fitting slot of what stands there),
// the player's final drop, turning, and the tint that shows whether the
// object's current position is valid. A refused test leaves its reason in
// gPlacementError: 11 occupied, 36 only a counter would take it.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>
#include <vector>

class cXObject;
class IVokInstance;

namespace InteractorModule {

// Where an object went: into a container's slot or onto the floor.
// m_bOrientToContainer is the caller's: turn the object to face like its
// container.
struct PlacementData {
    int16_t m_ContainerID = 0;
    int16_t m_SlotNum = 0;
    bool m_bPlacedInSlot = false;
    bool m_bOrientToContainer = false;
};

// The data words these functions read.
constexpr int32_t kObjDataDirection = 1;
constexpr int32_t kObjDataSlotHeightMask = 4;
constexpr int32_t kObjDataRotationIncrement = 23;
constexpr int32_t kObjDataUserFlags = 43;
constexpr int16_t kUserFlagDeletable = 0x8;
constexpr int16_t kCounterHeightBit = 0x8;
constexpr int32_t kPlacementOccupied = 11;
constexpr int32_t kPlacementCounterOnly = 36;

// A chain read from a save may loop: no walk takes more steps than the
// module has objects.
int32_t ChainLimit();
template <class Part, class Fn>
void ForEachPart(Part* lead, Fn&& fn)
{
    int32_t steps = ChainLimit();
    for (Part* part = lead; part && steps-- > 0; part = part->GetNextMultiTileObject()) fn(part);
}

// A new object outside the world of the master type of the GUID's type;
// null when the folder has no such type.
cXObject* CreateObjectFromGUID(uint32_t guid);
bool CanObjectBeDestroyed(cXObject* obj);
// Refused unless destroyable, except for the place tool, which may throw
// away the object it created, and for the caller that says so (undo takes
// back what it made or moved, whatever the flag).
bool DestroyObject(cXObject* obj, bool evenUndeletable = false);
cXObject* GetObjectFromInt16(int16_t id);
// The first part of a multi-tile group, else the object itself.
cXObject* GetLeadObjectImpl(cXObject* obj);
bool IsObjectInRange(cXObject* obj);

// Centres location on its tile (the caller's point changes) and sets level
// to the object's level.
bool CoreIsLegalToPlace(cXObject* obj, FTilePt& location, int& level);
bool IsLegalToPlaceMultiTileAtLocation(cXObject* obj, FTilePt& location);
// On refusal with 11, looks for the first fitting slot of what stands on the
// tile; result, when given, learns that slot.
bool IsLegalToPlaceSingleTileAtLocation(cXObject* obj, FTilePt& location, PlacementData* result);
// False for an object in the world: the caller picks it up first.
bool IsLegalToPlaceAtLocation(cXObject* obj, FTilePt& location, PlacementData* result);
// The player's drop of the object in hand; on refusal it stays picked up.
bool FinalUserPlaceObject(cXObject* obj, PlacementData* result);
void UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(cXObject* obj);
void SetDirection(int direction, cXObject* obj);

// The drawables of the object (every part's, once each, for a fixed
// multi-tile group).
void GetObjectInstancesList(cXObject* obj, std::vector<IVokInstance*>& list);
void ShadeModelToShowValidState(cXObject* obj, bool valid);

}  // namespace InteractorModule
