// The user-interface targets the hub owns (router, quick-data, database,
// audio and analog targets, the screen manager, the dialog service) and the
// screens the game data keeps (memory-card manager, pause menu). Until the
// interface framework and the screens land these are least stand-ins:
// empty objects, counted through their base.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class UIRouter : public UIObjectBase {};
class UIQDTarget : public UIObjectBase {};
class UIDBTarget : public UIObjectBase {};
class UIAUDIOTarget : public UIObjectBase {};
class UIAnalog : public UIObjectBase {};
class UIScreenManager : public UIObjectBase {};
// The dialog service.
class G2DTarget : public UIObjectBase {};
class M2MTarget : public UIObjectBase {};
class PAZTarget : public UIObjectBase {};
