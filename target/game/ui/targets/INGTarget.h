// INGTarget: the food screen. Until the screens land this is its least
// stand-in: a screen with nothing to show, and the refrigerator level it
// was last given.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class INGTarget : public UIObjectBase {
public:
    static void SetRefrigeratorLevel(int32_t level) { s_RefrigeratorLevel = level; }
    static int32_t GetRefrigeratorLevel() { return s_RefrigeratorLevel; }

private:
    static inline int32_t s_RefrigeratorLevel = 0;
};
