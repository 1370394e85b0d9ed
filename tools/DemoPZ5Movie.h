// "PZ5", the demo disc's pause menu, written from one screen table over the
// target "PAZ": a dark backdrop ("showBlackPoly" grows it, "hideBlackPoly"
// takes it away, each answering "PAZ_TabsReady"), the selected row's
// caption (asked again after every press), the selected person's portrait,
// name, money and pet points, and a grid of nine rows, three by three
// ("b0_0" ... "b2_2", row i at column i % 3 and line i / 3): the focus
// arriving writes "PAZ_SetCurrTab" with the row, a press "PAZ_TabSelected";
// each shows its caption and its icon's picture slot ("PAZ_Shad_0" ...).
// Cancel writes "PAZ_Cancel". Once loaded it reads "PAZ_exists", the row to
// start on, the icon states and where it was opened from.
// DemoPauseMenuRows and DemoPauseMenuPDARows are the texts of the menu and
// of the save-and-quit questions, for the disc's "NewUIStrings" and
// "PDAStrings" (the goals' and collectibles' captions are the progress
// pages' rows).
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The grid of rows, in the movie's 640 x 448 units: row i's plate at
// (kDemoPZ5Left + (i % 3) * kDemoPZ5PitchX, kDemoPZ5Top + (i / 3) * kDemoPZ5PitchY).
constexpr float kDemoPZ5Left = 40.0f;
constexpr float kDemoPZ5Top = 150.0f;
constexpr float kDemoPZ5PitchX = 190.0f;
constexpr float kDemoPZ5PitchY = 90.0f;
constexpr float kDemoPZ5Width = 180.0f;
constexpr float kDemoPZ5Height = 80.0f;

ScreenMovieTable DemoPZ5Table();
WriteStatus BuildDemoPZ5Files(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoPauseMenuRows();
std::vector<UIStringEntry> DemoPauseMenuPDARows();
