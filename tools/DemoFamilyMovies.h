// The family screen's movies on the demo disc, each written from one
// screen table.
//
// The phone of the closing slide show ("CEL"): a dark handset in the
// picture's lower right with a lit screen and a green power bar. Once
// loaded it reads "CEL_exists". Each of the five power functions the stage
// calls ("celGotoFullPower", "celGotoMidPower", "celGotoYellowPower",
// "celGotoRedPower", "celGotoNoPower") sizes the bar to its level over four
// frames (full, three quarters, a half, a quarter, nothing).
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/WriteStatus.h"

#include <vector>

// The phone's power bar, in the movie's 640 x 448 units.
constexpr float kDemoCELBarLeft = 538.0f;
constexpr float kDemoCELBarTop = 330.0f;
constexpr float kDemoCELBarSize = 44.0f;

ScreenMovieTable DemoCELTable();
WriteStatus BuildDemoCELFiles(const char* base, std::vector<BigMemberFile>& files);
