// The console's power and reset buttons. The engine installs a callback for
// each; a press runs it in interrupt context, under the interrupt lock, where
// it may only record the request for a thread to act on. The host has no
// buttons: a press comes from the host side (a test, a window, a signal).
#pragma once

using OSPowerCallback = void (*)();
using OSResetCallback = void (*)();

// Each returns the callback it replaced; null removes it.
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
OSResetCallback OSSetResetCallback(OSResetCallback callback);

// A press of the button: its callback runs, when one is installed, under the
// interrupt lock. Not from inside an interrupt handler.
void OSPressPowerButtonForHost();
void OSPressResetButtonForHost();
