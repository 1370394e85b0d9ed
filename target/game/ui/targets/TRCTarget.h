// TRCTarget: the console-requirement screens (disc, controller and storage
// messages that stop the game). Until they land this is their least
// stand-in: an empty screen object the hub owns, and whether one is
// showing, off unless a test turns it on.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class TRCTarget : public UIObjectBase {
public:
    static bool IsShowing() { return s_bShowing; }
    static void SetShowingForTest(bool showing) { s_bShowing = showing; }

private:
    static inline bool s_bShowing = false;
};
