// "O2T", the demo disc's options page, written from one screen table: the
// page's title and the current tab's name (asked again after every press),
// a row of three tabs ("b0_0" ... "b2_0": the focus arriving writes
// "O2T_HoverTab", a press "O2T_CurrTab"), then one row per control, its
// label the page's text for it and its buttons the values a press writes:
// the music and effects sliders at 0, 0.5 and 1, the picture's horizontal
// position at left, middle and right, and the rumble, free-will and camera
// switches on and off; a last row presses help or quit. The focus arriving
// on a control writes "O2T_Rollover". Cancel writes "O2T_SettingsSave", and
// the page's "O2T_SettingsSaveDone" answers "O2T_Close_Screen". Once loaded
// it reads "O2T_exists", the values it shows and the music panel's
// "MSS_exists" and "MSS_entries", and reports the audio tab current.
// DemoOptionsRows and DemoOptionsPDARows are the texts the page and its
// music panel show, for the disc's "NewUIStrings" and "PDAStrings".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// A control's row: its label field at kDemoO2TLabelLeft, its buttons from
// kDemoO2TButtonLeft a pitch apart; row r (the tabs are row 0) at
// kDemoO2TTop + r * kDemoO2TRowPitch.
constexpr float kDemoO2TTop = 80.0f;
constexpr float kDemoO2TRowPitch = 40.0f;
constexpr float kDemoO2TLabelLeft = 40.0f;
constexpr float kDemoO2TButtonLeft = 360.0f;
constexpr float kDemoO2TButtonPitch = 80.0f;
constexpr float kDemoO2TButtonWidth = 70.0f;
constexpr float kDemoO2TButtonHeight = 32.0f;

ScreenMovieTable DemoO2TTable();
WriteStatus BuildDemoO2TFiles(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoOptionsRows();
std::vector<UIStringEntry> DemoOptionsPDARows();
