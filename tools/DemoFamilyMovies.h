// The family screen's movies on the demo disc, each written from one
// screen table.
//
// The phone of the closing slide show ("CEL"): a dark handset in the
// picture's lower right with a lit screen and a green power bar. Once
// loaded it reads "CEL_exists". Each of the five power functions the stage
// calls ("celGotoFullPower", "celGotoMidPower", "celGotoYellowPower",
// "celGotoRedPower", "celGotoNoPower") sizes the bar to its level over four
// frames (full, three quarters, a half, a quarter, nothing).
//
// The family screen's menu ("CAF"): a column of four buttons on the left,
// "b0_0" add, "b0_1" edit, "b0_2" delete, "b0_3" done; the focus arriving
// writes "CAF_Highlight" with the entry's word, a press "CAF_Accept", the
// cancel key "CAF_Cancel". "cafHide" hides the menu, writing
// "CAF_HideCallout" as it starts and "CAF_SelectorModeLoaded" two frames
// on; "cafRefresh" shows it and answers "CAF_RefreshCallout".
// "showAnimatedLoadingClock" is the root's. DemoFamilyRows are the texts
// both ask for, for the disc's "NewUIStrings".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The phone's power bar, in the movie's 640 x 448 units.
constexpr float kDemoCELBarLeft = 538.0f;
constexpr float kDemoCELBarTop = 330.0f;
constexpr float kDemoCELBarSize = 44.0f;

// The menu's buttons, in the movie's 640 x 448 units.
constexpr int32_t kDemoCAFButtons = 4;
constexpr float kDemoCAFButtonLeft = 30.0f;
constexpr float kDemoCAFButtonTop = 60.0f;
constexpr float kDemoCAFButtonPitch = 46.0f;

ScreenMovieTable DemoCELTable();
ScreenMovieTable DemoCAFTable();
WriteStatus BuildDemoCAFFiles(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoFamilyRows();
WriteStatus BuildDemoCELFiles(const char* base, std::vector<BigMemberFile>& files);
