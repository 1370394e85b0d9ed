#include "target/game/wii/BrummHomeButton.h"

constinit BrummHomeButton _wiiHomeButton;

bool HomeButton_DiskEjectUpdate() { return false; }
