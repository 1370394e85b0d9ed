// The movie runtime's frame timer: the runtime's host layer initialises it
// with a clock, steps it once per runtime frame and reads the last frame's
// length in milliseconds. A frame longer than half a second, or a clock
// that went backwards, resynchronises it and counts as 0.
#pragma once

#include <cstdint>

class EClock;

bool Timer_Init(EClock* clock);
void Timer_StartFrame();
uint32_t Timer_GetTicks();
