// "CMU", the person editor's own screen, and "CGR", "CPR" and "CHT", the
// demo disc's screens laid over it, each written from one screen table.
//
// The editor: a column of its sub-screen's eight buttons ("b0_0" ...
// "b0_7"); the focus arriving writes "CMU_Highlight" with the button's
// index, a press "CMU_Choice" with it, cancel "CMU_Choice" "-1", and the
// left and right arrows "CMU_ArrowOption" "-1" and "1". Once loaded it
// reads "CMU_init_choices". The editor's "cmuRefresh" (its kind string and
// highlighted button) shows the screen and answers "CMU_RefreshCallback";
// "cmuHide" hides it and answers "CMU_HideCallback". While the editor
// answers "DOV_AllowInput" with "0" the screen takes no presses, and a
// dialog over it has them.
//
// The clothing grid: sixteen cells in four rows of four ("b0_0" ...
// "b3_3"), each the cell's picture slot ("CGR_item00" ...) over its plate;
// the focus arriving writes "CGR_Hi" with the cell's number, a press
// "CGR_Hit" "1", cancel "CGR_Hit" "0". Once loaded it reads "CGR_TotInv"
// and "CGR_firstSelect" and fills every cell with its own entry
// ("CGR_ShadToItem" "n,n").
// The personality screen: its title, and for each of the five trait axes
// a row of eleven buttons, one per value 0..10 ("b<value>_<row>", rows in
// the order outgoing, nice, playful, neat, active), between the axis's two
// trait words; a press writes the axis's "DOV_cpr_*Val" with the value
// and the focus arriving "DOV_cpr_Rollover". Under them the sign button
// ("b0_5": "DOV_cpr_exportDone") under the low values and the done button
// ("b10_5": "DOV_nav" "next") under the high ones; cancel writes "DOV_nav"
// "prev". Once loaded it reads the five
// values.
// The archetype chooser: its title with the title icon, seven cells
// ("b0_0" ... "b6_0") with the archetypes' pictures ("CHT_TypeIcon0" ...);
// the focus arriving writes "CHT_CurrCell" with the cell's number and a
// press "CHT_Accept"; under them the highlighted archetype's name and
// description, asked again after every press; cancel writes "DOV_nav"
// "prev". Once loaded it reads "CHT_InitCell".
// AddDemoDovPictures writes the editor's seventeen grid shaders (one pass
// each, so a cell's picture can be swapped in), the pictures the three
// screens and the grid's titles install, and the icons of the demo
// appearance's face tattoos, which the grid swaps in; DemoDovRows and DemoDovPDARows
// are their texts, for the disc's "NewUIStrings" and "PDAStrings".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The grid's cells and the chooser's, in the movie's 640 x 448 units: cell
// n of the grid at (left + (n % 4) * pitch, top + (n / 4) * pitch).
constexpr float kDemoCGRCellLeft = 160.0f;
constexpr float kDemoCGRCellTop = 60.0f;
constexpr float kDemoCGRCellPitch = 84.0f;
constexpr float kDemoCGRCellSize = 76.0f;
constexpr float kDemoCHTCellLeft = 40.0f;
constexpr float kDemoCHTCellTop = 90.0f;
constexpr float kDemoCHTCellPitch = 82.0f;
constexpr float kDemoCHTCellSize = 72.0f;

// The editor's buttons, in the movie's 640 x 448 units.
constexpr int32_t kDemoCMUButtons = 8;
constexpr float kDemoCMUButtonLeft = 30.0f;
constexpr float kDemoCMUButtonTop = 40.0f;
constexpr float kDemoCMUButtonPitch = 46.0f;

ScreenMovieTable DemoCMUTable();
ScreenMovieTable DemoCGRTable();
ScreenMovieTable DemoCPRTable();
ScreenMovieTable DemoCHTTable();
WriteStatus BuildDemoCMUFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCGRFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCPRFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCHTFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus AddDemoDovPictures(std::vector<ResourceEntry>& entries);
std::vector<UIStringEntry> DemoDovRows();
std::vector<UIStringEntry> DemoDovPDARows();
