// The object module's share of the tick and of the lot: the post-tick step,
// the one instance of each global type, the passes over every object, the
// global commands it answers, and the people and their selection.
#include "target/game/simulator/object/ObjectModule.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>

namespace {
using DL = ObjDefinitionLayout;

// In ticks: a relationship change made at tick 41 reaches the neighborhood at tick 80.
constexpr int32_t kNeighborhoodPostZadPeriod = 40;
constexpr int32_t kSelectionSwitchTicks = 20;
constexpr int16_t kGlobalKind = 7;
constexpr int16_t kNoRoom = -5;
constexpr uint8_t kTileNotEditable = 0x20;

bool IsGlobalSimulationType(const ObjSelector* sel)
{
    const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
    return def && def.Get<DL::globalSimulationObject>() != 0;
}

// The first part of a group, or the object itself.
bool IsFirstOfGroup(cXObject* obj)
{
    // An object without a group counts as first, so totals built on this take in single objects
    // too.
    cXMTObject* const mt = obj->GetMTObject();
    return !mt || mt->GetFirstMultiTileObject() == mt;
}
}  // namespace

// An incomplete tick neither flushes kills nor tells the neighborhood; the queue and the changed
// flag simply wait for the next complete one. The result is false in every case.
bool ObjectModule::PostZad(bool incomplete)
{
    if (!incomplete) {
        KillQueueFlush();
        cSimulator* const sim = GetSimulator();
        if (fPersonRelationshipsChanged && sim && sim->GetTicks() % kNeighborhoodPostZadPeriod == 0) {
            if (Neighborhood* const hood = GetNeighborhood()) hood->PostZad();
            // Cleared even without a neighborhood, so the change is not kept for one that appears
            // later.
            fPersonRelationshipsChanged = false;
        }
    }
    // Comes after the flush, because a kill there may have left nobody selected.
    if (!GetSelectedPerson()) AdvanceSelectedPerson();
    return false;
}

// Leaves each global type with one instance: the first found in the list stays, later ones are
// killed, and a missing one is made outside the world.
void ObjectModule::UpdateZadObjects()
{
    ObjectFolder* const folder = GetObjectFolder();
    if (!folder) return;
    for (ObjSelector* sel = folder->GetNextSelector(nullptr); sel; sel = folder->GetNextSelector(sel)) {
        const ObjDefinition def = sel->GetDefinition();
        if (!def || def.Get<DL::type>() != kGlobalKind || !IsGlobalSimulationType(sel)) continue;
        bool restart = true;
        bool found = false;
        // A kill may delete the next object as well, so the walk starts over from the head. With
        // three instances, two passes kill one each and the third finds a single one and ends.
        while (restart) {
            restart = false;
            found = false;
            for (cXObject* p = fFirst; p; p = p->GetNext()) {
                if (p->GetSelector() != sel) continue;
                if (!found) {
                    found = true;
                    continue;
                }
                const int16_t id = p->GetID();
                KillObject(id);
                // A kill that could not take it would be met again forever.
                restart = GetObjectFromID(id) == nullptr;
                break;
            }
        }
        if (!found) MakeNewOutOfWorldObject(sel);
    }
}

void ObjectModule::DayChanged()
{
    for (cXObject* p = fFirst; p; p = p->GetNext()) p->DayPassed();
}

// Level 0 stands for all levels. Objects that are themselves on level 0 are first put on level 1,
// whatever level was asked for.
void ObjectModule::UpdateRooms(int32_t level)
{
    cFixedWorld* const world = GetFixedWorld();
    std::vector<cXObject*> updated;
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        if (p->GetLevel() == 0) p->SetLevel(1);
        if (level != 0 && p->GetLevel() != level) continue;
        // Data 29 holds the room; KillObject and the lighting command read it from there.
        p->SetData(29, world->ResolveRoomID(p->GetLocation(), p->GetLevel()));
        if (cXPerson* const person = p->GetPerson()) person->UpdateCurrentRoom();
        updated.push_back(p);
    }
    // The trees run in a second pass, so each of them sees the new rooms of all updated objects
    // and not a mixture of old and new.
    for (cXObject* p : updated) p->RunTree(kOEP_roomChanged, 0, nullptr);
}

// Rebuilds the map from nothing, leaving people out.
void ObjectModule::UpdateInteractionInfluences()
{
    InfluenceMap* const map = GetFixedWorld()->GetInfluenceMap();
    map->RemoveAll();
    for (cXObject* p = fFirst; p; p = p->GetNext())
        if (!p->IsPerson()) map->AddObjectToMap(p);
}

