/*
 * Describes the pause menu as one table and passes it to the shared movie builder, with the string
 * rows for its captions beside it. The grid is not written out by hand: it is generated from the
 * pause target's own list of root items, so order, caption keys and icon names follow that list.
 * The movie is called "PZ5" but its variables belong to "PAZ", which is why the two codes are set
 * separately.
 */
#include "tools/DemoPZ5Movie.h"

#include "target/game/ui/targets/PAZTarget.h"
#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

constexpr float kPZ5FieldHeight = 30.0f;
constexpr float kPZ5Icon = 32.0f;
constexpr float kPZ5Portrait = 64.0f;
constexpr uint32_t kPZ5Backdrop = 0xC0000000u;

}  // namespace

ScreenMovieTable DemoPZ5Table()
{
    ScreenMovieTable t;
    t.code = "PZ5";
    t.variables = "PAZ";
    t.reads = {"PAZ_GetTabIndex", "PAZ_iconState", "PAZ_LaunchFromLiveMode"};
    t.reports = {{0, "PAZ_TabsReady"}};
    // The backdrop is centred so that its scale takes it away from the middle.
    t.boxes = {{"PAZ_black", {320.0f, 224.0f}, 640.0f, 448.0f, kPZ5Backdrop, true},
               {"PAZ_panel", {20.0f, 20.0f}, 600.0f, 400.0f, kDemoScreenBoxColour}};
    // The last two numbers are the scale at the start and at the end, so the pair are mirror
    // images: 0 to 1 shows the backdrop, 1 to 0 hides it.
    t.functions = {{"showBlackPoly", 1, "PAZ_TabsReady", "PAZ_black", 0.0f, 1.0f},
                   {"hideBlackPoly", 1, "PAZ_TabsReady", "PAZ_black", 1.0f, 0.0f}};
    t.fields = {{"PAZ_caption", {kDemoPZ5Left, 36.0f}, 360.0f, kPZ5FieldHeight, "PAZ_TabName", 24.0f, 0xFFFFFFFFu,
                 true},
                {"PAZ_name", {130.0f, 80.0f}, 300.0f, kPZ5FieldHeight, "PAZ_vok_name", 20.0f},
                {"PAZ_funds", {440.0f, 36.0f}, 160.0f, kPZ5FieldHeight, "PAZ_money", 20.0f},
                {"PAZ_pets", {440.0f, 80.0f}, 160.0f, kPZ5FieldHeight, "PAZ_pet_points", 20.0f}};
    t.pictures = {{"PAZ_vok", {kDemoPZ5Left, 72.0f}, kPZ5Portrait, kPZ5Portrait},
                  {"PAZ_icon", {400.0f, 36.0f}, kPZ5Icon, kPZ5Icon}};
    for (int32_t row = 0; row < PAZTarget::kNumItems; ++row) {
        const PAZItemInfo& item = PAZTarget::sRootItems[row];
        const int32_t column = row % 3, line = row / 3;
        const ScreenMoviePlace at{kDemoPZ5Left + kDemoPZ5PitchX * float(column), kDemoPZ5Top + kDemoPZ5PitchY * float(line)};
        // The press carries no row number. The row is named only by the write made when the focus
        // arrives.
        t.buttons.push_back({"b" + std::to_string(column) + "_" + std::to_string(line),
                             at,
                             kDemoPZ5Width,
                             kDemoPZ5Height,
                             kScreenMovieOptionColour,
                             {"PAZ_SetCurrTab", std::to_string(row)},
                             {"PAZ_TabSelected"},
                             std::string("qd:PDAStrings:x:") + item.mTabNameID});
        // The icon sits 8 units in from the plate's right and bottom edges: for row 5 at 560, 280.
        t.pictures.push_back({item.mFlashShaderName,
                              {at.x + kDemoPZ5Width - kPZ5Icon - 8.0f, at.y + kDemoPZ5Height - kPZ5Icon - 8.0f},
                              kPZ5Icon,
                              kPZ5Icon});
    }
    t.keys = {{'t', "1", "_Cancel"}};
    return t;
}

WriteStatus BuildDemoPZ5Files(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoPZ5Table(), files);
}

std::vector<UIStringEntry> DemoPauseMenuRows()
{
    return {
        {"pause_save_quit_body", u"SAVE THE GAME, QUIT IT, OR BOTH"},
        {"pause_save", u"SAVE"},
        {"pause_quit", u"QUIT"},
        {"pause_save_and_quit", u"SAVE AND QUIT"},
        {"pause_quit_body", u"QUIT TO THE MAIN MENU WITHOUT SAVING"},
        {"pause_neighborhood_body", u"LEAVE THIS LOT FOR THE ISLAND MAP"},
        // The menu's funds and pet points.
        {"money_less_than_1000_no_symbol", u"<100s>"},
        {"money_greater_than_999_no_symbol", u"<1000s>,<100s>"},
    };
}

// The goals' and the collectibles' captions are the progress pages' rows.
std::vector<UIStringEntry> DemoPauseMenuPDARows()
{
    // Two captions appear under two keys each, "SAVE AND QUIT" and "ISLAND", so a change of
    // wording has to be made in both places.
    return {
        {"header_plans", u"PLANS"},
        {"header_family_inventory", u"INVENTORY"},
        {"header_personal_info", u"PERSONAL"},
        {"main_neighborhood", u"ISLAND"},
        {"header_fashion", u"WARDROBE"},
        {"main_save_quit", u"SAVE AND QUIT"},
        {"header_options_savequit", u"SAVE AND QUIT"},
        {"header_neighborhood", u"ISLAND"},
    };
}
