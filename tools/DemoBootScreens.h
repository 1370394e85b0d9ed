// The demo disc's data for the game flow's boot screens: a plain-coloured
// shader for every picture the warning, language, nunchuk, logo and start
// screens ask for, the interface texts they draw ("NewUIStrings", and the
// save dialogs' "MemCardStrings", in the interface data 0x37A8CFB9,
// "LanguageNames" in 0xA173A1EE) and the globals dataset the main menu's
// entry loads.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

WriteStatus BuildBootScreenEntries(std::vector<ResourceEntry>& entries);
