/*
 * Keeps the shared table of lot-to-lot transitions and answers where one ends, what it costs a
 * neighbour and which chain of them makes the best route. The table is read from behaviour
 * constants the first time a lookup by id or a search needs it. A search builds its nodes on the
 * stack, asks the lot manager which transitions were used, expands the open node of least cost,
 * and walks back from the goal to collect the path and its sums.
 */
#include "target/game/simulator/core/LotToLotTransition.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <algorithm>
#include <cstdlib>

LotToLotTransition::Transition LotToLotTransition::s_Transitions[kNumTransitions] = {};
bool LotToLotTransition::s_Initialized = false;

namespace {

using Transition = LotToLotTransition::Transition;
using LotNode = LotToLotTransition::LotNode;

enum Field { kSource, kDestination, kTime, kHygiene, kEnergy, kEnergyReq, kBodyReq, kMinBody, kDiscount };

// Links one constants table to the record field it fills: a table is a column and the transition
// number is the row.
struct TableField {
    int16_t constantsID;
    Field field;
};

// 0x2005 and 0x200A are not transition fields; 0x200B is the lot manager's.
constexpr TableField kTables[] = {
    {0x2000, kSource},    {0x2001, kDestination}, {0x2002, kTime},    {0x2003, kHygiene},  {0x2004, kEnergy},
    {0x2006, kEnergyReq}, {0x2007, kBodyReq},     {0x2008, kMinBody}, {0x2009, kDiscount},
};

// The id is written along with the source lot, so a row the source table does not reach keeps id
// 0. The lot manager counts 0 as unused, and no route takes such a row.
void Store(Transition& t, Field field, int16_t value, uint8_t index)
{
    switch (field) {
        case kSource:
            t.m_SourceLotID = uint8_t(value);
            t.m_TransitionID = index;
            break;
        case kDestination:
            t.m_DestinationLotID = uint8_t(value);
            break;
        case kTime:
            t.m_TimeCost = value;
            break;
        case kHygiene:
            t.m_HygieneCost = value;
            break;
        case kEnergy:
            t.m_EnergyCost = value;
            break;
        case kEnergyReq:
            t.m_EnergyRequirement = value;
            break;
        case kBodyReq:
            t.m_BodySkillRequirement = value;
            break;
        case kMinBody:
            t.m_MinBodyForDiscount = value;
            break;
        case kDiscount:
            t.m_EnergyCostDiscount = value;
            break;
    }
}

// Null when the folder, the type or its namespace is missing; GetConstants passes that on and
// Initialize then skips the table.
NamespaceSelector* ConstantsNamespace()
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(LotToLotTransition::kConstantsTypeGUID) : nullptr;
    if (!type || type->GetSemiNamespaceID() == ObjSelector::kNoNamespace) return nullptr;
    return folder->GetNamespaceSelector(type->GetSemiNamespaceID());
}

LotManager* Lots()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? &hood->GetLotManager() : nullptr;
}

Neighbor* FindNeighbor(int16_t id)
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->FindNeighborByID(id) : nullptr;
}

// The node must not be in a list already, since its old links are overwritten.
void PushFront(LotNode*& head, LotNode* node)
{
    node->m_Prev = nullptr;
    node->m_Next = head;
    if (head) head->m_Prev = node;
    head = node;
}

// The node must be in the list of this head: one without a predecessor is taken for the first, and
// the head moves on to its successor.
void Unlink(LotNode*& head, LotNode* node)
{
    if (node->m_Prev)
        node->m_Prev->m_Next = node->m_Next;
    else
        head = node->m_Next;
    if (node->m_Next) node->m_Next->m_Prev = node->m_Prev;
    node->m_Prev = node->m_Next = nullptr;
}

// Strictly between, in either direction: 5 lies between 3 and 8 and between 8 and 3, but 3 and 8
// themselves do not.
bool Between(int32_t lot, int32_t a, int32_t b)
{
    return (lot > a && lot < b) || (lot > b && lot < a);
}

}  // namespace

// False without a neighbourhood, so no route leaves its starting lot then.
bool LotToLotTransition::Transition::IsAvailable() const
{
    const LotManager* const lots = Lots();
    return lots && lots->HasTransitionBeenUsed(m_TransitionID);
}

