// PLNTarget: the pause menu's plans page. Until the screen lands this is its
// least stand-in: a screen with nothing to show.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

class PLNTarget : public UIObjectBase, public FlashScreen<PLNTarget> {};
