// PLNTarget and CLPTarget: the two small menus in front of the crafting
// screen, both over the sections movie (screen 48, "BBS_" variables). The
// plans menu lists fifteen kinds of crafting plan in two sections, the
// clothing-plans menu seven kinds of clothing; choosing a kind opens the
// crafting screen (KFTTarget) of that kind as the menu's child, which the
// menu deletes the frame after it reports "KFTNotifyComplete", and the
// plans menu's clothing row moves to the clothing menu instead. How a menu
// ends (back to the pause menu, to the other menu, or to the display with
// the crafting object's dialog answered) follows the game data's crafting
// mode. The in-level state makes them on requests 44 and 45 once the other
// one's movie is gone (FlashScreenReady) and deletes them as the flow moves
// on. Each starts on the row its class last highlighted. Application
// thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class KFTTarget;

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

enum eCLPLaunch : int32_t {
    eCLPLaunch_hats = 0,
    eCLPLaunch_shirts = 1,
    eCLPLaunch_pants = 2,
    eCLPLaunch_shoes = 3,
    eCLPLaunch_arm = 4,
    eCLPLaunch_waist = 5,
    eCLPLaunch_jewelry = 6,
    eCLPLaunch_cardinal = 7,
};

struct CLPIconData {
    int32_t shaderId;
    const char* dbStringName;
    const char* interfaceShaderName;
    eCLPLaunch launch;
};

// What tells the two menus apart, fixed for each class.
struct PlanSectionsConfig {
    const char* className;
    // The rows of the menu's table.
    int32_t rows;
    // Rows of section 0; the rest are section 1.
    int32_t section0Rows;
    uint32_t titleIcon;
    const char* titleKey;
    const char* section0Key;
    // Null: one section.
    const char* section1Key;
    const char* noTitle;
    const char* itemCountName;
    const char* selectedCellName;
    const char* cursorLabel;
    const char* cursorReleaseLabel;
};

// The menus' shared body: the sections movie's variables, the pointer grid,
// the child crafting screen and its completion notice.
class PlanSectionsTarget : public UIObjectBase {
public:
    // The plans menu's "BBS_SndError".
    static constexpr uint32_t kErrorSound = 0x3804219Fu;

    ~PlanSectionsTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // True once screen 48 is no longer managed.
    static bool FlashScreenReady();

    int32_t GetCurrentCell() const { return m_currentCell; }
    KFTTarget* GetKFTTarget() const { return m_pKFTTarget; }
    int32_t GetNotifyCompleted() const { return m_notifyCompleted; }
    uint32_t GetFilterId() const { return m_filterId; }
    bool IsMovieLoaded() const { return m_BBSLoaded; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

protected:
    PlanSectionsTarget(const PlanSectionsConfig& config, int32_t& lastIndex, int32_t gridKeys);
    // The derived constructor's last step, once its own names are in.
    void Launch();

    // A row's icon, the PDA key of its name and its picture slot; row lies
    // in the table.
    virtual int32_t RowShader(int32_t row) const = 0;
    virtual const char* RowName(int32_t row) const = 0;
    virtual const char* RowSlot(int32_t row) const = 0;
    // The row a highlight of (section, index) selects; -1 for none.
    virtual int32_t RowOf(int32_t section, int32_t index) const = 0;
    virtual void OpenRow(int32_t row) = 0;
    virtual void BackOut() = 0;
    // Whether a crafted plan ends the menu in the game data's mode.
    virtual bool CraftingEndsMenu(int32_t mode) const = 0;
    // The menu's own reads; null when the name is none of them.
    virtual char* OwnVariable(const char*) { return nullptr; }
    virtual bool TakesGridSizes() const { return false; }

    void OpenCrafting(int32_t kind);
    // The display takes over again: the crafting object's dialog answered,
    // the auto-launch's pause given back, request 10.
    static void ReturnToDisplay(bool crafted);

    const PlanSectionsConfig& m_config;
    int32_t& m_lastIndex;
    uint32_t m_filterId = 0;
    int32_t m_currentCell = 0;
    KFTTarget* m_pKFTTarget = nullptr;
    int32_t m_notifyCompleted = 0;
    bool m_BBSLoaded = false;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor;
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};

class PLNTarget : public PlanSectionsTarget {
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

    static constexpr uint32_t kTitleIcon = 0x9A08339Eu;

    PLNTarget();
    ~PLNTarget() override;

    // The row last highlighted or chosen; a new menu starts on it.
    static inline int32_t PLNLastIndex = 0;
    // The kind of the crafting object whose plans are offered (0: none).
    // The display's auto-launch sets it, the pause menu clears it and the
    // crafting screen reads it.
    static inline int32_t m_object = 0;

protected:
    int32_t RowShader(int32_t row) const override { return PLNIconDataTable[row].shaderId; }
    const char* RowName(int32_t row) const override { return PLNIconDataTable[row].dbStringName; }
    const char* RowSlot(int32_t row) const override { return PLNIconDataTable[row].interfaceShaderName; }
    int32_t RowOf(int32_t section, int32_t index) const override;
    void OpenRow(int32_t row) override;
    void BackOut() override;
    bool CraftingEndsMenu(int32_t mode) const override { return mode == 1; }
    char* OwnVariable(const char* name) override;
    bool TakesGridSizes() const override { return true; }
};

class CLPTarget : public PlanSectionsTarget {
public:
    static constexpr int32_t kNumRows = 7;
    static constexpr CLPIconData CLPIconDataTable[kNumRows] = {
        {0x2209D027, "header_hats", "BBS_icn_0_00", eCLPLaunch_hats},
        {int32_t(0xF35C8D23), "header_shirts", "BBS_icn_0_01", eCLPLaunch_shirts},
        {int32_t(0xF1397628), "header_pants", "BBS_icn_0_02", eCLPLaunch_pants},
        {int32_t(0xE39B4327), "header_shoes", "BBS_icn_0_03", eCLPLaunch_shoes},
        {0x11769DAE, "header_arm_acc", "BBS_icn_0_04", eCLPLaunch_arm},
        {int32_t(0x84CD099E), "header_waist_acc", "BBS_icn_0_05", eCLPLaunch_waist},
        {0x2538C6C5, "header_jewelry", "BBS_icn_0_06", eCLPLaunch_jewelry},
    };
    // The crafting kind each launch opens; none opens glasses (19).
    static constexpr int32_t kLaunchKinds[kNumRows] = {18, 20, 21, 22, 23, 24, 25};
    static constexpr uint32_t kTitleIcon = 0xF22615A1u;

    CLPTarget();
    ~CLPTarget() override;

    static inline int32_t CLPLastIndex = 0;

protected:
    int32_t RowShader(int32_t row) const override { return CLPIconDataTable[row].shaderId; }
    const char* RowName(int32_t row) const override { return CLPIconDataTable[row].dbStringName; }
    const char* RowSlot(int32_t row) const override { return CLPIconDataTable[row].interfaceShaderName; }
    int32_t RowOf(int32_t section, int32_t index) const override;
    void OpenRow(int32_t row) override;
    void BackOut() override;
    bool CraftingEndsMenu(int32_t mode) const override { return mode == 1 || mode == 2; }
};
