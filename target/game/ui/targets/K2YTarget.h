// K2YTarget: the on-screen keyboard. Until the screen lands this is its
// least stand-in: a keyboard whose entry is always empty.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class K2YTarget : public UIObjectBase {
public:
    // What the player has typed so far.
    static const char16_t* GetCurrentEntry() { return u""; }
};
