// The game's home-button menu over the console's home-button library: the
// driver, the game's wrapper and the ban icon join here. Until then the menu
// never shows, and the disc check's update draws nothing over the disc-error
// screen.
#pragma once

// The disc check's update while the disc-error screen shows, on the event
// thread: true when it drew its icon into the frame buffer.
bool HomeButton_DiskEjectUpdate();
