/*
 * Lays out the food panel as one screen table, which BuildDemoFCIFiles hands to the shared movie
 * builder. One loop gives each plate slot its button, icon and name under the same slot number,
 * and the done button follows as the next column. Presses and the cancel key all report through
 * "FCI_Choice", so the value alone tells them apart.
 */
#include "tools/DemoFoodMovie.h"

#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

constexpr float kFCIPanelLeft = 20.0f;
constexpr float kFCIPanelWidth = 600.0f;
constexpr float kFCIPanelHeight = 76.0f;
constexpr float kFCITitleIcon = 32.0f;
// Done takes the column after the last slot: 80 + 112 * 4 = 528. With its width it ends at 608,
// inside the panel's right edge at 620, so a fifth slot would push it out.
constexpr float kFCIDoneLeft = kDemoFCISlotLeft + kDemoFCISlotPitch * float(kDemoFCISlots);
constexpr float kFCIDoneWidth = 80.0f;
constexpr float kFCIFont = 14.0f;
// The hide and refresh tweens' length: a tenth of a second.
constexpr int32_t kFCITweenFrames = 5;

}  // namespace

ScreenMovieTable DemoFCITable()
{
    ScreenMovieTable t;
    t.code = "FCI";
    t.reads = {"FCI_count", "FCI_showDone", "FCI_hilite"};
    t.boxes = {
        {"FCI_panel", {kFCIPanelLeft, kDemoFCITop - 6.0f}, kFCIPanelWidth, kFCIPanelHeight, kDemoScreenBoxColour}};
    // The icon's middle, 384 + 16 = 400, is also the middle of the slots, 368 + 32.
    t.pictures = {{"FCI_icon", {kFCIPanelLeft + 8.0f, kDemoFCITop + 16.0f}, kFCITitleIcon, kFCITitleIcon}};
    // Centres the icon in the slot's height: (64 - 40) / 2 = 12 above and below.
    const float inset = (kDemoFCISlotHeight - kDemoFCIIconSize) / 2.0f;
    for (int32_t n = 0; n < kDemoFCISlots; ++n) {
        const std::string slot = std::to_string(n);
        const float left = kDemoFCISlotLeft + kDemoFCISlotPitch * float(n);
        // The empty write fills the place of the focus report, so only a press names the slot.
        t.buttons.push_back({"b" + slot + "_0",
                             {left, kDemoFCITop},
                             kDemoFCISlotWidth,
                             kDemoFCISlotHeight,
                             kScreenMovieOptionColour,
                             ScreenMovieWrite{},
                             {"FCI_Choice", slot}});
        // The 0 is put in front as text, which keeps the number two digits wide only while slots
        // stay below ten.
        t.pictures.push_back(
            {"FCI_option_icon_0" + slot, {left + 4.0f, kDemoFCITop + inset}, kDemoFCIIconSize, kDemoFCIIconSize});
        // The name starts 48 in from the slot's left and is 104 - 40 - 12 = 52 wide, which leaves
        // 4 units clear at the right edge.
        t.fields.push_back({"FCI_name" + slot,
                            {left + 4.0f + kDemoFCIIconSize + 4.0f, kDemoFCITop + inset},
                            kDemoFCISlotWidth - kDemoFCIIconSize - 12.0f,
                            kDemoFCIIconSize,
                            "FCI_option_" + slot,
                            kFCIFont,
                            0xFFFFFFFFu,
                            true});
    }
    t.buttons.push_back({"b" + std::to_string(kDemoFCISlots) + "_0",
                         {kFCIDoneLeft, kDemoFCITop},
                         kFCIDoneWidth,
                         kDemoFCISlotHeight,
                         kScreenMovieOptionColour,
                         ScreenMovieWrite{},
                         {"FCI_Choice", "done"},
                         "qd:NewUIStrings:x:ok"});
    // The game refreshes the panel once the plate has changed: the slots'
    // names follow it.
    t.functions = {{"fciHide", kFCITweenFrames, "FCI_HideCallback"},
                   {"fciRefresh", kFCITweenFrames, "FCI_RefreshCallback", "", 1.0f, 1.0f, {}, true}};
    // The value comes first here and the variable second, unlike in the buttons above.
    t.keys = {{'t', "cancel", "FCI_Choice"}};
    return t;
}

WriteStatus BuildDemoFCIFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoFCITable(), files);
}

std::vector<UIStringEntry> DemoFoodPDARows()
{
    return {{"fc_title", u"COOKING"},
            {"fc_add_ing", u"ADD"},
            {"fc_help_title", u"COOKING"},
            {"fc_help_summary_body", u"Pick up to four ingredients for the plate."},
            {"fc_help_body", u"Done cooks the dish from the plate."}};
}
