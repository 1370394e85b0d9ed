/*
 * Gathers the people on the lot into the selected family and names its members, once, after a
 * short wait in live play. The move comes first because names are given by position in the family,
 * so the newcomers must already be members. Both steps work on the neighbours behind the people,
 * since family membership is kept by neighbour GUID.
 */
#include "target/game/probes/HouseholdProbe.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Live frames before the move: the lot has settled and the display is up.
constexpr uint32_t kHouseholdSettleFrames = 10;
// In the disc font's capitals, one a member in family order.
constexpr const char16_t* kHouseholdFirstNames[] = {u"ANN", u"BEN", u"CAL", u"DOT", u"EVE", u"FAY"};
constexpr const char16_t* kHouseholdLastName = u"REED";

struct HouseholdProbe {
    bool checked = false;
    bool on = false;
    bool done = false;
    uint32_t liveFrames = 0;
};

HouseholdProbe& TheHouseholdProbe()
{
    static HouseholdProbe probe;
    return probe;
}

// By neighbour id, so the household's order is the demo family's.
void MoveInOthers(Neighborhood& hood, Family& family, const cXPerson* selected)
{
    const ObjectModule* const module = GetObjectModule();
    // Candidates are collected before anyone moves, so each is tested against the family as it
    // stood at the start. The selected person, pets, existing members and people without a
    // neighbour are left out.
    std::vector<Neighbor*> others;
    for (int32_t i = 0; module && i < module->GetNumPeople(); ++i) {
        const cXPerson* const person = module->GetPeople(i);
        Neighbor* const neighbor = person && person != selected ? person->GetNeighbor() : nullptr;
        if (neighbor && !neighbor->IsPet() && !family.TestMember(neighbor->GetGUID())) others.push_back(neighbor);
    }
    // Members are added in this order, which later decides their names: ids 7, 3 and 5 join as 3,
    // 5, 7.
    std::stable_sort(others.begin(), others.end(),
                     [](const Neighbor* a, const Neighbor* b) { return a->GetID() < b->GetID(); });
    for (Neighbor* const neighbor : others) {
        // Each neighbour leaves the old family before joining the new one.
        hood.RemoveFromFamily(neighbor, true);
        hood.AddToFamily(neighbor, &family);
    }
}

void NameHousehold(const Neighborhood& hood, const Family& family)
{
    const int32_t members = family.CountMembers();
    // Stops at the shorter of the family and the name list, so a seventh member keeps the name it
    // had.
    for (int32_t i = 0; i < members && i < int32_t(std::size(kHouseholdFirstNames)); ++i) {
        const FamilyMember* const member = family.GetIndexedMember(i);
        const Neighbor* const neighbor = member ? hood.FindNeighborByGUID(member->fGUID) : nullptr;
        ObjSelector* const type = neighbor ? neighbor->GetSelector() : nullptr;
        // A member skipped here still uses up its place: if member 1 has no type, BEN goes unused
        // and member 2 is still CAL.
        if (!type) continue;
        type->SetUserName(kHouseholdFirstNames[i]);
        type->SetUserLastName(kHouseholdLastName);
        char first[64], last[64];
        // The names are read back from the type, so the trace shows what it now holds.
        PrintableText(type->GetUserName(), first);
        PrintableText(type->GetUserLastName(), last);
        const cXPerson* const person = neighbor->GetPerson();
        // Person 0 in this line stands for a neighbour with no person present.
        ULMDbgTrace("household: frame %u person %d (neighbour %d) is \"%s %s\" of family %d\n", _framecount,
                    person ? int(person->GetID()) : 0, int(neighbor->GetID()), first, last, int(family.GetNumber()));
    }
}

}  // namespace

void UpdateHouseholdProbe()
{
    HouseholdProbe& p = TheHouseholdProbe();
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-householdprobe");
    }
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    // The count is raised only when every earlier test passes, so the wait is ten frames of
    // initialised live mode, not ten frames of the program.
    if (!p.on || p.done || !live || !live->IsInitialized() || ++p.liveFrames < kHouseholdSettleFrames) return;
    // Set before the family is looked up, so a missing family is reported once and not tried again
    // on later frames.
    p.done = true;
    Neighborhood* const hood = GetNeighborhood();
    Family* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
    if (!family) {
        ULMDbgTrace("household: frame %u the selected family is missing\n", _framecount);
        return;
    }
    MoveInOthers(*hood, *family, EGlobal::GetSelectedPerson());
    NameHousehold(*hood, *family);
}
