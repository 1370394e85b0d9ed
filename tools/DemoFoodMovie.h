// "FCI", the demo disc's food panel, written from one screen table: a strip
// below the catalogue's panel with the plate's title icon, four plate slots
// ("b0_0" ... "b3_0": a press writes "FCI_Choice" with the slot's number)
// each showing its ingredient's icon ("FCI_option_icon_00" ...) and name
// ("getloc:FCI_option_0" ..., asked again after each press and as
// "fciRefresh" is called), and "done" ("b4_0": "FCI_Choice" "done"); 't'
// writes "FCI_Choice" "cancel". Once loaded it reads "FCI_exists", the
// plate's slot count, whether done is on and the highlighted slot.
// "fciHide" answers "FCI_HideCallback" and "fciRefresh"
// "FCI_RefreshCallback" after a short tween. The ingredient grid is the
// catalogue movie's ("CAT"), which the food screen shows with it. DemoFoodPDARows are its texts for the disc's "PDAStrings".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

constexpr int32_t kDemoFCISlots = 4;
constexpr float kDemoFCITop = 368.0f;
constexpr float kDemoFCISlotLeft = 80.0f;
constexpr float kDemoFCISlotPitch = 112.0f;
constexpr float kDemoFCISlotWidth = 104.0f;
constexpr float kDemoFCISlotHeight = 64.0f;
constexpr float kDemoFCIIconSize = 40.0f;

ScreenMovieTable DemoFCITable();
WriteStatus BuildDemoFCIFiles(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoFoodPDARows();
