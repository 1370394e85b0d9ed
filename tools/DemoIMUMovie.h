// "IMU", the demo disc's interaction menu movie. It defines on the root the
// functions the menu's screen calls: "imuShow" and "imuRefresh" show a
// level's rows (entry 0 at the bottom, at most six) with the given entry
// highlighted and answer "IMU_ShowCallback" / "IMU_RefreshCallback" a frame
// later; "imuHide" hides them and answers "IMU_HideCallback";
// "imuClearList" and "imuBlank" hide them without an answer; "imuInput"
// moves the highlight ("up" towards higher entries, "down" towards lower,
// each move reported in "IMU_Highlight") or reports the highlighted entry
// ("select") or -1 ("cancel") in "IMU_Choice". Each row shows the game's
// "IMU_00" ... "IMU_05", asked again whenever a level is shown. Once
// loaded it reads "IMU_exists" and sets "IMU_loaded".
#pragma once

#include "tools/BigWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The rows lie where the menu's screen looks for the pointer: its box runs
// from 0.184 to 0.834 across and up from 0.68 by 0.12 a row, in the
// pointer's -1..1, here in the movie's 640 x 448 pixels.
constexpr int32_t kDemoIMURows = 6;
constexpr float kDemoIMURowLeft = (1.0f + 0.184f) * 320.0f;
constexpr float kDemoIMURowWidth = 0.65f * 320.0f;
constexpr float kDemoIMURowBottom = (1.0f + 0.68f) * 224.0f;
constexpr float kDemoIMURowHeight = 0.12f * 224.0f;
constexpr float kDemoIMUFontSize = 20.0f;

WriteStatus BuildDemoIMUFiles(const char* base, std::vector<BigMemberFile>& files);
