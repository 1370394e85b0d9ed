/*
 * Describes two screens as tables, one with a box that functions resize and one with still boxes
 * and timed reports, and hands each to BuildScreenMovieFiles. The build functions ignore their
 * base argument because the tables hold all that the builder is given.
 */
#include "tools/DemoIrisLogoScreens.h"

namespace {

constexpr float kDemoScreenWidth = 640.0f, kDemoScreenHeight = 448.0f;
// Follows the screen size, here (320, 224). kDemoLogoCentre in the header is a literal of its own
// and has to be changed along with it.
constexpr ScreenMoviePlace kDemoScreenCentre{kDemoScreenWidth / 2.0f, kDemoScreenHeight / 2.0f};

}  // namespace

ScreenMovieTable DemoTIRTable()
{
    ScreenMovieTable t;
    t.code = "TIR";
    t.reports = {{0, "TIR_Loaded"}};
    // Open until the first transition closes it.
    t.boxes = {{"TIR_iris", kDemoScreenCentre, kDemoScreenWidth, kDemoScreenHeight, kDemoIrisColour, true, 0.0f}};
    // The two rows mirror each other, 0 to 1 and 1 to 0, so the second starts where the first
    // ends.
    t.functions = {
        {"tirTransitionIn", kDemoIrisFrames, "TIR_TransInDone", "TIR_iris", 0.0f, 1.0f, {"TIR_TransInProgress"}},
        {"tirTransitionOut", kDemoIrisFrames, "TIR_TransOutDone", "TIR_iris", 1.0f, 0.0f, {"TIR_TransInProgress"}},
    };
    return t;
}

ScreenMovieTable DemoOVLTable()
{
    ScreenMovieTable t;
    t.code = "OVL";
    t.reports = {{0, "OVL_start"}, {kDemoLogoFrames, "OVL_end"}};
    t.boxes = {{"OVL_back", kDemoScreenCentre, kDemoScreenWidth, kDemoScreenHeight, kDemoLogoBackColour, true},
               {"OVL_logo", kDemoLogoCentre, kDemoLogoWidth, kDemoLogoHeight, kDemoLogoColour, true}};
    return t;
}

WriteStatus BuildDemoTIRFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoTIRTable(), files);
}

WriteStatus BuildDemoOVLFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoOVLTable(), files);
}
