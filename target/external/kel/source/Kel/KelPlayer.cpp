#include "target/external/kel/source/Kel/KelPlayer.h"

uint32_t gnCurTick = 0;
