// KNLTarget: the pet kennel screen. Until the screen lands this is its least
// stand-in: a screen with nothing to show.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class KNLTarget : public UIObjectBase {};
