// The demo disc's screen movies and the root movie's command function. The
// root ("lusk_root") loads a screen into a clip named by its code, for
// "LoadCustomScreen" and for "LoadWidget" (from the layout's "<scid>"),
// removes one and reports it gone through "USM_screen_unloaded", hides and
// shows one for "SuspendScreen"/"RestoreScreen", and applies "Reflow" and
// "Tween" blocks to the elements the screens register with it. A layout
// screen ("TRC", "G2D") is written from its layout: every element the
// layout names, at its place, the option buttons inside their container;
// its first frame registers them, sizes its box from the screen's variables
// and reports the screen loaded. Select, cancel, up and down set the
// screen's "_X_BUTTON", "_CANCEL_BUTTON", "_DPAD_UP" and "_DPAD_DOWN",
// unless the root has the screen's input off ("SetHandlesInput" with "0",
// or suspended). With its input off, a screen's clip "inputKeys" (a table
// screen's keys, tools/ScreenMovieBuilder.h) goes to its frame "off" and
// with it on to "on", so a screen left up without input lets another take
// its keys.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

// The root movie's script before its ready report: the command function
// and what it keeps.
std::string DemoRootCommandListing();

// The files of the screen movie of the layout screen code, named for code.
WriteStatus BuildDemoLayoutScreenFiles(const char* code, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoTRCFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoG2DFiles(const char* base, std::vector<BigMemberFile>& files);
// "M2M", the memory-card manager's screen: it shows nothing, since the
// manager's own widget never comes up in the flows it runs; once loaded it
// reads "M2M_exists" and reports "M2M_loaded".
WriteStatus BuildDemoM2MFiles(const char* base, std::vector<BigMemberFile>& files);

// "OPT", the demo screen of the options row: a title field showing the
// disc's "demo_title" row, a counter showing the game's "OPT_count" and a
// button whose press sets "OPT_press".
struct DemoScreenPlace {
    float x, y;
};
constexpr const char* kDemoOPTTitleField = "qd:NewUIStrings:x:demo_title";
constexpr const char16_t* kDemoOPTTitle16 = u"OPTIONS";
constexpr DemoScreenPlace kDemoOPTTitle{40.0f, 40.0f};
constexpr DemoScreenPlace kDemoOPTCounter{40.0f, 120.0f};
constexpr DemoScreenPlace kDemoOPTButton{40.0f, 200.0f};
constexpr float kDemoOPTButtonSize = 80.0f;
WriteStatus BuildDemoOPTFiles(const char* base, std::vector<BigMemberFile>& files);

// Where the screens' boxes and options are drawn, as 0xAARRGGBB.
constexpr uint32_t kDemoScreenBoxColour = 0xFF203A6Au;
constexpr uint32_t kDemoScreenOptionColour = kScreenMovieOptionColour;
constexpr uint32_t kDemoScreenSelectedColour = kScreenMovieSelectedColour;

// The interface rows the screens show, for the disc's "NewUIStrings".
std::vector<UIStringEntry> DemoScreenRows();
// The rows the save and load dialogs and the memory-card manager's questions
// name, for the disc's "MemCardStrings".
std::vector<UIStringEntry> DemoMemCardRows();
