// "FCM", the demo disc's fire-code meter movie: the whole screen is the
// gauge "FCM", hidden until the meter shows it, holding its five picture
// slots, each drawn by the host with the picture the meter installs under
// its name: "FCM_overlay" the gauge's glass behind the bar, "FCM_bottom"
// its foot, "FCM_fullbar" the bar, whose height and centre the meter sets
// (it grows up from 104), "FCM_cap" riding on the bar and "FCM_fire" the
// flame above it. Every one is registered with the root, so the meter's
// reflows and tweens reach it. Once loaded it reads "FCM_exists".
#pragma once

#include "tools/BigWriter.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

// The bar's left edge and width, in the movie's 640 x 448 pixels, at the
// right of the picture beside the build screens.
constexpr float kDemoFCMBarLeft = 566.0f;
constexpr float kDemoFCMBarWidth = 16.0f;

WriteStatus BuildDemoFCMFiles(const char* base, std::vector<BigMemberFile>& files);
// The five pictures, one colour each, under the meter's ids.
WriteStatus AddDemoFCMPictures(std::vector<ResourceEntry>& entries);
