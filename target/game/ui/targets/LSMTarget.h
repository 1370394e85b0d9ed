// LSMTarget: the lot-select map screen. Until the front end lands this is
// its least stand-in: construction shows it, destruction removes it; the
// player's choice of a lot reaches the flow as a request a test posts.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class LSMTarget : public UIObjectBase {
public:
    LSMTarget() { ++s_Shown; }

    static int32_t CountShown() { return s_Shown; }

private:
    static inline int32_t s_Shown = 0;
};
