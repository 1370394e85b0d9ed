#include "target/game/simulator/core/Neighborhood.h"

#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/utility/StandInLog.h"

Neighborhood::Neighborhood() { StandInLog("Neighborhood"); }
Neighborhood::~Neighborhood() { StandInLog("~Neighborhood"); }

Neighbor* Neighborhood::FindNeighborByID(int16_t id)
{
    if (id < 1) return nullptr;
    for (int32_t i = 0; i < m_NumNeighbors; ++i)
        if (m_Neighbors[i].m_ID == id) return &m_Neighbors[i];
    return nullptr;
}

bool Neighborhood::AddNeighbor(const Neighbor& neighbor)
{
    if (m_NumNeighbors >= kMaxNeighbors) return false;
    m_Neighbors[m_NumNeighbors++] = neighbor;
    return true;
}

bool Neighborhood::GetNeighborData(int16_t id, int32_t index, int16_t* value, int16_t** dataRef)
{
    if (dataRef) *dataRef = nullptr;
    Neighbor* const neighbor = FindNeighborByID(id);
    if (!neighbor || index < 0 || index >= Neighbor::kNumPersonData) return false;
    if (value) *value = neighbor->m_PersonData[index];
    if (dataRef) *dataRef = &neighbor->m_PersonData[index];
    return true;
}

int16_t* Neighborhood::GetNeighborhoodVarRef(int32_t index)
{
    return index >= 1 && index < kNumVariables ? &m_Variables[index] : nullptr;
}

void Neighborhood::ResetFlagsForLot(int32_t lot)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_NumFlags; ++i)
        if (m_Flags[i].lot != lot) m_Flags[kept++] = m_Flags[i];
    m_NumFlags = kept;
}

void Neighborhood::FlagDatasetForLot(uint32_t datasetID, int32_t lot, bool used)
{
    if (!used) {
        int32_t kept = 0;
        for (int32_t i = 0; i < m_NumFlags; ++i)
            if (m_Flags[i].dataset != datasetID || m_Flags[i].lot != lot) m_Flags[kept++] = m_Flags[i];
        m_NumFlags = kept;
        return;
    }
    if (IsDatasetFlaggedForLot(datasetID, lot) || m_NumFlags >= kMaxFlags) return;
    m_Flags[m_NumFlags++] = DatasetFlag{datasetID, lot};
}

bool Neighborhood::IsDatasetFlaggedForLot(uint32_t datasetID, int32_t lot) const
{
    for (int32_t i = 0; i < m_NumFlags; ++i)
        if (m_Flags[i].dataset == datasetID && m_Flags[i].lot == lot) return true;
    return false;
}

void Neighborhood::LoadPersistentData(cXPerson* person)
{
    if (!person) return;
    const int32_t guid = person->GetGUID();
    Neighbor* record = nullptr;
    for (int32_t i = 0; i < m_NumNeighbors && !record; ++i)
        if (m_Neighbors[i].m_GUID == guid && m_Neighbors[i].m_ID >= 1) record = &m_Neighbors[i];
    if (!record && m_NumNeighbors < kMaxNeighbors) {
        Neighbor added;
        added.m_ID = int16_t(m_NumNeighbors + 1);
        added.m_GUID = guid;
        if (AddNeighbor(added)) record = &m_Neighbors[m_NumNeighbors - 1];
    }
    if (!record) return;
    person->SetNeighborID(record->GetID());
    person->SetNeighbor(record);
    Motives& motives = person->GetMotives();
    for (int32_t m = 0; m < Neighbor::kNumMotives; ++m) {
        if (m == Motives::kSleepState) continue;
        motives.Motive[m] = record->m_bFamilyKeepsMotives ? record->GetMotives().Motive[m] : 50.0f;
        motives.oldMotive[m] = record->m_bFamilyKeepsMotives ? record->GetMotives().oldMotive[m] : 50.0f;
    }
}

void Neighborhood::SavePersistentData(cXPerson* person)
{
    Neighbor* const record = person ? FindNeighborByID(person->GetNeighborID()) : nullptr;
    if (!record) return;
    record->m_PersonDataVersion = Neighbor::GetLatestPersDataVersion();
    if (!record->m_bFamilyKeepsMotives) return;
    const Motives& motives = person->GetMotives();
    for (int32_t m = 0; m < Neighbor::kNumMotives; ++m) {
        record->GetMotives().Motive[m] = motives.Motive[m];
        record->GetMotives().oldMotive[m] = motives.oldMotive[m];
    }
}

void Neighborhood::RemoveNeighborRelationships(Neighbor* neighbor)
{
    if (!neighbor) return;
    for (int32_t i = 0; i < m_NumNeighbors; ++i) {
        RelMatrix* const store = m_Neighbors[i].GetRelations();
        if (&m_Neighbors[i] != neighbor && store) store->RemoveArray(neighbor->GetID());
    }
}
