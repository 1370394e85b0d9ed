// A road the player has used, for tests of travel between lots: transition
// id from one lot number to another, hours long, in the island's table and
// marked used by the lot manager.
#pragma once

#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/LotToLotTransition.h"

#include <cstdint>

inline void AddUsedRoad(uint8_t id, uint8_t from, uint8_t to, int16_t hours)
{
    LotToLotTransition::Transition t;
    t.m_SourceLotID = from;
    t.m_DestinationLotID = to;
    t.m_TimeCost = hours;
    LotToLotTransition::SetTransitionForTest(id, t);
    LotManager::Instance()->SetTransitionBits(id, LotManager::kUsedBit);
}