void LotToLotTransition::Initialize()
{
    if (s_Initialized) return;
    // Set before the tables are read, so a table not found now is not looked for again until
    // ResetForTest.
    s_Initialized = true;
    for (const TableField& table : kTables) {
        const ObjectDataBehaviorConstants* const set = GetConstants(table.constantsID);
        if (!set) continue;
        // Value 0 of a table is skipped and value i belongs to transition i, kept at i - 1. A
        // table of 10 values fills transitions 1 to 9; one of 80 stops at 72.
        const int32_t last = std::min(set->CountValues() - 1, kNumTransitions);
        for (int32_t i = 1; i <= last; ++i) Store(s_Transitions[i - 1], table.field, set->GetValue(i), uint8_t(i));
    }
}

ObjectDataBehaviorConstants* LotToLotTransition::GetConstants(int16_t id)
{
    NamespaceSelector* const ns = ConstantsNamespace();
    return ns ? ns->GetBehaviorConstants(id) : nullptr;
}

int16_t LotToLotTransition::GetTransitionEnd(int16_t id)
{
    Initialize();
    const Transition* const t = id >= 1 && id <= kNumTransitions ? &s_Transitions[id - 1] : nullptr;
    return t ? int16_t(t->m_DestinationLotID) : int16_t(0);
}

void LotToLotTransition::GetTransitionCost(int8_t id, int16_t neighborID, int16_t& energy, float& time,
                                           int16_t& hygiene)
{
    Initialize();
    energy = 0;
    time = 0.0f;
    hygiene = 0;
    const Transition* const t = id > 0 ? FindTransition(s_Transitions, uint8_t(id)) : nullptr;
    const Neighbor* const neighbor = t ? FindNeighbor(neighborID) : nullptr;
    if (!neighbor) return;
    energy = t->EnergyFor(neighbor->GetNeighborPersonData(kBodySkillIndex));
    // A time of 0 is handed out as 0 here, while a route counts it as 0.25.
    time = float(t->m_TimeCost);
    hygiene = t->m_HygieneCost;
}

// Without a neighbourhood the flags all become false. The route search does not go by them but by
// IsAvailable.
void LotToLotTransition::UpdateAvailability(const Neighbor* neighbor)
{
    if (!neighbor || !neighbor->GetPerson() || neighbor->GetPerson() == EGlobal::GetSelectedPerson()) return;
    const LotManager* const lots = Lots();
    for (Transition& t : s_Transitions)
        t.m_IsAvailableToAutonomy = lots && lots->IsTransitionOpen(t.m_TransitionID, true);
}

LotToLotTransition::Transition* LotToLotTransition::FindTransition(Transition* table, uint8_t id)
{
    return table && id >= 1 && id <= kNumTransitions ? &table[id - 1] : nullptr;
}

const LotToLotTransition::Transition* LotToLotTransition::GetTransition(uint8_t id)
{
    Initialize();
    return FindTransition(s_Transitions, id);
}

