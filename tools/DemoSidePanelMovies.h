// The demo disc's movies of the display's side panels, each loaded by the
// demo root into a clip of its code and talking to its panel only through
// the panel's variables and the functions it defines on the root.
//
// "HUD", the mood panel, at the top right below the speed indicators: the
// selected person's head in the "HUD_icon" user-draw slot, the mood meter
// (16 frames, "s0" to "s15"), the time-of-day dial whose hand turns a
// quarter of a turn every six hours, the moon (8 frames, "m0" to "m7") and
// a cloud, and the warning (a red plate with the "HUD_warning_icon" picture
// slot and "getloc:HUD_warning_text"). Once loaded it reads "HUD_exists",
// then "HUD_meter", "HUD_tod", "HUD_moon" and "HUD_cloudy" to start from;
// "hudShow"/"hudHide", "hudMeter", "hudTod" (which reads "HUD_cloudy"
// again), "hudMoon" and "hudResetWarning" (which asks for the text again)
// change it. It shows from the start.
//
// "MOT", the motives panel, beside the display's tabs: its background
// "MOT_bkg", and per bar i its icon "MOT_icon<i>" (frames "a0", "a1" the
// alarm) and its bar "MOT_bar<i>" (34 frames "a0" to "a33": the value 0 to
// 10 on the rising row from 0, the falling row from 11 and the steady row
// from 22), the eighth icon carrying "getloc:MOT_icon_text7", all inside
// one container and registered with the root, so the panel's reflows and
// tweens place, show, animate and fade them. Once loaded it reads
// "MOT_exists" and reports "MOT_loaded". It starts hidden and transparent.
//
// "RSP", the relationship panel, along the bottom: eight head slots
// "RSP_shdr0" to "RSP_shdr7" drawn with the pictures the panel installs,
// each with its value ("getloc:RSP_rel<i>") and name ("getloc:RSP_pu<i>")
// under it, and a gold frame behind the head "RSP_hilite" names. Once
// loaded it reads "RSP_exists". "rspShow" (count) shows it and "rspRefresh"
// (count) lays it out again, each showing count heads and asking for the
// texts and the highlight anew; "rspHide" hides it and "rspSetAlpha" fades
// it. It starts hidden.
#pragma once

#include "tools/BigWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// Where the panels stand in the movies' 640 x 448, for the runs' checks.
constexpr float kDemoHUDHeadLeft = 520.0f, kDemoHUDHeadTop = 44.0f, kDemoHUDHeadSize = 56.0f;
constexpr float kDemoMOTLeft = 58.0f, kDemoMOTTop = 100.0f;
constexpr float kDemoRSPHeadLeft = 134.0f, kDemoRSPHeadTop = 378.0f, kDemoRSPHeadStep = 62.0f;
constexpr float kDemoRSPHeadSize = 40.0f;
// The bar plates' colours, as 0xAARRGGBB: rising, falling and steady.
constexpr uint32_t kDemoMOTRisingColour = 0xFF40C040u;
constexpr uint32_t kDemoMOTFallingColour = 0xFFE06030u;
constexpr uint32_t kDemoMOTSteadyColour = 0xFF50A0E0u;

WriteStatus BuildDemoHUDFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoMOTFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoRSPFiles(const char* base, std::vector<BigMemberFile>& files);
