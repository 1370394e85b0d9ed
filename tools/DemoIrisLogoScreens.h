// The demo disc's iris ("TIR") and logo ("OVL") screens. The iris reports
// "TIR_Loaded" once loaded; "tirTransitionIn" grows a black box from the
// middle over the picture in half a second and answers "TIR_TransInDone",
// "tirTransitionOut" shrinks it away again and answers "TIR_TransOutDone".
// The logo reports "OVL_start" on its first frame and "OVL_end" three
// seconds later.
#pragma once

#include "tools/BigWriter.h"
#include "tools/ScreenMovieBuilder.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The screens' 20 ms frames: half a second of iris, three of logo.
constexpr int32_t kDemoIrisFrames = 25;
constexpr int32_t kDemoLogoFrames = 150;
constexpr uint32_t kDemoIrisColour = 0xFF000000u;
constexpr uint32_t kDemoLogoBackColour = 0xFF101828u;
constexpr uint32_t kDemoLogoColour = 0xFFE0B030u;
// The logo's box, centred on the screen.
constexpr ScreenMoviePlace kDemoLogoCentre{320.0f, 224.0f};
constexpr float kDemoLogoWidth = 240.0f, kDemoLogoHeight = 120.0f;

ScreenMovieTable DemoTIRTable();
ScreenMovieTable DemoOVLTable();
WriteStatus BuildDemoTIRFiles(const char* base, std::vector<BigMemberFile>& files);
WriteStatus BuildDemoOVLFiles(const char* base, std::vector<BigMemberFile>& files);
