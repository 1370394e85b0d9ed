#include "target/game/simulator/core/Neighborhood.h"

#include "target/game/simulator/utility/StandInLog.h"

Neighborhood::Neighborhood() { StandInLog("Neighborhood"); }
Neighborhood::~Neighborhood() { StandInLog("~Neighborhood"); }

Neighbor* Neighborhood::FindNeighborByID(int16_t id)
{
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
