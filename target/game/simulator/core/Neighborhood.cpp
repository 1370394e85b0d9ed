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
