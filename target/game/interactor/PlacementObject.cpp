/*
 * Carries one object for a tool and keeps a grid of tiles in step with it. Creating or grabbing
 * fills the hand and builds the grid; after that Pickup, Place and Rotate lift and put down both
 * together, until Drop, Destroy or Reset empties the hand and kills the grid. A legality test
 * lifts the pair as a side effect, so whoever calls it must put them down again. Lifts and
 * placements of the object itself run with a global handling flag raised, and the flag's earlier
 * value is restored afterwards.
 */
#include "target/game/interactor/PlacementObject.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/BluePrintGrid.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/ui/core/UISimulatorSupport.h"

#include <new>

namespace InteractorModule {

namespace {

// The dispatch that tells the lot a grid was put down.
constexpr int16_t kCmdGridObjectCreated = 138;
// Compared with a strict greater-than, so a value of exactly 1.0 still lets a new object through.
constexpr float kFireCodeLimit = 1.0f;

// The simulator's placement code lets the tools' own lifts and drops by
// without recounting the lot; the flag is up only for the call.
class HandlingPlacement {
public:
    // The earlier value is kept instead of assuming false, so a guard nested inside Rotate, which
    // raises the flag by hand, leaves it up when it ends.
    HandlingPlacement() : m_was(Globs::s_handlingPlacementObject) { Globs::s_handlingPlacementObject = true; }
    ~HandlingPlacement() { Globs::s_handlingPlacementObject = m_was; }
    HandlingPlacement(const HandlingPlacement&) = delete;
    HandlingPlacement& operator=(const HandlingPlacement&) = delete;

private:
    bool m_was;
};

// Null stands for a null object, a single-tile one or one without a chain; callers take that as
// the cue to treat the object alone.
cXMTObject* MultiTileLead(cXObject* object)
{
    if (!object || !object->IsMultiTile()) return nullptr;
    cXMTObject* const mt = object->GetMTObject();
    return mt ? mt->GetFirstMultiTileObject() : nullptr;
}

bool CanPutDown(cXObject* object, const FTilePt& tile, int32_t level)
{
    return object->CanPlace(tile, level, nullptr, 0);
}

void PutDownIfAllowed(cXObject* object, const FTilePt& tile, int32_t level)
{
    if (CanPutDown(object, tile, level)) object->Place(tile, level, nullptr, 0);
}

// Gives the contents the same single step as their holder, so they keep their facing relative to
// it. Multi-tile contents are passed over, and a holder without slots is left alone.
void TurnContents(cXObject* holder)
{
    for (int32_t slot = holder->CountObjectSlots() - 1; slot >= 0; --slot) {
        cXObject* const held = holder->GetContainedObject(slot);
        if (held && !held->IsMultiTile()) held->Turn(1);
    }
}

}  // namespace

PlacementObject::PlacementObject() { m_bOverrideLocation.Set(0, 0); }

void PlacementObject::ClearDrawOverride()
{
    m_bDrawOverrideFlag = false;
    m_bOverrideLocation.Set(-1000, -1000);
}

bool PlacementObject::CreateNewPlacementObjectFromGuid(uint32_t guid, uint8_t colourIndex)
{
    if (ObjectIsInHand()) return false;
    if (UISimulatorSupport::FireMarshall::GetCompositeFireValue(true) > kFireCodeLimit) return false;
    m_ObjInHand = CreateObjectFromGUID(guid);
    if (m_ObjInHand) {
        SetObjectColor(m_ObjInHand, colourIndex);
        CreateGridObject(m_ObjInHand->GetLocation(), m_ObjInHand);
        m_bOverrideLocation = m_ObjInHand->GetLocation();
        RecomputeLightingGrid(m_ObjInHand);
    }
    return ObjectIsInHand();
}

// Any part of a multi-tile object leads to its lead, so the whole object is grabbed. Position and
// facing are saved before CreateGridObject calls UserPickup on it, since Reset later relies on
// them.
bool PlacementObject::GrabExistingObjectInstanceFromId(int16_t id)
{
    cXObject* const found = GetObjectFromInt16(id);
    if (!found) return false;
    cXObject* const lead = GetLeadObjectImpl(found);
    if (!lead || !lead->UserCanPickup()) return false;
    m_ObjInHand = lead;
    m_originalPos = lead->GetLocation();
    m_bOverrideLocation = m_originalPos;
    m_originalDir = lead->GetData(kObjDataDirection);
    CreateGridObject(m_originalPos, lead);
    UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(lead);
    return true;
}

// The world checks make a repeated call harmless: whatever is already lifted is left as it is.
void PlacementObject::Pickup()
{
    if (m_ObjInHand && m_ObjInHand->IsInWorld()) {
        HandlingPlacement handling;
        m_ObjInHand->Pickup();
    }
    if (m_pGridObjLead && m_pGridObjLead->IsInWorld()) m_pGridObjLead->Pickup();
}

// Needs an object in hand; the callers check that. If the container named in the data no longer
// exists, the object goes onto the tile itself with slot 0.
void PlacementObject::PlaceObjectAt(const FTilePt& tile, const PlacementData& data)
{
    cXObject* const container = data.m_bPlacedInSlot ? GetObjectFromInt16(data.m_ContainerID) : nullptr;
    m_ObjInHand->Place(tile, 1, container, container ? data.m_SlotNum : 0);
}

// The grid decides for both: if it cannot stand on the tile, the object is not put down either and
// stays as it was, lifted if a legality test came first.
void PlacementObject::Place(const FTilePt& tile, PlacementData& data)
{
    if (!m_ObjInHand || !m_pGridObjLead || !CanPutDown(m_pGridObjLead, tile, 1)) return;
    {
        HandlingPlacement handling;
        PlaceObjectAt(tile, data);
    }
    m_pGridObjLead->Place(tile, 1, nullptr, 0);
}

bool PlacementObject::IsLegalToPlaceAtLocation(FTilePt& tile, PlacementData& data)
{
    if (!m_ObjInHand) return false;
    Pickup();
    return InteractorModule::IsLegalToPlaceAtLocation(m_ObjInHand, tile, &data);
}

bool PlacementObject::Drop(PlacementData* data)
{
    if (!m_ObjInHand || !FinalUserPlaceObject(m_ObjInHand, data)) {
        UISimulatorSupport::play_sound(kErrorSound);
        return false;
    }
    // Only the pointer is let go; the object stays in the world where the final placement put it.
    // The grid has no further use and is killed.
    m_ObjInHand = nullptr;
    DestroyGridObject(m_pGridObjLead);
    ClearDrawOverride();
    return true;
}

bool PlacementObject::CanObjectBeDestroyed()
{
    return m_ObjInHand && InteractorModule::CanObjectBeDestroyed(m_ObjInHand);
}

bool PlacementObject::Destroy(bool evenUndeletable)
{
    bool destroyed = false;
    if (m_ObjInHand) {
        {
            HandlingPlacement handling;
            destroyed = DestroyObject(m_ObjInHand, evenUndeletable);
        }
        m_ObjInHand = nullptr;
        ClearDrawOverride();
    }
    if (m_pGridObjLead) DestroyGridObject(m_pGridObjLead);
    return destroyed;
}

void PlacementObject::Reset()
{
    // The facing is restored first, so that the legality test in ResetLocation sees the footprint
    // as it originally stood. The hand is emptied last, because the steps before it work on the
    // object.
    ResetDirection();
    ResetLocation();
    cXObject* const object = m_ObjInHand;
    if (object && (object->IsStructure() || object->IsDoor() || object->IsWindow() || object->IsGate())) {
        if (cXMTObject* const lead = MultiTileLead(object))
            ForEachPart(lead, [](cXMTObject* part) { part->RunTree(kOEP_userPlacement, 0, nullptr); });
        else
            object->RunTree(kOEP_userPlacement, 0, nullptr);
    }
    DestroyGridObject(m_pGridObjLead);
    m_ObjInHand = nullptr;
    ClearDrawOverride();
}

void PlacementObject::ResetDirection() { SetDirection(m_originalDir); }

void PlacementObject::SetDirection(int direction)
{
    if (!m_ObjInHand) return;
    HandlingPlacement handling;
    InteractorModule::SetDirection(direction, m_ObjInHand);
}

void PlacementObject::ResetLocation()
{
    if (!m_ObjInHand) return;
    PlacementData data;
    // The result does not decide whether the object goes back; it is put at its original tile
    // regardless. The test also fills data, so an object that stood in a container slot can return
    // to it.
    const bool legal = IsLegalToPlaceAtLocation(m_originalPos, data);
    Pickup();
    if (legal && m_ObjInHand->IsMultiTile()) {
        if (ObjectModule* const module = GetObjectModule())
            if (cXMTObject* const lead = MultiTileLead(m_ObjInHand))
                ForEachPart(lead, [module](cXMTObject* part) {
                    module->SetZadFlag(part->GetID(), ObjectModule::kSF_Enabled, true);
                });
        // Clears only the lowest highlight bit and keeps the others: a value of 5 becomes 4.
        m_ObjInHand->SetHilite(m_ObjInHand->GetHilite() & ~1);
    }
    PlaceObjectAt(m_originalPos, data);
    UpdateAllObjectsInWorldAfterFirstPickupOrFinalPlace(m_ObjInHand);
    ShadeModelToShowValidState(m_ObjInHand, true);
}

// Moves the facing by 2 and wraps within 0 to 6: CW takes 6 to 0, CCW takes 0 to 6. Object, grid
// and contents turn together, then the pair goes back down at the same tile.
void PlacementObject::Rotate(RotateDirection direction)
{
    cXObject* const object = m_ObjInHand;
    if (!object || !m_pGridObjLead) return;
    const int32_t facing = object->GetData(kObjDataDirection);
    int32_t target = facing;
    if (direction == CCW) {
        target = facing - 2;
        if (target < 0) target = 6;
    } else {
        target = facing + 2;
        if (target > 6) target = 0;
    }
    if (target == facing) return;

    FTilePt location = object->GetLocation();
    const bool was = Globs::s_handlingPlacementObject;
    Globs::s_handlingPlacementObject = true;
    if (object->IsInWorld()) object->Pickup();
    if (m_pGridObjLead->IsInWorld()) m_pGridObjLead->Pickup();
    cXMTObject* const lead = MultiTileLead(object);
    // Turn is always given the same step, so a CCW request goes the long way round until the
    // facing matches. The limit of 8 stops the loop if the target never comes up.
    for (int32_t turn = 0; turn < 8 && object->GetData(kObjDataDirection) != target; ++turn) {
        object->Turn(1);
        m_pGridObjLead->Turn(1);
        if (lead)
            ForEachPart(lead, [](cXMTObject* part) { TurnContents(part); });
        else
            TurnContents(object);
    }

    PlacementData data;
    ObjSelector* const type = object->GetSelector();
    const ResData resData = type ? UISimulatorSupport::GetResDataFromSelector(type) : ResData();
    data.m_bOrientToContainer = resData && resData.Get<ResDataLayout::bIsSink>() != 0;
    if (IsLegalToPlaceAtLocation(location, data)) {
        PlaceObjectAt(location, data);
        object->ForceLocation();
    } else {
        Place(location, data);
    }
    Globs::s_handlingPlacementObject = was;

    // The legality test lifted the grid too, and the legal branch puts down only the object, so
    // the grid is returned here. Its offsets are then copied afresh, as turning a multi-tile
    // object moves its parts.
    PutDownIfAllowed(m_pGridObjLead, location, m_pGridObjLead->GetLevel());
    AssignOffsetsToGridObject(m_pGridObjLead, object);
    OrientObjectInstance(object);
}

void PlacementObject::SetShaderToValidState(bool valid)
{
    cXObject* const object = m_ObjInHand;
    if (!object) return;
    ShadeModelToShowValidState(object, valid);
    const bool multiTile = object->IsMultiTile();
    const cFixedWorld* const world = GetFixedWorld();
    ForEachPart(m_pGridObjLead, [&](cXMTObject* part) {
        bool shown = valid;
        if (multiTile && !valid && world) {
            // Only the tiles that spoil the placement show it.
            const CTilePt tile(object->GetLocation().x.Integer() + part->GetXOff(),
                               object->GetLocation().y.Integer() + part->GetYOff(), 0);
            // Each part is judged by its own tile: with the object at (10, 12), a part offset by
            // (1, 0) tests (11, 12). Single-tile objects and valid placements skip this and show
            // the overall result.
            shown = !world->OutOfBounds(tile) && world->IsBuildable(tile);
        }
        if (IVokInstance* const drawable = part->GetIVokInstance()) {
            // Both highlights are set each time, one the opposite of the other, so the shade from
            // the previous tile does not linger.
            drawable->SetHighlight(IVokInstance::kPlacementValid, shown);
            drawable->SetHighlight(IVokInstance::kPlacementError, !shown);
        }
    });
}

bool PlacementObject::SetObjectColor(cXObject* object, uint8_t colour)
{
    if (!object) return false;
    // The drawables read the colour from their objects.
    object->SetColorIndex(colour);
    if (cXMTObject* const lead = MultiTileLead(object))
        ForEachPart(lead, [colour](cXMTObject* part) { part->SetColorIndex(colour); });
    return true;
}

void PlacementObject::CreateGridObject(const FTilePt& tile, cXObject* object)
{
    BluePrintGrid::SetObjectInHand(object);
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(int32_t(kGridTileGUID)) : nullptr;
    if (!type || !object) return;
    if (cXMTObject* const lead = MultiTileLead(object)) {
        // One grid tile for each part of the object: three parts give a chain of three. The
        // offsets are copied only once the whole chain exists.
        ForEachPart(lead, [&](cXMTObject*) { CreateGridTile(type); });
        if (!m_pGridObjLead) return;
        lead->UserPickup(false);
        m_pGridObjLead->Reset(true);
        AssignOffsetsToGridObject(m_pGridObjLead, lead);
    } else {
        if (!CreateGridTile(type)) return;
        object->UserPickup(false);
        m_pGridObjLead->Reset(true);
        m_pGridObjLead->SetOffsets(0, 0, 0);
    }
    PutDownIfAllowed(m_pGridObjLead, tile, 1);
    ForEachPart(m_pGridObjLead, [](cXMTObject* part) { part->SetMiscFlag(kGridMiscFlag, true); });
    GlobalDispatch(kCmdGridObjectCreated, m_pGridObjLead->GetID());
}

// The first tile made becomes the lead, and later ones receive it in their constructor, which ties
// them into one chain. An id of 0 from AddObject means the module did not take the tile, so it is
// deleted here; otherwise the module is the one to kill it.
cXMTObject* PlacementObject::CreateGridTile(ObjSelector* type)
{
    ObjectModule* const module = GetObjectModule();
    if (!type || !module) return nullptr;
    cXMTObject* const tile = new (std::nothrow) cXMTObject(type, m_pGridObjLead, module);
    if (!tile) return nullptr;
    if (module->AddObject(tile, 0) == 0) {
        delete tile;
        return nullptr;
    }
    if (!m_pGridObjLead) m_pGridObjLead = tile;
    InitializeGridObject(tile);
    return tile;
}

bool PlacementObject::InitializeGridObject(cXMTObject* tile)
{
    if (!tile) return false;
    tile->Initialize();
    EGlobal::AllocInstance(tile);
    return true;
}

void PlacementObject::AssignOffsetsToGridObject(cXMTObject* grid, cXObject* object)
{
    cXMTObject* const lead = MultiTileLead(object);
    if (!grid || !lead) return;
    lead->AssignOffsets();
    cXMTObject* part = lead;
    int32_t steps = ChainLimit();
    // Walks both chains side by side, first tile with first part, second with second, and stops at
    // the end of the shorter. The step limit keeps a chain that loops back on itself from running
    // forever.
    for (cXMTObject* tile = grid->GetFirstMultiTileObject(); tile && part && steps-- > 0;
         tile = tile->GetNextMultiTileObject(), part = part->GetNextMultiTileObject())
        tile->SetOffsets(part->GetXOff(), part->GetYOff(), part->GetLevelOff());
}

// Takes the pointer by reference so that the caller's member becomes null along with the grid.
// With no grid it still clears the object known to BluePrintGrid.
void PlacementObject::DestroyGridObject(cXMTObject*& grid)
{
    BluePrintGrid::SetObjectInHand(nullptr);
    if (!grid) return;
    if (ObjectModule* const module = GetObjectModule()) module->KillObject(grid->GetFirstMultiTileObject()->GetID());
    grid = nullptr;
}

}  // namespace InteractorModule
