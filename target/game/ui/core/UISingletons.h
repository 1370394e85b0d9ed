// The user interface's singletons that the hub brings up with the movie
// viewer and shuts down at its reset: command tables, update and draw
// tables, the 2-D and 3-D tables, ambient sound, user draw callbacks, the
// cursor (target/game/ui/targets/CURTarget.h) and the button images.
#pragma once

#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UI3D.h"
#include "target/game/ui/core/UIAMBIENT.h"
#include "target/game/ui/core/UIButtonImages.h"
#include "target/game/ui/core/UICommandTables.h"
#include "target/game/ui/core/UISingleton.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
