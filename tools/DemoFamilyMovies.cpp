/*
 * Describes the phone and the family menu as screen tables, which BuildScreenMovieFiles turns into
 * movie files. The menu's button captions are string keys that DemoFamilyRows has to supply, so a
 * key changed in kCAFMenu needs the same change there. A row's place in kCAFMenu is also its
 * button number and its position in the column.
 */
#include "tools/DemoFamilyMovies.h"

#include <string>

namespace {

constexpr int32_t kCELSwitchFrames = 4;
// The selector's input comes back once the menu has gone.
constexpr int32_t kCAFHideFrames = 2;

// The menu's entries: the word the screen is told, the button's text.
constexpr struct {
    const char* word;
    const char* label;
} kCAFMenu[kDemoCAFButtons] = {
    {"Vok", "dov_family_add_vok"},
    {"Edit", "dov_family_edit"},
    {"Delete", "dov_family_delete"},
    {"Done", "done"},
};

}  // namespace

ScreenMovieTable DemoCELTable()
{
    ScreenMovieTable t;
    t.code = "CEL";
    // Each box lies inside the one before it: the bar spans 538 to 582 across, the screen 530 to
    // 590 and the body 520 to 600.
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
    // The level is a share of the bar's full 44 units, so 0.75 stands for 33. The five functions
    // differ only in name and level.
    for (const auto& l : levels)
        t.functions.push_back({l.name, kCELSwitchFrames, "CEL_switched", "CEL_bar", l.level, l.level});
    return t;
}

WriteStatus BuildDemoCELFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCELTable(), files);
}

ScreenMovieTable DemoCAFTable()
{
    ScreenMovieTable t;
    t.code = "CAF";
    for (int32_t button = 0; button < kDemoCAFButtons; ++button) {
        // Tops run 60, 106, 152 and 198. The press carries no word of its own; the entry is known
        // from the word "CAF_Highlight" was given as the focus arrived.
        t.buttons.push_back({"b0_" + std::to_string(button),
                             {kDemoCAFButtonLeft, kDemoCAFButtonTop + kDemoCAFButtonPitch * float(button)},
                             200.0f,
                             38.0f,
                             kScreenMovieOptionColour,
                             {"CAF_Highlight", kCAFMenu[button].word},
                             {"CAF_Accept"},
                             std::string("qd:NewUIStrings:x:") + kCAFMenu[button].label});
    }
    // A key lists its value before its variable, the reverse of a button's writes: this one writes
    // "1" to "CAF_Cancel".
    t.keys = {{'t', "1", "CAF_Cancel"}};
    ScreenMovieFunction hide{"cafHide", kCAFHideFrames, "CAF_SelectorModeLoaded", "", 1.0f, 1.0f, {"CAF_HideCallout"}};
    hide.screenVisible = 0;
    // With no frames to wait for, the refresh differs from the hide, whose
    // "CAF_SelectorModeLoaded" comes after kCAFHideFrames.
    ScreenMovieFunction refresh{"cafRefresh", 0, "CAF_RefreshCallout"};
    refresh.screenVisible = 1;
    t.functions = {hide, refresh};
    return t;
}

WriteStatus BuildDemoCAFFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCAFTable(), files);
}

std::vector<UIStringEntry> DemoFamilyRows()
{
    // The disc's font has capitals, digits and a few signs only.
    return {
        {"dov_family_add_vok", u"ADD A PERSON"},
        {"dov_family_edit", u"EDIT A PERSON"},
        {"dov_family_delete", u"DELETE A PERSON"},
        {"done", u"DONE"},
        {"car_exit_prompt", u"LEAVE THE FAMILY"},
        {"car_delete_vok_prompt", u"DELETE THIS PERSON"},
        {"car_choose_initial_vok_prompt", u"PLAY THIS PERSON FIRST"},
        {"cap_msg_minimum_voks", u"A FAMILY NEEDS ONE PERSON AT LEAST"},
    };
}
