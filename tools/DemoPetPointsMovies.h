// "PPC" and "KNL", the demo disc's pet points conversion and kennel
// dialogs, each written from one screen table of the same shape: a box
// ("<code>_back") with the amount row ("<code>_GlimsSelection", which the
// game shows only while the row is selected), the row's minus and plus
// arrows ("<code>_Minus", "<code>_Plus"), the OK and Cancel plates
// ("<code>_button_OK", "<code>_button_Cancel") and two texts the game
// words: the conversion's Glims and pet points ("getloc:PPC_Glims",
// "getloc:PPC_Petpoints"), the kennel's pet points and days
// ("getloc:KNL_Glims", "getloc:KNL_DitchDays"), both asked again after
// every key. The screen reports "<code>_loaded" once loaded; the game's
// reflow blocks fade the whole screen ("<code>") and answer its callbacks.
// Up, down, left and right write "<code>_DPAD_UP" ... "_RIGHT", 'x'
// "<code>_X" and 't' "<code>_CANCEL".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/WriteStatus.h"

#include <vector>

constexpr float kDemoPetPointsBoxLeft = 96.0f;
constexpr float kDemoPetPointsBoxTop = 120.0f;
constexpr float kDemoPetPointsBoxWidth = 448.0f;
constexpr float kDemoPetPointsBoxHeight = 208.0f;

ScreenMovieTable DemoPPCTable();
ScreenMovieTable DemoKNLTable();
WriteStatus BuildDemoPPCFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoKNLFiles(const char* base, std::vector<BigMemberFile>& files);