// Binary search, so the array must hold all 27 nodes in rising lot order. Lot 20 is found by
// probing lots 14, 21, 17, 19 and 20; lot 0 or 28 gives null.
LotToLotTransition::LotNode* LotToLotTransition::FindLotNode(LotNode* nodes, uint8_t lot)
{
    if (!nodes) return nullptr;
    int32_t low = 0;
    int32_t high = kNumLots - 1;
    while (low <= high) {
        const int32_t mid = (low + high) / 2;
        if (nodes[mid].m_LotID == lot) return &nodes[mid];
        if (nodes[mid].m_LotID < lot)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

bool LotToLotTransition::BuildTransitionList(uint8_t fromLot, uint8_t toLot, int16_t neighborID, int16_t& energy,
                                             float& time, int16_t& hygiene, uint8_t* path)
{
    const Neighbor* const neighbor = FindNeighbor(neighborID);
    if (!neighbor) return false;
    energy = 0;
    hygiene = 0;
    time = 0.0f;
    const int16_t body = neighbor->GetNeighborPersonData(kBodySkillIndex);
    Initialize();
    UpdateAvailability(neighbor);
    // Ends the path before the search starts, so a failed search leaves an empty one.
    if (path) path[0] = 0;

    LotNode nodes[kNumLots];
    for (int32_t i = 0; i < kNumLots; ++i) nodes[i].m_LotID = uint8_t(i + 1);
    LotNode* open = nullptr;
    LotNode* const start = FindLotNode(nodes, fromLot);
    if (start) {
        start->m_Status = 1;
        PushFront(open, start);
    }
    // A source outside the lots, or a lot's sixth transition, has no place
    // in the fixed index lists: it is left out rather than written past them.
    for (int32_t i = 0; i < kNumTransitions; ++i) {
        LotNode* const source = FindLotNode(nodes, s_Transitions[i].m_SourceLotID);
        if (source && source->m_TransitionIndexCount < kMaxTransitionsPerLot)
            source->m_TransitionIndex[source->m_TransitionIndexCount++] = uint8_t(i);
    }

    LotNode* cur = nullptr;
    for (;;) {
        // Everything reachable is closed and the goal was not among it. The sums are filled in
        // only after the loop, so they are still zero here.
        if (!open) return false;
        cur = open;
        for (LotNode* n = open->m_Next; n; n = n->m_Next)
            if (n->m_CostFunction < cur->m_CostFunction) cur = n;
        // Tested when the node is picked, not when it is first reached, so a cheaper way found in
        // between still counts. With fromLot equal to toLot this ends at once with an empty path
        // and zero costs.
        if (cur->m_LotID == toLot) break;
        Unlink(open, cur);
        cur->m_Status = 2;
        for (int32_t k = 0; k < cur->m_TransitionIndexCount; ++k) {
            const Transition& t = s_Transitions[cur->m_TransitionIndex[k]];
            if (t.m_SourceLotID != cur->m_LotID || !t.IsAvailable()) continue;
            LotNode* const next = FindLotNode(nodes, t.m_DestinationLotID);
            // A closed lot is not opened again, which keeps the back links free of loops.
            if (!next || next->m_Status == 2) continue;
            // A lot between the two ends adds nothing; another adds its distance to the goal. The
            // sum is carried on in m_CostFunction, so later hops keep the detours of earlier ones.
            const int32_t detour =
                Between(next->m_LotID, fromLot, toLot) ? 0 : std::abs(int32_t(toLot) - next->m_LotID);
            const int16_t energyCost = t.EnergyFor(body);
            // From lot 3 to 8 by way of 10, with energy 5 and time 10: step is 5 + 3 = 8, the
            // detour is 2, and the first hop costs 2 + 0 + 8 + 1 = 11.
            const int32_t step = int32_t(float(energyCost) + 0.3f * float(t.m_TimeCost));
            const int32_t cost = detour + cur->m_CostFunction + step + 1;
            if (next->m_Status == 0) {
                next->m_Status = 1;
                PushFront(open, next);
            } else if (cost >= next->m_CostFunction) {
                // On equal cost the way found first stays.
                continue;
            }
            next->m_CostFunction = cost;
            // The energy of this one hop, not of the way so far; the walk back adds the hops up.
            next->m_EnergyCost = energyCost;
            next->m_TransitionID = t.m_TransitionID;
            next->m_SourceLotID = cur->m_LotID;
        }
    }

    // Sources only ever name nodes closed earlier, so the walk back ends at
    // the start within 26 steps; the bound guards the path buffer anyway.
    int32_t length = 0;
    // Starts at the goal and stops at the start node, whose transition id is still 0 because it
    // was closed before anything could lead to it.
    for (const LotNode* n = cur; n && n->m_TransitionID != 0 && length < kNumLots - 1;
         n = FindLotNode(nodes, n->m_SourceLotID)) {
        const Transition& t = s_Transitions[n->m_TransitionID - 1];
        if (path) path[length] = n->m_TransitionID;
        ++length;
        energy = int16_t(energy + n->m_EnergyCost);
        hygiene = int16_t(hygiene + t.m_HygieneCost);
        time += t.m_TimeCost != 0 ? float(t.m_TimeCost) : 0.25f;
    }
    if (path) {
        path[length] = 0;
        // The walk wrote the last hop first: a route over 3 and then 12 stands as 12, 3 and
        // becomes 3, 12, followed by the 0.
        std::reverse(path, path + length);
    }
    return true;
}

void LotToLotTransition::ResetForTest()
{
    for (Transition& t : s_Transitions) t = Transition();
    s_Initialized = false;
}

void LotToLotTransition::SetTransitionForTest(uint8_t id, const Transition& record)
{
    // Has to come first: a later first Initialize would write the constants over the test record.
    Initialize();
    Transition* const t = FindTransition(s_Transitions, id);
    if (!t) return;
    *t = record;
    // Lookups go by position but IsAvailable by the stored id, so the two must agree whatever id
    // the record brought.
    t->m_TransitionID = id;
}

void LotToLotTransition::SetTransitionEndForTest(int16_t id, int16_t lot)
{
    Initialize();
    if (id >= 1 && id <= kNumTransitions) s_Transitions[id - 1].m_DestinationLotID = uint8_t(lot);
}
