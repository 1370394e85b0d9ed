// INGTarget: the food screen. Until the screens land this is its least
// stand-in: a screen with nothing to show, the refrigerator level it was
// last given and the meal multiplier the plate moves units by.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class INGTarget : public UIObjectBase {
public:
    static void SetRefrigeratorLevel(int32_t level) { s_RefrigeratorLevel = level; }
    static int32_t GetRefrigeratorLevel() { return s_RefrigeratorLevel; }
    // 1, or 3 for a group meal.
    static int32_t GetMealMultiplier() { return m_sNumberOfItemsToTransfer; }

    static inline int32_t m_sNumberOfItemsToTransfer = 1;

private:
    static inline int32_t s_RefrigeratorLevel = 0;
};
