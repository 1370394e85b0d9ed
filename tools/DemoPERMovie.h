// "PER", the demo disc's personal information panel, written from one
// screen table: a row of six tabs ("b0_0" ... "b5_0", the movie's tab
// indices 0..5: the focus arriving writes "PER_HoverTab", a press
// "PER_set_tab"), and under them every page at once: the career page's
// job, times, description and zodiac sign and its seven skills with their
// levels on the left; on the right the progress page's two sections with
// their rows and the aspiration points, the relationships page's detail
// area (name, description, level and value, asked again after every press)
// and a grid of four cells ("b0_1" ... "b3_1": a press highlights the
// cell's record, "R2L_Hi") with their values under them. Once loaded it
// reads "PER_exists" and the pages' "_exists", the counts and flags they
// answer, reports the first tab and places records 0..3 in cells 0..3
// ("R2L_ShadToItem"). Cancel writes "PRG_Cancel", which closes the panel.
// DemoPersonalInfoPDARows are the texts the panel and its pages show, for
// the disc's "PDAStrings"; DemoSkillCategories names the skills in the
// disc's "WantCategory".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The tabs' row, the grid's cells and the columns the pages' fields stand
// in, in the movie's 640 x 448 units.
constexpr int32_t kDemoPERTabs = 6;
constexpr float kDemoPERTabTop = 16.0f;
constexpr float kDemoPERTabLeft = 20.0f;
constexpr float kDemoPERTabPitch = 100.0f;
constexpr float kDemoPERTabWidth = 92.0f;
constexpr float kDemoPERTabHeight = 28.0f;
constexpr int32_t kDemoPERCells = 4;
constexpr float kDemoPERCellTop = 306.0f;
constexpr float kDemoPERCellPitch = 72.0f;
constexpr float kDemoPERCellSize = 64.0f;
constexpr float kDemoPERLeftColumn = 30.0f;
constexpr float kDemoPERRightColumn = 330.0f;

ScreenMovieTable DemoPERTable();
WriteStatus BuildDemoPERFiles(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoPersonalInfoPDARows();
std::vector<WantCategoryEntry> DemoSkillCategories();
