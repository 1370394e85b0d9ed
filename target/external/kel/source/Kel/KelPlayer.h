// The player's clock: milliseconds of movie time played so far, the sum of
// whole frame periods. The player loop advances it frame by frame; until
// that loop joins the runtime, nothing advances it and tests set it.
#pragma once

#include <cstdint>

extern uint32_t gnCurTick;
