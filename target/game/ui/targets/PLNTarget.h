// PLNTarget: the pause menu's plans page. Until the screen lands this is its
// least stand-in: a screen with nothing to show, and the kind of crafting
// object whose plans are offered (0 when none), which the display's
// crafting launch sets and the crafting screen reads.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class PLNTarget : public UIObjectBase, public FlashScreen<PLNTarget> {
public:
    static inline int32_t m_object = 0;
};
