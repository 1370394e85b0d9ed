// AutoFood: the dish a person cooks without the player. A behaviour tree
// asks for one through the generic call; the simulator makes an AutoFood on
// its stack for that one request, which picks ingredients of different
// types at random from the family's refrigerator, turns a food object into
// their dish and takes the ingredients out of the family inventory.
#pragma once

#include "target/game/ui/targets/RefrigeratorManager.h"

#include <cstdint>

class AutoFood {
public:
    // Kind 13 is a group meal of three units per ingredient. True when the
    // dish was made; on false nothing changed.
    bool AutonomousFoodSelection(int32_t kind, int32_t objectID, int32_t count);

    virtual ~AutoFood() = default;

    RefrigeratorManager m_fridgeManager;
};