void ObjectModule::UpdateWallAdjacencies()
{
    for (cXObject* p = fFirst; p; p = p->GetNext())
        if (p->RequiresWallAdjacency()) p->UpdateWallAdjacency();
}

void ObjectModule::InvalidateAllRoutes()
{
    for (cXPerson* const person : fPeople) person->InvalidateRoutes();
    cXPortal::DirtyAllRoutes(this);
}

void ObjectModule::BroadcastMessage(const char* treeName, int32_t value)
{
    // The value is cut to 16 bits, so 70000 arrives as 4464; the remaining parameters are zero.
    int16_t params[cXObject::kNumTemps] = {int16_t(value)};
    for (cXObject* p = fFirst; p; p = p->GetNext()) p->RunTree(p->GetBehavior(), 0, treeName, params);
}

// Clears all five results first, so on an empty lot they read as zero and false.
void ObjectModule::ComputeStats(int32_t* evictedValue, int32_t* placedValue, bool* flag59is1, bool* flag59is9,
                                bool* outsideLot)
{
    *evictedValue = 0;
    *placedValue = 0;
    *flag59is1 = false;
    *flag59is9 = false;
    *outsideLot = false;
    cFixedWorld* const world = GetFixedWorld();
    for (cXObject* p = fFirst; p; p = p->GetNext()) {
        // Both flags are tested before the filter below, so global objects and every part of a
        // group can set them.
        if (p->GetData(59) == 1) *flag59is1 = true;
        if (p->GetData(59) == 9) *flag59is9 = true;
        // Only the first part of a group goes on, or the value of a group would be added once for
        // each tile.
        if (p->GetType() == kGlobalKind || !IsFirstOfGroup(p)) continue;
        if (!*outsideLot && p->IsInWorld() && p->IsFromCatalog() &&
            (world->GetFlags(p->GetCTilePt()) & kTileNotEditable) == 0)
            *outsideLot = true;
        if (p->IsDeletedByEvict()) {
            *evictedValue += p->GetCurrentValue();
        } else {
            // Evicted objects never get here, so no value lands in both sums. Build types 0 and 4
            // count towards neither.
            const int16_t buildType = p->GetBuildModeType();
            if (buildType != 0 && buildType != 4) *placedValue += p->GetCurrentValue();
        }
    }
}

// Returns true when the command is one the module answers, even if the object it names no longer
// exists.
bool ObjectModule::DoCommand(int16_t cmd, int32_t arg)
{
    switch (cmd) {
    case kCmdObjectLightingChanged:
        if (cXObject* const obj = GetObjectFromID(arg)) {
            RoomManager* const rooms = RoomManager::GetRoomManager();
            if (rooms && obj->GetData(29) != kNoRoom) rooms->RoomLightingChanged(obj->GetData(29));
        }
        return true;
    case kCmdWallsChanged:
        UpdateWallAdjacencies();
        return true;
    case kCmdLotSizeChanged:
        UpdateZadObjects();
        return true;
    case kCmdReloadGlobalRoutingSlots:
        LoadGlobalRoutingSlots();
        return true;
    default:
        return false;
    }
}

// A zero id, no neighborhood, an unknown neighbour or a person not on the lot all end in a null
// selection, which replaces the old one.
void ObjectModule::SelectPlayerVoks()
{
    cXPerson* selected = nullptr;
    const int16_t id = GameData::GetInitialVokSelection();
    Neighborhood* const hood = GetNeighborhood();
    Neighbor* const neighbor = id != 0 && hood ? hood->FindNeighborByID(id) : nullptr;
    if (neighbor) selected = GetPersonByGUID(neighbor->GetGUID());
    EGlobal::SetSelectedPerson(selected);
}

void ObjectModule::AdvanceSelectedPerson() { EGlobal::AdvanceSelectedPerson(); }

cXPerson* ObjectModule::GetSelectedPerson() const { return EGlobal::GetSelectedPerson(); }

// Without a neighborhood even author mode does not allow switching; otherwise the first 20 ticks
// are closed outside that mode.
bool ObjectModule::IsSelectionSwitchingAllowed() const
{
    if (!GetNeighborhood()) return false;
    const cSimulator* const sim = GetSimulator();
    return GameData::IsAuthorMode() || (sim && sim->GetTicks() >= kSelectionSwitchTicks);
}

// One and the same person must pass all four tests.
bool ObjectModule::IsFamilyMemberAwakeAndVisible() const
{
    for (const cXPerson* const person : fPeople)
        if (!person->IsSleeping() && person->IsInWorld() && !person->IsPet() && person->IsSelectableByPlayer())
            return true;
    return false;
}
