// The player's primary neighbour set up the way the game finds it: the
// neighbour is member 0 of a family of its own, and that family is the one
// the player plays. Null leaves the player without a family.
#pragma once

#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cstdint>

inline constexpr int32_t kPrimaryNeighborFamily = 32000;

inline void SetPrimaryNeighbor(const Neighbor* n)
{
    GameData::SetSelectedFamily(0);
    Neighborhood* const hood = GetNeighborhood();
    if (!hood) return;
    if (FamilyImpl* const old = hood->GetFamily(kPrimaryNeighborFamily)) {
        old->SetHouseNumber(0);
        hood->RemoveFamily(old);
    }
    if (!n) return;
    auto* const family = new FamilyImpl(kPrimaryNeighborFamily);
    family->AddMember(n->GetGUID());
    hood->AddFamily(family);
    GameData::SetSelectedFamily(kPrimaryNeighborFamily);
}
