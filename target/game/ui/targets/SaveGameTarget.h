// The save flow's screen: its chain of dialogs and the save on the engine's
// background thread join here. Until then no save ever runs in the
// background, so nothing holds a console reset or the state machines back.
#pragma once

#include <cstdint>

// Set while a save runs on the background thread.
extern uint8_t g_backgroundSaveInProgress;
