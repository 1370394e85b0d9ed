// The demo disc's front-end movies and texts.
//
// "MMU", the main menu: a panel on the left of the screen with the logo's
// picture slot ("MMU_voksLogo") and three buttons on the focus grid, top to
// bottom "b0_0" continue, "b0_1" new game and "b0_2" credits, labelled with
// the game's "MMU_button_00" to "_02". The menu opens on continue; the
// player's directions move the focus, whose arrival writes the button's
// choice (0, 2, 1) into "MMU_Highlight", and the player's select writes the
// focused one's into "MMU_Choice". The select reaches the menu through a key
// listener, not a button's key condition, so a dialog loaded over it still
// takes its own. Nothing is written while the menu is hidden or has its
// input off. Once loaded it reads "MMU_exists" and the menu's settings and
// declares its buttons' keys for the pointer ("MMU_rgKey", clear of the
// middle of the screen, where the pointer rests off the picture); "mmuSel"
// (the pointer's column and row) highlights that row's choice, "mmuHide" and
// "mmuShow" hide and show the menu.
//
// "CRD", the credits: a dark backdrop ("CRD_background"), the box the game
// draws the scrolling text in ("CRD_credits_box", drawn by the host's
// user-draw callback of that name) and the photograph ("CRD_photo", hidden
// until the game shows it). Once loaded it reads "CRD_exists" and
// "CRD_flipbook_mode"; every frame it asks "CRD_credits_done" and ends the
// screen ("CRD_end_credits") once the game says "1", or after
// kDemoCreditsFrames in any case: the demo's blocks of text go round.
#pragma once

#include "tools/BigWriter.h"
#include "tools/UIStringTablesWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The menu's panel and buttons, in the movie's 640 x 448 pixels: button i
// at (kDemoMMUButtonLeft, kDemoMMUButtonTop + i * kDemoMMUButtonPitch).
constexpr float kDemoMMUButtonLeft = 48.0f;
constexpr float kDemoMMUButtonTop = 200.0f;
constexpr float kDemoMMUButtonPitch = 50.0f;
constexpr float kDemoMMUButtonWidth = 180.0f;
constexpr float kDemoMMUButtonHeight = 40.0f;
constexpr uint32_t kDemoMMUPanelColour = 0xC0203A6Au;

// The credits' box and photograph, and how long the demo lets them run.
constexpr float kDemoCRDBoxLeft = 120.0f;
constexpr float kDemoCRDBoxTop = 60.0f;
constexpr float kDemoCRDBoxWidth = 400.0f;
constexpr float kDemoCRDBoxHeight = 320.0f;
constexpr uint32_t kDemoCRDBackgroundColour = 0xFF101828u;
constexpr uint32_t kDemoCRDPhotoColour = 0xFFE0C080u;
constexpr int32_t kDemoCreditsFrames = 600;

WriteStatus BuildDemoMMUFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoCRDFiles(const char* base, std::vector<BigMemberFile>& files);
// The menu's and the new game's texts and the 20 blocks of the credits, for
// the disc's "NewUIStrings".
std::vector<UIStringEntry> DemoFrontEndRows();
