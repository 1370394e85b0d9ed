// Travelling between lots. The leaving form of the primitive (69) marks the
// travellers in their neighbour records with the lot they leave, stamps the
// departure time into the neighbourhood and raises the global hub's flags
// that the game flow acts on; the collecting form, run on the lot entered
// next, reads those marks back into my temps. Also the out-of-world objects
// an inventory choice makes.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <iterator>

namespace {

// Person data 43 holds the lot a neighbour travels from, 0 when staying;
// 46 is the journey's transition id.
constexpr int32_t kTravelFromLot = 43;
constexpr int32_t kJourneyTransitionID = 46;
constexpr int32_t kMaxTravellers = 6;

// Neighbourhood variables that take the departure time, and the simulator
// globals they copy: hour, day, minute, month, year.
constexpr int32_t kFirstDepartureVar = 21;
constexpr int32_t kTimeGlobals[] = {0, 1, 5, 7, 8};

enum : int16_t {
    kKindMainMenu = 2,
    kKindNeighborhood = 3,
    kKindTransferHouse = 5,
};

int32_t CurrentLot()
{
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->GetLotNum() : 0;
}

// Every neighbour's mark but keep's (none for null) goes.
void ClearTravelMarks(Neighborhood* hood, const Neighbor* keep)
{
    if (!hood) return;
    for (int16_t id = hood->GetNextNeighborID(0); id != 0; id = hood->GetNextNeighborID(id)) {
        Neighbor* const n = hood->FindNeighborByID(id);
        if (n && n != keep) n->SetNeighborPersonData(kTravelFromLot, 0);
    }
}

}  // namespace

TreeReturnCode cXObject::TryLotTransition(StackElem*, XPrimParam param)
{
    const LotTransitionParam p = param.lotTransitionParam();
    Neighborhood* const hood = GetNeighborhood();

    if (p.getTransitioners() != 0) {
        for (int32_t i = 0; i < kMaxTravellers; ++i) SetTemp(i, 0);
        if (EGlobal::GetTransitionType() == Globs::kTTViaMap) {
            SetTemp(0, EGlobal::GetTransitioningNeighborID());
        } else if (hood) {
            int32_t found = 0;
            for (int16_t id = hood->GetNextNeighborID(0); id != 0 && found < kMaxTravellers;
                 id = hood->GetNextNeighborID(id)) {
                const Neighbor* const n = hood->FindNeighborByID(id);
                if (n && n->GetNeighborPersonData(kTravelFromLot) != 0) SetTemp(found++, id);
            }
        }
        if (const cXPerson* const selected = EGlobal::GetSelectedPerson())
            GameData::SetInitialVokSelection(selected->GetNeighborID());
        return kTrueComplete;
    }

    int32_t owner = 0;
    int32_t index = 0;
    int16_t house = 0;
    GetShortComboValue(p.houseLoc(), owner, index);
    TreeReturnCode rc = InterpValue(owner, index, nullptr, nullptr, &house, nullptr);
    if (rc != kTrueComplete) return rc;

    Neighbor* leader = hood ? hood->FindNeighborByID(GetTemp(0)) : nullptr;
    if (!leader) {
        if (const cXPerson* const selected = EGlobal::GetSelectedPerson()) {
            leader = hood ? hood->FindNeighborByID(selected->GetNeighborID()) : nullptr;
            GameData::SetInitialVokSelection(selected->GetNeighborID());
        } else {
            leader = GameData::GetPrimaryNeighbor();
        }
    }
    ClearTravelMarks(hood, leader);
    // Without a leader the journey has no id of its own.
    const int16_t transitionID = leader ? leader->GetNeighborPersonData(kJourneyTransitionID) : int16_t(0);

    int16_t mode = 0;
    GetShortComboValue(p.modeLoc(), owner, index);
    rc = InterpValue(owner, index, nullptr, nullptr, &mode, nullptr);
    if (rc != kTrueComplete) return rc;

    if (const cSimulator* const sim = GetSimulator(); sim && hood) {
        for (int32_t i = 0; i < int32_t(std::size(kTimeGlobals)); ++i)
            hood->SetNeighborhoodVar(kFirstDepartureVar + i, sim->GetGlobal(kTimeGlobals[i]));
    }
    EGlobal::SetTransitionType(Globs::kTTViaPortal);
    EGlobal::SetPreviousLot(CurrentLot());
    TransitionToLot(house, mode, transitionID);
    return kTrueComplete;
}

void cXObject::TransitionToLot(int16_t lot, int16_t kind, int16_t transitionID)
{
    if (kind != kKindTransferHouse) return;
    Neighborhood* const hood = GetNeighborhood();
    ClearTravelMarks(hood, nullptr);
    if (hood) {
        const int16_t fromLot = int16_t(CurrentLot());
        for (int32_t i = 0; i < kMaxTravellers; ++i) {
            if (GetTemp(i) <= 0) continue;
            if (Neighbor* const n = hood->FindNeighborByID(GetTemp(i)))
                n->SetNeighborPersonData(kTravelFromLot, fromLot);
        }
    }
    GetULMGlobals()->m_bStoryModeTransferHouses = 1;
    GetULMGlobals()->m_StoryModeMoveIntoHouseNum = lot;
    GetULMGlobals()->m_bGotoNeighborhoodMode = 1;
    EGlobal::SetTransitionID(transitionID);
    // A selected family that does not exist keeps no house to move.
    if (FamilyImpl* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr)
        family->SetHouseNumber(GetULMGlobals()->m_StoryModeMoveIntoHouseNum);
}

void cXObject::TransitionToNewHouse(int16_t house, int16_t kind, int16_t)
{
    switch (kind) {
    case kKindMainMenu:
        GetULMGlobals()->m_bGotoStartMode = 1;
        if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->GotoMainMenu();
        break;
    case kKindNeighborhood:
        GetULMGlobals()->m_bGotoNeighborhoodMode = 1;
        if (Neighborhood* const hood = GetNeighborhood();
            hood && hood->GetNeighborhoodVar(Neighborhood::kVarTutorialStage) == 1)
            hood->SetNeighborhoodVar(Neighborhood::kVarTutorialStage, 0);
        break;
    case kKindTransferHouse:
        GetULMGlobals()->m_bStoryModeTransferHouses = 1;
        GetULMGlobals()->m_StoryModeMoveIntoHouseNum = house;
        GetULMGlobals()->m_bGotoNeighborhoodMode = 1;
        break;
    default:
        GetULMGlobals()->m_bStoryModeTransferHouses = 1;
        GetULMGlobals()->m_StoryModeMoveIntoHouseNum = 1;
        GetULMGlobals()->m_bGotoTransportMode = 1;
        break;
    }
}

int16_t cXObject::CreateOOWObjectByGuid(int32_t guid)
{
    if (guid == 0 || !fModule) return 0;
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(guid) : nullptr;
    return type ? fModule->MakeNewOutOfWorldObject(type, nullptr) : int16_t(0);
}
