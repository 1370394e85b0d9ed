// The neighbourhood's side of the one live lot: entering a lot of the save
// image (its clock, family, population and funds), saving it back before
// the neighbourhood, valuing it, and the lot screens' questions.
#include "target/game/simulator/core/Neighborhood.h"

#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/FindGoodLocationParams.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstNeighborLot = 1;
constexpr int32_t kLastNeighborLot = 9;
// Every lot of the island sits at the same place, so nearness never
// reorders the neighbour houses.
constexpr int32_t fLotPos[kLastNeighborLot][2] = {};

constexpr int32_t kGlobalHouseLoaded = 9;
constexpr int32_t kGlobalNoMoveIn = 21;
constexpr int32_t kGlobalHasHouse = 22;
constexpr int32_t kGlobalTutorialLot = 26;
constexpr int32_t kPersonDataFamily = 40;
constexpr int32_t kPersonDataHomeLot = 41;

// Where people arriving on the lot come in: beside its first resident, the
// person standing on it made first (the lowest id), else at its centre.
FTilePt ArrivalPoint(const ObjectModule& module, const cFixedWorld& world, const FamilyImpl& family)
{
    const cXPerson* first = nullptr;
    for (int32_t i = 0; i < module.GetNumPeople(); ++i) {
        const cXPerson* const p = module.GetPeople(i);
        if (!p || !p->IsInWorld() || family.TestMember(p)) continue;
        if (!first || p->GetID() < first->GetID()) first = p;
    }
    if (first) return first->GetLocation();
    FTilePt centre(world.GetXSize() / 2, world.GetYSize() / 2);
    centre.CenterOnTile();
    return centre;
}

// The people of a family that has just moved in are made out of the world;
// each is put on the nearest free tile to the arrival point, in its room
// when there is one, anywhere else when not.
void PlaceArrivingMembers(ObjectModule& module, FamilyImpl& family)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const FTilePt start = ArrivalPoint(module, *world, family);
    constexpr int32_t kGroundLevel = 1;
    for (int32_t i = 0; i < family.CountMembers(); ++i) {
        const FamilyMember* const m = family.GetIndexedMember(i);
        cXPerson* const person = m ? module.GetPersonByGUID(m->fGUID) : nullptr;
        if (!person || person->IsInWorld()) continue;
        FindGoodLocationParams params;
        params.SetStartLocation(start, kGroundLevel);
        FTilePt found = start;
        bool ok = person->FindGoodLocation(params, &found);
        if (!ok) {
            params.SetStayInRoom(false);
            ok = person->FindGoodLocation(params, &found);
        }
        if (!ok) continue;
        person->Place(found, kGroundLevel, nullptr, 0);
        person->ForceLocation();
    }
}

struct Clock {
    int16_t year, month, day, hour, minute, second;
};

Clock ClockOf(const GameTime& t)
{
    Clock c{};
    t.GetTimeParts(c.year, c.month, c.day, c.hour, c.minute, c.second);
    return c;
}

Clock SimulatorClock(const cSimulator& sim)
{
    return {sim.GetGlobal(cSimulator::kGlobalYear),   sim.GetGlobal(cSimulator::kGlobalMonth),
            sim.GetGlobal(cSimulator::kGlobalDay),    sim.GetGlobal(cSimulator::kGlobalHour),
            sim.GetGlobal(cSimulator::kGlobalMinute), sim.GetGlobal(cSimulator::kGlobalSecond)};
}

bool TransitionSetsClock(int32_t type)
{
    switch (type) {
        case Globs::kTTNewGame:
        case Globs::kTTViaPortal:
        case Globs::kTTViaMap:
        case Globs::kTTDevMenu:
        case Globs::kTTAutoTest:
            return true;
        default:
            return false;
    }
}

// A user-made person of no family who lives on another lot has no business
// on this one.
bool IsStrayVisitor(const cXPerson* person, int32_t house)
{
    const ObjSelector* const selector = person->GetSelector();
    const Neighbor* const n = person->GetNeighbor();
    return selector && selector->FromUserObject() && n && n->GetNeighborPersonData(kPersonDataFamily) == 0 &&
           n->GetNeighborPersonData(kPersonDataHomeLot) != house;
}

