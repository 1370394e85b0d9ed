// COLTarget: the pause menu's collectibles page. Until the screen lands this
// is its least stand-in: a screen with nothing to show.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class COLTarget : public UIObjectBase {};
