// "K2Y", the demo disc's on-screen keyboard, written from one screen table:
// a panel under the title field (the game's "K2Y_title", asked again after
// every press, so it shows what is typed), the 48 keys of layout 0 as
// buttons on the focus grid ("b0_0" ... "b11_3", each labelled with its
// key's text and writing "K2Y_add" with its key name when pressed, its
// roll-over "K2Y_Rollover"), and a fifth row of back, space, enter and exit
// ("b0_4" ... "b3_4"). Once loaded it reads "K2Y_exists" and the twelve row
// variables. DemoKeyboardRows are the interface strings it shows: the keys
// of the three layouts (capitals, digits and signs; small letters, digits
// and signs; a few signs), the fifth row's labels, the titles and the
// stand-in pet names.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <vector>

// Where the keys lie, in the movie's 640 x 448 pixels: key c of row r at
// (kDemoK2YKeyLeft + c * kDemoK2YKeyPitch, kDemoK2YKeyTop + r * kDemoK2YKeyPitch),
// kDemoK2YKeySize square; the fifth row's buttons kDemoK2YWideKey wide, one
// kDemoK2YWidePitch from the next.
constexpr float kDemoK2YKeyLeft = 44.0f;
constexpr float kDemoK2YKeyTop = 150.0f;
constexpr float kDemoK2YKeyPitch = 46.0f;
constexpr float kDemoK2YKeySize = 40.0f;
constexpr float kDemoK2YWideKey = 128.0f;
constexpr float kDemoK2YWidePitch = 140.0f;
constexpr ScreenMoviePlace kDemoK2YTitle{40.0f, 104.0f};

ScreenMovieTable DemoK2YTable();
WriteStatus BuildDemoK2YFiles(const char* base, std::vector<BigMemberFile>& files);
std::vector<UIStringEntry> DemoKeyboardRows();