bool IsOrphanCharacter(const Neighbor* n)
{
    const ObjSelector* const selector = n ? n->GetSelector() : nullptr;
    return selector && selector->FromUserObject() && n->GetNeighborPersonData(kPersonDataFamily) == 0 &&
           n->GetNeighborPersonData(kPersonDataHomeLot) == 0;
}

}  // namespace

int32_t Neighborhood::LoadHouse(NghResFile* file, int32_t house, Globs::TransitionType type)
{
    House* const theHouse = GetHouse();
    cSimulator* const sim = GetSimulator();
    ObjectModule* const module = GetObjectModule();
    if (!file || !theHouse || !sim) return -1;

    fNeighborHouses.clear();
    theHouse->SetFamily(GetFamily(0));
    file->SetCurrentHouse(uint32_t(house));

    // The hub's transition decides the clock; the argument only reaches the
    // objects' load trees.
    const int32_t transition = EGlobal::GetTransitionType();
    Clock start = ClockOf(GameTime::GetGameStartTime());
    if (transition == Globs::kTTViaMap) {
        start = ClockOf(GetLastTransitionSimulatorTime());
    } else if (transition == Globs::kTTViaPortal || transition == Globs::kTTAutoTest || transition < 0 ||
               transition > Globs::kTTAutoTest) {
        start = SimulatorClock(*sim);
    }

    int32_t version = 0;
    const int32_t err = theHouse->LoadFile(file, &version);
    if (TransitionSetsClock(transition))
        sim->SetGameTime(start.year, start.month, start.day, start.hour, start.minute, start.second);
    GetLotManager().SetTimeSinceLastLotExit();
    ERShader::InitDayNightShaders(sim->GetGlobal(cSimulator::kGlobalHour), sim->GetGlobal(cSimulator::kGlobalMinute));
    if (err != 0) return err;

    fHouseNum = house;
    FamilyImpl* family = GetFamily(1);
    if (!family) family = GetFamily(GameData::GetSelectedFamily());
    if (!family || house == 0) family = GetFamily(0);
    theHouse->SetFamily(family);
    sim->SetGlobal(kGlobalHouseLoaded, 1);
    sim->SetGlobal(cSimulator::kGlobalCurrentHouse, int16_t(house));

    if (house == 0) {
        if (module) module->KillAllObjects();
    } else {
        for (int32_t lot = kFirstNeighborLot; lot <= kLastNeighborLot; ++lot)
            if (lot != house) fNeighborHouses.push_back(lot);
        if (fNeighborHouses.size() > 1)
            std::stable_sort(fNeighborHouses.begin(), fNeighborHouses.end(),
                             [this](const int32_t& a, const int32_t& b) { return compareHouses(a, b); });
    }
    if (!module) return 0;
    module->PostLoad(file, version, type);

    // A kill may take others with it, so the scan starts over after each;
    // a kill that removes no one must not start it over for ever.
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        const cXPerson* const person = module->GetPeople(i);
        if (!person || !IsStrayVisitor(person, house)) continue;
        const int32_t before = module->GetNumPeople();
        module->KillObject(person->GetID());
        if (module->GetNumPeople() < before) i = -1;
    }

    int32_t funds = 0;
    if (FamilyImpl* const selected = GetFamily(GameData::GetSelectedFamily())) {
        funds = selected->GetFunds();
        if (selected->GetHouseNumber() != house || selected->GetJustMovedIn()) {
            // A family moving into its house brings its people: those made
            // anew in family creation have no person on the lot yet.
            const bool arriving = selected->GetJustMovedIn() && selected->GetHouseNumber() == house &&
                                  selected->FindInstancedFamilyMember() == 0;
            if (GameData::IsAuthorMode() || arriving) selected->CreateFamilyInLot();
            if (arriving && !GameData::IsAuthorMode()) PlaceArrivingMembers(*module, *selected);
            selected->SetJustMovedIn(false);
        }
    }
    sim->SetFunds(funds);
    UpdateInstanceVisitorTypes();
    return 0;
}

