// "SWS", the demo disc's person switcher movie: a panel with the grid of six
// columns of nine cells, the first row each member's name plate with the
// portrait slot ("SWS_sn" and the column and row digits, "SWS_sn00" ...),
// the rows below the queued actions' and notes' plates with their picture
// slots, a border under the highlighted cell, the highlighted person's name
// ("getloc:SWS_title") above the grid and the highlighted cell's text
// ("getloc:SWS_action") below it. It is hidden until the switcher shows
// it. Once loaded it reads "SWS_exists" and sets "SWS_loaded". It defines
// on the root the switcher's functions: "swsShow" shows the cells the game
// fills ("SWS_vok_count" columns of "SWS_act_count_" n + 1 rows), gives one
// "SWS_rgKey" per shown cell ("x:y:row:column:width:height") and highlights
// the selected person's column ("SWS_highlight_start") in "SWS_highlight",
// answering "SWS_show_callback" a few frames later; "swsHide" hides it and
// answers "SWS_hide_callback"; "swsSel" (column, row) moves the highlight
// there and reports it in "SWS_highlight". While the switcher takes the
// player's buttons, select writes "SWS_delete_action" and cancel
// "SWS_Cancel".
#pragma once

#include "tools/BigWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The cells in the movie's 640 x 448 pixels: clear of the heads-up
// display's tabs at the left edge and its speed indicators at the top
// right.
constexpr int32_t kDemoSWSLeft = 104;
constexpr int32_t kDemoSWSColumnStep = 72;
constexpr int32_t kDemoSWSCellWidth = 64;
constexpr int32_t kDemoSWSNameTop = 56;
constexpr int32_t kDemoSWSNameHeight = 48;
constexpr int32_t kDemoSWSRowTop = 110;
constexpr int32_t kDemoSWSRowStep = 28;
constexpr int32_t kDemoSWSRowHeight = 24;
// The panel, the plates and the border under the highlighted cell, as
// 0xAARRGGBB.
constexpr uint32_t kDemoSWSPanelColour = 0xFF203040u;
constexpr uint32_t kDemoSWSPlateColour = 0xFF5A5A5Au;
constexpr uint32_t kDemoSWSHighlightColour = 0xFFD0A020u;

WriteStatus BuildDemoSWSFiles(const char* base, std::vector<BigMemberFile>& files);
