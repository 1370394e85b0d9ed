/*
 * Carries one person's appearance and person data between a neighbour record and this slot. Ranges
 * are checked before either copy, and values lie in a sparse map, so an index never stored has no
 * entry.
 */
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/Neighbor.h"

#include <new>

ENeighborhoodCustomChar::ENeighborhoodCustomChar() : m_pVokDesc(new (std::nothrow) DovVokDescription(false)) {}

ENeighborhoodCustomChar::~ENeighborhoodCustomChar()
{
    delete m_pVokDesc;
}

void ENeighborhoodCustomChar::SetCustomVokDescription(DovVokDescription* description)
{
    // Setting the description already held must do nothing, or the delete below would leave the
    // slot owning a dead pointer.
    if (description == m_pVokDesc) return;
    delete m_pVokDesc;
    m_pVokDesc = description;
}

bool ENeighborhoodCustomChar::RangeIsValid(const Neighbor* neighbor, int32_t first, int32_t last)
{
    return neighbor && first >= 0 && last < Neighbor::kNumPersonData;
}

void ENeighborhoodCustomChar::CopyFromNeighborData(const Neighbor* neighbor, int32_t first, int32_t last)
{
    if (!RangeIsValid(neighbor, first, last)) return;
    for (int32_t i = first; i <= last; ++i) m_neighborData[i] = neighbor->GetNeighborPersonData(i);
}

void ENeighborhoodCustomChar::CopyToNeighborData(Neighbor* neighbor, int32_t first, int32_t last) const
{
    if (!RangeIsValid(neighbor, first, last)) return;
    for (int32_t i = first; i <= last; ++i) {
        const auto it = m_neighborData.find(i);
        // An index the slot never received is written as 0, replacing whatever the record held
        // there.
        neighbor->SetNeighborPersonData(i, it == m_neighborData.end() ? int16_t(0) : it->second);
    }
}
