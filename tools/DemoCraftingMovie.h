// "KFT", the demo disc's crafting screen, written from one screen table:
// its title with the kind's icon, a row of five plan cells ("b0_0" ...
// "b4_0": the focus arriving writes "KFT_Hi" with the cell's number, a
// press "KFT_Accept"), each showing its plan's icon ("KFT_item00" ...),
// the highlighted plan's picture, name and description, three resource
// rows (icon, name and held/needed), three requirement rows (icon and
// name) and the three motive icons; every text asked again after each
// press. 't' writes "KFT_Cancel". "kftHide" answers "KFT_HideCallback" and
// "kftShow" "KFT_ShowCallback" after a short tween; the hide puts the
// whole screen away as it answers, the show brings it back at once (the
// list steps aside while its plan is placed). Once loaded it reads
// "KFT_exists", the record count and the unavailable list.
// DemoCraftingPDARows and DemoCraftingRows are its texts for the disc's
// "PDAStrings" and "NewUIStrings"; AddDemoCraftingPictures the pictures
// the demo plans and the bench's title show.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

constexpr int32_t kDemoKFTCells = 5;
constexpr float kDemoKFTCellLeft = 40.0f;
constexpr float kDemoKFTCellTop = 64.0f;
constexpr float kDemoKFTCellPitch = 90.0f;
constexpr float kDemoKFTCellSize = 70.0f;
constexpr float kDemoKFTIconSize = 48.0f;

ScreenMovieTable DemoKFTTable();
WriteStatus BuildDemoKFTFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus AddDemoCraftingPictures(std::vector<ResourceEntry>& entries);
std::vector<UIStringEntry> DemoCraftingPDARows();
// The plans and clothing-plans menus over the sections movie: a picture for
// every row's icon and both titles that the disc holds no picture for yet,
// each a colour of its id, and the menus' texts for "PDAStrings" that no
// other screen gives.
WriteStatus AddDemoPlanMenuPictures(std::vector<ResourceEntry>& entries);
std::vector<UIStringEntry> DemoPlanMenuPDARows();
std::vector<UIStringEntry> DemoCraftingRows();
