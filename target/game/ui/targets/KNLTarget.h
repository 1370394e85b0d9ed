// KNLTarget: the pet kennel screen. Until the screen lands this is its least
// stand-in: a screen with nothing to show, whose day costs 50 pet points.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class KNLTarget : public UIObjectBase {
public:
    static int32_t GetCostPerDay() { return 50; }
};
