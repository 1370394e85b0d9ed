// The person data a newly made person takes from its description, written
// the same way by the person editor and the family screen: entry 0 cleared,
// the five personality values (times 100) into their entries, and the
// archetype into entry 48.
#pragma once

#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"

#include <cstdint>

inline void WriteNewPersonData(ENeighborhoodCustomChar& slot, const DovVokDescription& description)
{
    constexpr int32_t kFirstEntry = 0;
    constexpr int32_t kArchetypeEntry = 48;
    constexpr int16_t kPointsPerValue = 100;
    slot.SetNeighborData(kFirstEntry, 0);
    for (int32_t i = 0; i < kNumPersonalityValues; ++i)
        slot.SetNeighborData(sLocalToPersonDataMap[i], int16_t(description.GetPersonalityValue(i) * kPointsPerValue));
    slot.SetNeighborData(kArchetypeEntry, int16_t(description.GetArchetype()));
}
