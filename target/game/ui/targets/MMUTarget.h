// MMUTarget: the main-menu screen, which the game data holds while it
// lives. Until the front end lands this is its least stand-in: a screen
// with nothing to show, so the game flow can end it.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class MMUTarget : public UIObjectBase {};