int32_t Neighborhood::SaveHouse(NghResFile* file)
{
    House* const theHouse = GetHouse();
    cSimulator* const sim = GetSimulator();
    if (!file || !theHouse) return -1;
    ObjectModule* const module = GetObjectModule();
    if (module && !GameData::IsAuthorMode()) {
        for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
            cXPerson* const person = module->GetPeople(i);
            if (SAnimator2* const animator = person ? person->GetSAnimator() : nullptr)
                animator->ResetAwarenessManager();
        }
    }
    FamilyImpl* const selected = GetFamily(GameData::GetSelectedFamily());
    if (selected && sim) selected->SetFunds(sim->GetFunds());
    file->FlushHouseData(file->GetCurrentHouse());
    const int32_t err = theHouse->SaveFile(file);

    // A deletion may take more than its own record with it, so the walk
    // starts over after each; a refused one is passed over.
    for (size_t i = 0; i < fNeighbors.size(); ++i) {
        if (IsOrphanCharacter(fNeighbors[i]) && DeleteCharacter(fNeighbors[i]) == 0) i = size_t(-1);
    }

    if (err != 0) return err;
    // The caller learns of a neighbourhood that failed to save as well: a
    // lot saved beside a stale neighbourhood is a broken game.
    return Save(file, GetSaveFileVersion());
}

int32_t Neighborhood::GetHouseFileInfo(NghResFile* file, int32_t* price, bool* isTutorial, bool* hasHouse,
                                       bool* moveInAllowed)
{
    cSimulator* const sim = GetSimulator();
    if (!file || !sim) return 0;
    if (ReconLoadObject(sim, file, House::kSimiResType, House::kSimulatorResourceID) != 0) return 0;
    *hasHouse = sim->GetGlobal(kGlobalHasHouse) != 0;
    *isTutorial = sim->GetGlobal(kGlobalTutorialLot) != 0;
    *moveInAllowed = sim->GetGlobal(kGlobalTutorialLot) == 0 && sim->GetGlobal(kGlobalNoMoveIn) == 0;
    *price = GetHousePrice(sim);
    return 1;
}

int32_t Neighborhood::GetHouseInfo(NghResFile* file, HouseInfo* info)
{
    if (!info) return 0;
    return GetHouseFileInfo(file, &info->mPrice, &info->mIsTutorial, &info->mHasHouse, &info->mMoveInAllowed);
}

int32_t Neighborhood::GetHouseInfo(NghResFile* file, int32_t house, HouseInfo* info)
{
    if (!file || !info || house < 1 || uint32_t(house) > NghResFile::GetNumHouses()) return 0;
    file->SetCurrentHouse(uint32_t(house));
    if (GetHouseInfo(file, info) == 0) return 0;
    if (FamilyImpl* const family = GetFamilyInHouse(house)) {
        info->mOccupants = family->GetNumber();
        GetFamilyInfo(family->GetNumber(), &info->mOccupantInfo);
    } else {
        info->mOccupants = -1;
    }
    info->mHouseNumber = house;
    return 1;
}

int32_t Neighborhood::GetNeighborHouseByIndex(int32_t index) const
{
    if (fNeighborHouses.empty()) return 0;
    const size_t i = std::min(size_t(uint32_t(index)), fNeighborHouses.size() - 1);
    return fNeighborHouses[i];
}

void Neighborhood::GetLotPosition(int32_t lot, int32_t* x, int32_t* y)
{
    const bool known = lot >= kFirstNeighborLot && lot <= kLastNeighborLot;
    *x = known ? fLotPos[lot - 1][0] : 0;
    *y = known ? fLotPos[lot - 1][1] : 0;
}

bool Neighborhood::compareHouses(const int32_t& a, const int32_t& b) const
{
    int32_t hx = 0, hy = 0, ax = 0, ay = 0, bx = 0, by = 0;
    GetLotPosition(fHouseNum, &hx, &hy);
    GetLotPosition(a, &ax, &ay);
    GetLotPosition(b, &bx, &by);
    const int32_t da = (ax - hx) * (ax - hx) + (ay - hy) * (ay - hy);
    const int32_t db = (bx - hx) * (bx - hx) + (by - hy) * (by - hy);
    return da < db;
}
