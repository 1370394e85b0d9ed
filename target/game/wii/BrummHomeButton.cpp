#include "target/game/wii/BrummHomeButton.h"

bool HomeButton_DiskEjectUpdate() { return false; }
