// The user-interface targets the hub owns (router, quick-data, database,
// audio and analog targets, the screen manager, the dialog service) and the
// screens the game data keeps (memory-card manager, pause menu).
#pragma once

#include "target/game/ui/core/UIDBTarget.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/M2MTarget.h"
#include "target/game/ui/targets/PAZTarget.h"
#include "target/game/ui/targets/UIAUDIOTarget.h"
#include "target/game/ui/targets/UIAnalog.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/ui/targets/UIRouter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

