// PERTarget: the pause menu's person-info hub. Until the screen lands this
// is its least stand-in: a screen with nothing to show.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

class PERTarget : public UIObjectBase, public FlashScreen<PERTarget> {};
