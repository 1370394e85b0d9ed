// The console's power and reset buttons, and its three ways out: power off,
// restart and return to the console's menu. The engine installs a callback
// for each button; a press runs it in interrupt context, under the interrupt
// lock, where it may only record the request for a thread to act on. The
// host has no buttons: a press comes from the host side (a test, a window,
// a signal).
#pragma once

#include <cstdint>

using OSPowerCallback = void (*)();
using OSResetCallback = void (*)();

// Each returns the callback it replaced; null removes it.
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
OSResetCallback OSSetResetCallback(OSResetCallback callback);

// A press of the button: its callback runs, when one is installed, under the
// interrupt lock. Not from inside an interrupt handler.
void OSPressPowerButtonForHost();
void OSPressResetButtonForHost();

// The console's calls do not return. Here each ends the process at once,
// output flushed and no static destructor run: power off and the return to
// the menu with status 0, a restart with OS_RESTART_EXIT_STATUS, which tells
// whoever started the program to start it again.
inline constexpr int OS_RESTART_EXIT_STATUS = 3;
void OSShutdownSystem();
void OSRestart(uint32_t resetCode);
void OSReturnToMenu();

// Tests hook the three calls: with a hook installed it is called instead and
// the call returns. Returns the hook it replaced; null removes it.
enum class OSEndKind : uint8_t { PowerOff, Restart, ReturnToMenu };
using OSEndHook = void (*)(OSEndKind kind, uint32_t resetCode);
OSEndHook OSSetEndHookForTest(OSEndHook hook);
