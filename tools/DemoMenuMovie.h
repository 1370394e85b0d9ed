// The demo disc's interface movies and the font they draw text in:
// "lusk_root", the game's root movie, whose first frame tells the host it
// is ready; "demomenu" (640 x 448, 20 ms frames), whose first frame does
// the same and stops, showing two 160-unit buttons "b0_0" and "b1_0"
// (grey up, yellow over), a field bound to `label` showing "Start", an
// 80-unit square filled from "000.tgq" and a clip moving a red 40-unit
// square 10 units a frame over 3 frames; rolling over "b1_0" sets `label`
// to "Right" and extern.status to "right". The game font (0x67F664FB) is
// the disc's system font, added when the disc has no font under that id.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// Where "demomenu" puts things, in stage units.
struct DemoMenuPlace {
    float x, y;
};
constexpr float kDemoMenuButtonSize = 160.0f;
constexpr DemoMenuPlace kDemoMenuLeftButton{40.0f, 40.0f};
constexpr DemoMenuPlace kDemoMenuRightButton{240.0f, 40.0f};
constexpr DemoMenuPlace kDemoMenuLabel{40.0f, 240.0f};
constexpr float kDemoMenuLabelWidth = 240.0f;
constexpr float kDemoMenuLabelHeight = 40.0f;
constexpr float kDemoMenuTextureSize = 80.0f;
constexpr DemoMenuPlace kDemoMenuTexture{440.0f, 40.0f};
constexpr float kDemoMenuClipSquare = 40.0f;
constexpr DemoMenuPlace kDemoMenuClip{40.0f, 340.0f};
constexpr float kDemoMenuClipStep = 10.0f;
constexpr int32_t kDemoMenuClipFrames = 3;
// The four colours of "000.tgq"'s palette, as 0xAARRGGBB.
constexpr uint32_t kDemoMenuPalette[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFF00FFFFu};

// The files of each movie's container, named for base.
WriteStatus BuildLuskRootFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoMenuFiles(const char* base, std::vector<BigMemberFile>& files);

// "demotext" (640 x 448), whose first frame says it is ready and shows
// four 24-unit text fields, each 400 x 40: the player's first name from the
// interface database ("uidb:s:Player1FirstName") and the quick-data text
// "demo_time" with the clock's tokens, and under them the texts they give
// with the disc's defaults written out, so a picture can compare the two.
constexpr const char* kDemoTextNameField = "uidb:s:Player1FirstName";
constexpr const char* kDemoTextTimeField = "qd:NewUIStrings:x:demo_time";
// The disc's "NewUIStrings" rows the fields read, and what they show.
constexpr const char16_t* kDemoDefaultFirstName = u"ROBIN";
constexpr const char16_t* kDemoTimeRow = u"It is <hour>:<minutes>";
constexpr const char* kDemoTextNameShown = "ROBIN";
constexpr const char* kDemoTextTimeShown = "It is 12:34";
constexpr float kDemoTextFieldWidth = 400.0f;
constexpr float kDemoTextFieldHeight = 40.0f;
constexpr DemoMenuPlace kDemoTextName{40.0f, 40.0f};
constexpr DemoMenuPlace kDemoTextTime{40.0f, 120.0f};
// The written-out texts sit this far below their fields.
constexpr float kDemoTextReferenceDrop = 200.0f;
WriteStatus BuildDemoTextFiles(const char* base, std::vector<BigMemberFile>& files);

// Adds both movies' flashes entries and, when absent, the game font.
WriteStatus BuildDemoMenuEntries(std::vector<ResourceEntry>& entries);
