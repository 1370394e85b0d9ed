// The window's keyboard, mouse and game controllers as the console's
// remotes, through the one table in VIWindowInput.cpp: keys, mouse buttons
// and controller buttons and axes become a remote's buttons and its
// nunchuk's stick, and the mouse inside the picture is the pointer.
//
// The keyboard and mouse are the remote with its nunchuk on channel 0 from
// their first key or button press, as a console remote wakes at a press.
// Each game controller SDL recognises is a remote with its nunchuk on the
// lowest channel no other controller holds (channel 0 shared with the
// keyboard), plugged in when it is added and unplugged when it is removed:
// the console's connect and disconnect. A channel the program disconnects
// stays off until a device comes to it again.
//
// Events are handled on the window's thread, which owns SDL; the state they
// leave is read under the interrupt lock by the remote library's read hook,
// so each read of a channel takes the devices as they are at that read.
#pragma once

#include <SDL.h>

#include <cstdint>

// The picture the pointer lies in, in the coordinates of the mouse events.
inline constexpr int32_t VI_WINDOW_PICTURE_WIDTH = 640;
inline constexpr int32_t VI_WINDOW_PICTURE_HEIGHT = 512;

// Hooks the devices into the remote library; nothing is plugged in yet.
void VIAttachWindowInputForHost();
// Takes one event in; events that are not input are ignored. On the thread
// that initialised SDL's controllers (a controller's arrival opens it).
void VIHandleWindowEventForHost(const SDL_Event& event);
// Unhooks, unplugs every channel a device held, closes the controllers and
// forgets every device. On the same thread as the events.
void VIDetachWindowInputForHost();
