/*
 * Brings up, loads, saves and tears down the single lot the simulator works on. The parts live
 * behind global getters rather than in the house, so the methods fetch them afresh and skip one
 * that is null. Initialize comes first, LoadFile then fills the parts in a fixed order, and
 * SaveFile refreshes the lot's totals before it writes the records. Commands arrive at DoCommand,
 * which passes them on to the family and the rooms.
 */
#include "target/game/simulator/core/House.h"

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/StandInLog.h"

#include <new>

namespace {

Family* NeighborhoodFamilyZero()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->GetFamily(0) : nullptr;
}

// The room number objects outside any room report; no score to mark.
constexpr uint16_t kNoRoomNumber = 0xFFFB;

}  // namespace

House::House() : fHouseDesc("") {}

House::~House()
{
    Destroy();
}

void House::Initialize()
{
    if (fInitialized) return;
    cFixedWorld::CreateTheWorld();
    // Both globals are set before either Init runs, so each Init can already reach the other part.
    // The null checks below are needed because a nothrow new may have left null.
    SetSimulator(new (std::nothrow) cSimulator);
    SetObjectModule(new (std::nothrow) ObjectModule);
    if (cSimulator* const sim = GetSimulator()) sim->Init();
    if (ObjectModule* const module = GetObjectModule()) module->Init();
    fFamily = NeighborhoodFamilyZero();
    RoomManager::CreateInstance();
    fInitialized = true;
}

void House::Destroy()
{
    fFamily = nullptr;
    // Only what Initialize made is the house's to destroy: a test may lend
    // the parts of its own world to a house it never initialised.
    if (!fInitialized) return;
    // Cleared first, so the destructor's call after an explicit Destroy does nothing. The parts
    // then go in the reverse of the order in which Initialize made them.
    fInitialized = false;
    RoomManager::DestroyInstance(RoomManager::GetRoomManager());
    if (ObjectModule* const module = GetObjectModule()) {
        module->Destroy();
        SetObjectModule(nullptr);
        delete module;
    }
    cSimulator* const sim = GetSimulator();
    SetSimulator(nullptr);
    delete sim;
    cFixedWorld::DestroyTheWorld();
}

int32_t House::LoadFile(iResFile* file, int32_t* versionOut)
{
    cSimulator* const sim = GetSimulator();
    int32_t version = 0;
    if (sim) {
        // A lot's file never decides this global: it belongs to the run.
        const int16_t kept = sim->GetGlobal(cSimulator::kGlobalKeptAcrossLots);
        // Record 1 is tried first, then record 0. A failed first try may have set the version, so
        // it is put back to 0, and the grid is then loaded as version 0.
        if (ReconLoadObject(sim, file, kSimiResType, kSimulatorResourceID, &version) != 0) {
            version = 0;
            ReconLoadObject(sim, file, kSimiResType, 0);
        }
        sim->SetGlobal(cSimulator::kGlobalKeptAcrossLots, kept);
    }
    fHouseDesc = "";
    ReconLoadObject(this, file, kHousResType, kHouseResourceID);
    if (sim) sim->SetGlobal(9, 0);
    fFamily = NeighborhoodFamilyZero();

    ObjectModule* const module = GetObjectModule();
    // The old objects go before the grid under them is replaced, and the new ones load only once
    // the new grid stands. Rooms are computed after both.
    if (module) module->KillAllObjects();
    if (cFixedWorld* const world = GetFixedWorld()) world->Load(file, version);
    if (module) module->Load(file);
    GlobalDispatch(kCmdComputeRooms, 0);
    GlobalDispatch(kCmdAllRoomsLightingChanged, 0);
    if (RoomManager* const rooms = GetRoomManager()) rooms->UpdateRooms();
    if (versionOut) *versionOut = version;
    return 0;
}

