// The host's window: a person's view of the console. It shows each frame
// the video puts on screen at that retrace, 640 x 512, scaled with the
// picture's aspect kept when resized, and takes the keyboard, mouse and game
// controllers in as the console's remotes (VIWindowInput.h). Closing it
// presses the console's power button. Without it nothing here runs and SDL
// is never started, so the headless paths stay as they are.
//
// SDL's video, events and controllers live on the window's own host thread
// (interrupt context: it never runs console code); frames reach it through
// the retrace's presenter hook (VI.h), which only copies the shown buffer.
#pragma once

#include <string>

// Opens the window. With controllers, the window's devices play the
// remotes; without (an input script plays them) they are left alone.
// False with a one-line reason when no window can be opened (no display,
// no video device), and then nothing is left running.
bool VIOpenWindowForHost(bool controllers, std::string* error);
// Closes the window, if open, once no console thread reads the remotes.
void VICloseWindowForHost();
