// UIAnalog: answers a movie's reads of the player's analog sticks, each
// axis as text, through the viewer's current button filter, so a screen
// that filters the sticks away reads them at rest. Owned by the hub.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class UIAnalog : public UIObjectBase {
public:
    UIAnalog();
    ~UIAnalog() override;

    // "UIAnalog_exists" answers "loaded"; the four stick axes answer their
    // value with "%f"; any other name the empty text.
    char* GetVariable(const char* name) override;
};