int32_t House::SaveFile(iResFile* file)
{
    const int32_t version = GetSaveFileVersion();
    // Runs first, so the simulator is saved holding totals that match the lot as it is now.
    ComputeAndStoreLotData();
    int32_t err = 0;
    // Every part is still written after a failure, as a partial lot beats
    // none; the first error is what the caller must not overlook.
    const auto note = [&err](int32_t result) {
        if (err == 0) err = result;
    };
    if (cSimulator* const sim = GetSimulator())
        note(ReconSaveObject(sim, file, kSimiResType, kSimulatorResourceID, version));
    note(ReconSaveObject(this, file, kHousResType, kHouseResourceID, version));
    if (cFixedWorld* const world = GetFixedWorld()) note(world->Save(file, version));
    if (ObjectModule* const module = GetObjectModule()) note(module->Save(file));
    return err;
}

void House::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->ReconString(fHouseDesc);
    if (version < kFirstVersionWithoutObsoleteValues) {
        // A record of version 89 has these values after the description, one of version 90 ends
        // there. They pass through a zeroed scratch array and are dropped.
        int32_t obsolete[kNumObsoleteValues] = {};
        rb->Recon32(obsolete, kNumObsoleteValues);
    }
}

void House::ComputeAndStoreLotData()
{
    ObjectModule* const module = GetObjectModule();
    cFixedWorld* const world = GetFixedWorld();
    cSimulator* const sim = GetSimulator();
    if (!module || !world || !sim) return;
    int32_t objectsValue = 0;
    int32_t objectsArchValue = 0;
    bool hasPhone = false;
    bool hasBaby = false;
    bool outsideLot = false;
    module->ComputeStats(&objectsValue, &objectsArchValue, &hasPhone, &hasBaby, &outsideLot);
    bool worldFlag = false;
    const int32_t worldArchValue = world->ComputeArchValue(&worldFlag);
    // Taken from the current house, since a static method has none of its own. Without a family
    // the flags are dropped, but the totals are still stored.
    const House* const house = GetHouse();
    if (Family* const family = house ? house->fFamily : nullptr) {
        family->SetHasPhone(hasPhone);
        family->SetHasBaby(hasBaby);
    }
    sim->SetObjectsValue(objectsValue);
    // The two architecture shares are added: 5000 from the grid and 1200 from objects give 6200.
    // The objects' own value is kept apart.
    sim->SetArchValue(worldArchValue + objectsArchValue);
}

void House::EnterLiveMode()
{
    if (RoomManager* const rooms = GetRoomManager()) {
        rooms->ClearRoomPartitions();
        rooms->AllRoomsScoreChanged();
        rooms->ComputeRooms();
    }
    if (ObjectModule* const module = GetObjectModule()) module->InvalidateAllRoutes();
    ComputeAndStoreLotData();
}

void House::PrepareForBudgetWindow()
{
    const cSimulator* const sim = GetSimulator();
    if (sim && sim->GetMode() == cSimulator::kZadMode) return;
    ComputeAndStoreLotData();
}

void House::RefreshHouse()
{
    StandInLog("House::RefreshHouse");
}

// The family hears every command first, even one the switch does not know. The result tells only
// whether the house knows the command, so it is true even when the manager concerned is missing.
bool House::DoCommand(int16_t command, int32_t argument)
{
    if (fFamily) fFamily->MyDoCommand(command, argument);
    RoomManager* const rooms = GetRoomManager();
    ObjectModule* const module = GetObjectModule();
    switch (command) {
        case kCmdAllRoomsLightingChanged:
            if (rooms) rooms->AllRoomsLightingChanged();
            return true;
        case kCmdObjectCreated: {
            const cXObject* const obj = module ? module->GetObjectFromID(argument) : nullptr;
            Neighborhood* const hood = GetNeighborhood();
            if (obj && obj->IsPerson() && hood) hood->UpdateInstanceVisitorTypes();
            return true;
        }
        case kCmdRoomsChanged:
            if (module) module->UpdateRooms(argument);
            if (rooms) rooms->ComputeRooms();
            return true;
        case kCmdRoomScoreChanged:
            // The cast lets the number match however it was widened: -5 and 0xFFFB both become
            // 0xFFFB and are ignored.
            if (rooms && uint16_t(argument) != kNoRoomNumber) rooms->RoomScoreChanged(argument);
            return true;
        default:
            return false;
    }
}

bool House::IsResident(const cXPerson* person)
{
    const House* const house = GetHouse();
    const Family* const family = house ? house->fFamily : nullptr;
    return person && family && family->TestMember(person);
}
