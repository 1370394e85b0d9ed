// The hub's free functions: funds, points, the status line, the clock and
// the lots' preload datasets.
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/core/cSimulator.h"

int32_t GetSimulatorFunds()
{
    const cSimulator* const simulator = GetSimulator();
    // Zero stands both for empty funds and for no simulator; SetSimulatorFunds tells the two apart
    // by returning false without one.
    return simulator ? simulator->GetFunds() : 0;
}

bool SetSimulatorFunds(int32_t funds)
{
    cSimulator* const simulator = GetSimulator();
    if (!simulator) return false;
    // The amount is handed on as given, negative included, whereas SetVokPetPoints raises a
    // negative value to 0.
    simulator->SetFunds(funds);
    return true;
}

namespace {

// Looked up afresh on each call, so the getter and setter below follow a change of the selected
// family; null without a neighbourhood.
Family* PetPointsFamily()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
}

}  // namespace

int32_t GetVokPetPoints()
{
    const Family* const family = PetPointsFamily();
    return family ? family->GetPetPoints() : 0;
}

bool SetVokPetPoints(int32_t points)
{
    Family* const family = PetPointsFamily();
    if (!family) return false;
    family->SetPetPoints(points < 0 ? 0 : points);
    return true;
}

void SetUIStatusText(const char*, ...) {}

uint32_t GetClockCycleCount()
{
    return OSGetTick();
}

uint32_t LoadHousePreloadDataset(int32_t lot, const char* suffix)
{
    char name[72];
    // Lot 7 with the suffix "_a" gives "lot_07_a"; a null suffix adds nothing.
    Snprintf(name, int(sizeof(name)), "lot_%02d%s", lot, suffix ? suffix : "");
    _datasetman.AddRefAsync(name);
    // The id is computed from the name, not taken from the asynchronous request, so it says
    // nothing about whether the dataset has arrived.
    return EResourceManager::CalcId(name, true);
}
