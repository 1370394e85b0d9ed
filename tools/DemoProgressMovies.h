// "GOL" and "COL", the demo disc's goals book and collectibles page, each
// written from one screen table.
//
// The goals book: its title with the title icon, the book's name, a row of
// six book tabs ("b0_0" ... "b5_0": the focus arriving writes
// "GOL_HoverTab", a press "GOL_tabChange", each tab showing its book's
// icon), the previous and next page buttons ("b0_1", "b1_1": a press
// writes "GOL_pageChange" -1 or 1) with the page's name between them, the
// page's description and its four goals, each the goal's slot picture
// ("GOL_shdr0" ...) beside its text; every text asked again after each
// press.
// The collectibles page: its title with the title icon, the tab's name,
// two tabs ("b0_0", "b1_0": "COL_HoverTab", "COL_tabChange", each with its
// icon) and the nine pieces in three rows ("COL_shdr0" ...), every frame
// each piece shown when "COL_setCounts" says it is found and hidden over
// its empty slot ("COL_slot0" ...) when not.
// Cancel writes either page's "_cancel"; once loaded each reads its
// "_exists" and the numbers it shows. The pictures are drawn by the host
// with those the pages install; DemoProgressPDARows and DemoProgressRows
// are the texts they show, for the disc's "PDAStrings" and
// "NewUIStrings".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// The slot a piece still to find leaves, as 0xAARRGGBB.
constexpr uint32_t kDemoCOLSlotColour = 0xFF14264A;
// The goals book's goal rows and the collectibles' piece grid: goal g's
// slot at (kDemoGOLGoalLeft, kDemoGOLGoalTop + g * kDemoGOLGoalPitch),
// piece i's at (kDemoCOLPieceLeft + (i % 3) * pitch, kDemoCOLPieceTop +
// (i / 3) * pitch), each a square of its size.
constexpr float kDemoGOLGoalLeft = 40.0f;
constexpr float kDemoGOLGoalTop = 230.0f;
constexpr float kDemoGOLGoalPitch = 45.0f;
constexpr float kDemoGOLGoalSize = 32.0f;
constexpr float kDemoCOLPieceLeft = 216.0f;
constexpr float kDemoCOLPieceTop = 140.0f;
constexpr float kDemoCOLPiecePitch = 80.0f;
constexpr float kDemoCOLPieceSize = 64.0f;

ScreenMovieTable DemoGOLTable();
ScreenMovieTable DemoCOLTable();
WriteStatus BuildDemoGOLFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCOLFiles(const char* base, std::vector<BigMemberFile>& files);
// The pictures the two pages install, each of one colour: the books'
// normal, lit and locked icons, a goal done and open, the pieces of each
// collection, the tabs' and the titles' icons.
WriteStatus AddDemoProgressPictures(std::vector<ResourceEntry>& entries);
std::vector<UIStringEntry> DemoProgressPDARows();
std::vector<UIStringEntry> DemoProgressRows();
