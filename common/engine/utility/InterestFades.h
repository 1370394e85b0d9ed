// The engine's one instance of each interest fade. They are constant-
// initialised, so they hold their start states before any code runs: the
// trapezoid disabled with no walls, the line fade enabled, the ceiling alpha
// 0 and the pyramid fading nothing. The game sets all four up once a frame.
#pragma once

#include "common/engine/utility/HeightFade.h"
#include "common/engine/utility/LineFade.h"
#include "common/engine/utility/PyramidFade.h"
#include "common/engine/utility/TrapezoidFade.h"

extern TrapezoidFade _interestFade;
extern PyramidFade g_pyramidFade;
extern LineFade g_lineFade;
extern HeightFade g_heightFade;

// Puts all four back to their start states.
void ResetInterestFadesForTest();
