// PLNTarget: the pause menu's plans page. Until the screen lands this is its
// least stand-in: a screen with nothing to show, and the kind of crafting
// object whose plans are offered (0 when none), which the display's
// crafting launch sets and the crafting screen reads. Its table of rows,
// the kinds of plan it offers with their icons and names, is the page's
// own already: the crafting screen's title reads a row's name from it.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum ePLNLaunch : int32_t {
    ePLNLaunch_shelterPlans = 0,
    ePLNLaunch_clothingPlans = 1,
    ePLNLaunch_toolsPlans = 2,
    ePLNLaunch_wallPlans = 3,
    ePLNLaunch_doorPlans = 4,
    ePLNLaunch_windowPlans = 5,
    ePLNLaunch_roofPlans = 6,
    ePLNLaunch_seatingPlans = 7,
    ePLNLaunch_bedPlans = 8,
    ePLNLaunch_lightingPlans = 9,
    ePLNLaunch_surfacePlans = 10,
    ePLNLaunch_plumbingPlans = 11,
    ePLNLaunch_firepitPlans = 12,
    ePLNLaunch_leisurePlans = 13,
    ePLNLaunch_otherPlans = 14,
    ePLNLaunch_cardinal = 15,
};

// One row of the page: its icon, the name's PDA key, the movie's picture
// slot, the name of the read that tells whether it has plans, what choosing
// it opens and the kind of craft of its plans.
struct PLNIconData {
    int32_t shaderId;
    const char* dbStringName;
    const char* interfaceShaderName;
    const char* interfaceUsableName;
    ePLNLaunch launch;
    int32_t kftType;
};

class PLNTarget : public UIObjectBase, public FlashScreen<PLNTarget> {
public:
    static constexpr int32_t kNumRows = 15;
    // Rows 0 to 9 are the plans section, 10 to 14 the object plans.
    static constexpr PLNIconData PLNIconDataTable[kNumRows] = {
        {0x15EF7543, "header_tool_plan", "BBS_icn_0_00", "BBS_usable_0_07", ePLNLaunch_toolsPlans, 3},
        {0x0773CDFC, "header_firepits_stoves", "BBS_icn_0_01", "BBS_usable_0_05", ePLNLaunch_firepitPlans, 17},
        {0x63B0D282, "header_seating_plan", "BBS_icn_0_02", "BBS_usable_0_00", ePLNLaunch_seatingPlans, 10},
        {0x2C2B2383, "header_bed_plan", "BBS_icn_0_03", "BBS_usable_0_01", ePLNLaunch_bedPlans, 11},
        {0x24534C3A, "header_surface_plan", "BBS_icn_0_04", "BBS_usable_0_02", ePLNLaunch_surfacePlans, 13},
        {int32_t(0x8677B641), "header_clothing_plan", "BBS_icn_0_05", "BBS_usable_0_08", ePLNLaunch_clothingPlans, 2},
        {0x5EE39B83, "header_lighting_plan", "BBS_icn_0_06", "BBS_usable_0_03", ePLNLaunch_lightingPlans, 12},
        {int32_t(0xD443B4E3), "header_plumbing_plan", "BBS_icn_0_07", "BBS_usable_0_04", ePLNLaunch_plumbingPlans, 14},
        {int32_t(0xBBE0332C), "header_leisure", "BBS_icn_0_08", "BBS_usable_0_06", ePLNLaunch_leisurePlans, 15},
        {0x65665E43, "header_other_plan", "BBS_icn_0_09", "BBS_usable_0_09", ePLNLaunch_otherPlans, 16},
        {0x25D415EF, "header_shelter", "BBS_icn_1_00", "BBS_usable_1_00", ePLNLaunch_shelterPlans, 4},
        {0x05F5A6A2, "header_walls", "BBS_icn_1_01", "BBS_usable_1_01", ePLNLaunch_wallPlans, 6},
        {int32_t(0xA14EDD1E), "header_doors", "BBS_icn_1_02", "BBS_usable_1_02", ePLNLaunch_doorPlans, 7},
        {int32_t(0xB723F773), "header_windows", "BBS_icn_1_03", "BBS_usable_1_03", ePLNLaunch_windowPlans, 8},
        {int32_t(0xFF8CCCEA), "header_roofs", "BBS_icn_1_04", "BBS_usable_1_04", ePLNLaunch_roofPlans, 9},
    };

    static inline int32_t m_object = 0;
};
