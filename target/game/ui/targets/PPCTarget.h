// PPCTarget: the screen that turns money into pet points. Until the screen
// lands this is its least stand-in: a screen with nothing to show.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class PPCTarget : public UIObjectBase {};
