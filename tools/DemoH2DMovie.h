// "H2D", the demo disc's heads-up display movie: the row of seven tabs,
// here a column along the screen's left edge, shown from the start, and
// the three speed indicators at the top right, hidden until the display
// shows one ("H2D_pause_swf", "H2D_fastforward_swf",
// "H2D_veryfastforward_swf"). Once loaded it reads "H2D_exists" and gives
// the display one "HUD_rgKey" per tab ("x:y:0:tab:width:height": one row,
// a column per tab). It defines on the root the functions the display
// calls: "hudShowButtons" and "hudHideButtons" show and hide the tabs,
// "hudSetAlpha" sets their alpha (0 to 100); "hudSel" (column, row)
// highlights a tab and reports it in "HUD_SetCurrTab", "hudDeSelectAll"
// takes the highlight away and reports "HUD_SetNoTab". The player's select
// over the first tab, the pause button with its two bars, writes
// "H2D_PAUSE"; over any other tab or none, "H2D_SELECT"; cancel writes
// "H2D_CANCEL".
#pragma once

#include "tools/BigWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The tabs, in the movie's 640 x 448 pixels: clear of where the scripts'
// resting pointer puts the display's cursor (the lower right corner) and
// of every place the scripts point at.
constexpr int32_t kDemoH2DTabs = 7;
constexpr int32_t kDemoH2DTabLeft = 6;
constexpr int32_t kDemoH2DTabTop = 92;
constexpr int32_t kDemoH2DTabSize = 34;
constexpr int32_t kDemoH2DTabStep = 40;

WriteStatus BuildDemoH2DFiles(const char* base, std::vector<BigMemberFile>& files);
