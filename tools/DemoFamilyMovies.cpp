#include "tools/DemoFamilyMovies.h"

namespace {

constexpr int32_t kCELSwitchFrames = 4;

}  // namespace

ScreenMovieTable DemoCELTable()
{
    ScreenMovieTable t;
    t.code = "CEL";
    t.boxes = {{"CEL_body", {520.0f, 300.0f}, 80.0f, 130.0f, 0xFF202428u},
               {"CEL_screen", {530.0f, 318.0f}, 60.0f, 70.0f, 0xFF9CC8D0u},
               {"CEL_bar", {kDemoCELBarLeft, kDemoCELBarTop}, kDemoCELBarSize, kDemoCELBarSize, 0xFF30C040u}};
    const struct {
        const char* name;
        float level;
    } levels[] = {{"celGotoFullPower", 1.0f},
                  {"celGotoMidPower", 0.75f},
                  {"celGotoYellowPower", 0.5f},
                  {"celGotoRedPower", 0.25f},
                  {"celGotoNoPower", 0.0f}};
    for (const auto& l : levels)
        t.functions.push_back({l.name, kCELSwitchFrames, "CEL_switched", "CEL_bar", l.level, l.level});
    return t;
}

WriteStatus BuildDemoCELFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCELTable(), files);
}
