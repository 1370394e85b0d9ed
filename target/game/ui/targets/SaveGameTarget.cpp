#include "target/game/ui/targets/SaveGameTarget.h"

uint8_t g_backgroundSaveInProgress = 0;
