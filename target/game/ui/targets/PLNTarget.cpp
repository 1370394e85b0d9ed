// The plans and clothing-plans menus. A highlight of a row the menu's
// table does not have is ignored: the movie sends only its own rows, and
// any other would index past the table. Both menus switch stick-only
// navigation off as they go, so neither leaves it on for the next screen.
#include "target/game/ui/targets/PLNTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sscanf.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <cstdio>

namespace {

using Flow = StateMachineFlow;

// Runs two menus of plan rows on one shared base, which a config and a few overridden methods
// adapt to each menu. The movie's highlight is turned into a row by RowOf, and a hit hands that
// row to OpenRow, which opens a crafting screen or asks for another game state. The crafting
// screen's result is only noted in m_notifyCompleted; the next Update deletes the screen and may
// end the menu. Each derived constructor must finish with Launch, which loads the movie.
constexpr uint32_t kPLNAnswerSize = 128;

constexpr const char* kPlanSectionsGetNames[] = {"BBS_exists", "BBS_config", "BBS_iniSelect", "BBS_horiz",
                                                 "BBS_noTitle"};
constexpr const char* kPlanSectionsSetNames[] = {
    "BBS_Hilite", "BBS_Hit",       "BBS_Cancel",    "kestu_catalog_sections_ready",
    "BBS_rgKey",  "BBS_rgOffSetX", "BBS_rgOffSetY", "BBS_Rollover",
};
constexpr const char* kPlanSectionsTextNames[] = {"BBS_title", "BBS_section0", "BBS_item"};
constexpr const char* kPLNOwnSetNames[] = {"BBS_rgSizeX", "BBS_rgSizeY"};
// Installed by the plans menu alone, as the clothing menu has no second section to name.
constexpr const char* kPLNOwnTextNames[] = {"BBS_section1"};

constexpr struct {
    const char* name;
    uint32_t id;
} kPlanSectionsSounds[] = {
    {"BBS_SndShow", 0x4C1C1203u}, {"BBS_SndHide", 0xA9FA57FCu},   {"BBS_SndBrowse", 0x0064AC15u},
    {"BBS_SndHit", 0x374BDCEAu},  {"BBS_SndCancel", 0x2AAFF358u},
};

constexpr PlanSectionsConfig kPLNConfig = {
    .className = "PLNTarget",
    .rows = PLNTarget::kNumRows,
    .section0Rows = 10,
    .titleIcon = PLNTarget::kTitleIcon,
    .titleKey = "header_plans_and_ideas",
    .section0Key = "header_plans",
    .section1Key = "header_object_plans",
    .noTitle = "0",
    .itemCountName = "PLN_ItemCount",
    .selectedCellName = "PLN_SelectedCell",
    .cursorLabel = "PLNTarget::ShowCursor",
    .cursorReleaseLabel = "PLNTarget::~PLNTarget",
};
// The null section1Key is what tells the shared code there is one section: BBS_config then sends a
// single count and BBS_iniSelect keeps to section 0.
constexpr PlanSectionsConfig kCLPConfig = {
    .className = "CLPTarget",
    .rows = CLPTarget::kNumRows,
    .section0Rows = CLPTarget::kNumRows,
    .titleIcon = CLPTarget::kTitleIcon,
    .titleKey = "header_clothing_plan",
    .section0Key = "header_clothing_plan",
    .section1Key = nullptr,
    .noTitle = "1",
    .itemCountName = "CLP_ItemCount",
    .selectedCellName = "CLP_SelectedCell",
    .cursorLabel = "CLPTarget::ShowCursor",
    .cursorReleaseLabel = "CLPTarget::~CLPTarget",
};

// "section_index" as the movie writes it; false when it is not that.
bool PLNReadCell(const char* value, int32_t& section, int32_t& index)
{
    int s = 0, i = 0;
    // Both numbers must be read before the outputs are touched, so a failed read leaves them as
    // they were. "1_03" gives section 1, index 3; negative numbers pass here and are left to RowOf
    // to refuse.
    if (!value || Sscanf(value, "%d_%d", &s, &i) != 2) return false;
    section = s;
    index = i;
    return true;
}

}  // namespace

// ---- Both menus

PlanSectionsTarget::PlanSectionsTarget(const PlanSectionsConfig& config, int32_t& lastIndex, int32_t gridKeys)
    : m_config(config), m_lastIndex(lastIndex), m_WiiMoteToGridInteractor(gridKeys, "bbsSel", nullptr, nullptr)
{
    // Start on the remembered row, which BBS_iniSelect then gives to the movie. It is not
    // range-checked here, so later uses check it.
    m_currentCell = lastIndex;
    TargetBegin(*this, config.className, {kPlanSectionsGetNames, kPlanSectionsSetNames, kPlanSectionsTextNames},
                UIUpdateTable::eBeforeFlashPriority);
    InstallGetVariableCommand(config.itemCountName);
    InstallGetVariableCommand(config.selectedCellName);
    Install2DObject("BBS_titleIcn", config.titleIcon, 0);
    for (const auto& sound : kPlanSectionsSounds) InstallAudio(sound.name, sound.id);
    m_filterId = pushKelButtonFilterALL(m_className);
}

void PlanSectionsTarget::Launch()
{
    // Called by the derived constructors once their own part of the object exists; a virtual call
    // made from the base constructor would not reach a derived menu's override.
    for (int32_t row = 0; row < m_config.rows; ++row) Install2DObject(RowSlot(row), uint32_t(RowShader(row)), 0);
    TargetLoadScreen(UIScreenID_BuildBuySections);
    TargetAnalogOnlyNavigation(true);
    TargetTakeCursor(m_CURRefID, m_config.cursorLabel);
}

PlanSectionsTarget::~PlanSectionsTarget()
{
    // The crafting screen was given a pointer to this menu, so it goes first, before the menu is
    // cleaned up. With none open the pointer is null and the delete does nothing.
    delete m_pKFTTarget;
    m_pKFTTarget = nullptr;
    UIObjectBaseClean();
    TargetUnloadScreen(UIScreenID_BuildBuySections);
    TargetPopFilter(m_filterId);
    TargetAnalogOnlyNavigation(false);
    TargetDropCursor(m_CURRefID, m_config.cursorReleaseLabel);
}

bool PlanSectionsTarget::FlashScreenReady()
{
    return ::FlashScreenReady(UIScreenID_BuildBuySections);
}

char* PlanSectionsTarget::GetVariable(const char* name)
{
    if (varcmp(name, "BBS_exists")) return TargetAnswerExists(m_BBSLoaded, kPLNAnswerSize);
    if (varcmp(name, "BBS_config")) {
        char sizes[32];
        // Two sections send the first one's count and then the remainder, so the plans menu's
        // answer begins "10,".
        if (m_config.section1Key)
            std::snprintf(sizes, sizeof sizes, "%d,%d", int(m_config.section0Rows),
                          int(m_config.rows - m_config.section0Rows));
        else
            std::snprintf(sizes, sizeof sizes, "%d", int(m_config.rows));
        return TargetAnswerText(sizes, kPLNAnswerSize);
    }
    if (varcmp(name, "BBS_iniSelect")) {
        // The reverse of RowOf: in the plans menu row 9 becomes "0_09" and row 10 becomes "1_00".
        const bool second = m_config.section1Key && m_currentCell >= m_config.section0Rows;
        char cell[32];
        std::snprintf(cell, sizeof cell, "%d_%02d", second ? 1 : 0,
                      int(second ? m_currentCell - m_config.section0Rows : m_currentCell));
        // Asking for this variable is not a plain read: it also resets the grid's selected row and
        // column.
        m_WiiMoteToGridInteractor.ResetSelectedRowCol();
        return TargetAnswerText(cell, kPLNAnswerSize);
    }
    if (varcmp(name, "BBS_horiz")) return TargetAnswerText("1", kPLNAnswerSize);
    if (varcmp(name, "BBS_noTitle")) return TargetAnswerText(m_config.noTitle, kPLNAnswerSize);
    // Null from OwnVariable means the name is not one of the menu's own, and the empty answer
    // below is given.
    if (char* const own = OwnVariable(name)) return own;
    return TargetAnswerText("", kPLNAnswerSize);
}

char16_t* PlanSectionsTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "BBS_title")) return TargetPDAText(m_config.titleKey);
    if (varcmp(name, "BBS_section0")) return TargetPDAText(m_config.section0Key);
    if (m_config.section1Key && varcmp(name, "BBS_section1")) return TargetPDAText(m_config.section1Key);
    if (varcmp(name, "BBS_item"))
        return TargetPDAText(m_currentCell >= 0 && m_currentCell < m_config.rows ? RowName(m_currentCell) : nullptr);
    return TargetLocalizableAnswer(u"");
}

void PlanSectionsTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "BBS_Hilite")) {
        int32_t section = 0, index = 0;
        // An unreadable value and a cell refused by RowOf both end as -1, which leaves the current
        // and the remembered row unchanged.
        const int32_t row = PLNReadCell(value, section, index) ? RowOf(section, index) : -1;
        if (row < 0 || row >= m_config.rows) return;
        m_currentCell = row;
        m_lastIndex = row;
        return;
    }
    if (varcmp(name, "BBS_Hit")) {
        // One crafting screen at a time: a second would overwrite the pointer and the first could
        // no longer be deleted.
        if (m_pKFTTarget) return;
        m_lastIndex = m_currentCell;
        // Drops a result not yet handled, which would otherwise make the next Update delete the
        // screen about to be opened.
        m_notifyCompleted = 0;
        if (m_currentCell >= 0 && m_currentCell < m_config.rows) OpenRow(m_currentCell);
        return;
    }
    if (varcmp(name, "BBS_Cancel")) return BackOut();
    if (varcmp(name, "KFTNotifyComplete")) {
        // Stored one higher so that 0 can mean no result: "0" becomes 1, which Update reads as
        // crafted, and "1" becomes 2, closed without crafting. The screen is not deleted within
        // this call.
        m_notifyCompleted = AtoI(value) + 1;
        return;
    }
    if (varcmp(name, "BBS_Rollover")) return TargetRolloverRumble();
    // A menu that does not take grid sizes drops them here, before they can reach the grid
    // interactor below.
    if (!TakesGridSizes() && (varcmp(name, "BBS_rgSizeX") || varcmp(name, "BBS_rgSizeY"))) return;
    TargetGridVariable(m_WiiMoteToGridInteractor, "BBS", name, value);
}

void PlanSectionsTarget::Update()
{
    // A stopped cursor or a failed read skips just the pointer step; a crafting result is still
    // handled below.
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan)) {
        TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                              m_WiiMoteToGridInteractor);
    }
    if (m_notifyCompleted == 0) return;
    const bool crafted = m_notifyCompleted == 1;
    // Cleared as it is taken, so one result is handled once.
    m_notifyCompleted = 0;
    delete m_pKFTTarget;
    m_pKFTTarget = nullptr;
    // Otherwise the menu stays open, and with the pointer null again it accepts the next hit.
    if (crafted && CraftingEndsMenu(GetGameData()->m_CraftingMode)) ReturnToDisplay(true);
}

void PlanSectionsTarget::OpenCrafting(int32_t kind)
{
    // If memory runs out, nothrow gives null: no screen opens, and the menu still accepts hits.
    m_pKFTTarget = new (std::nothrow) KFTTarget(eKFTType(kind), this);
}

void PlanSectionsTarget::ReturnToDisplay(bool crafted)
{
    // The result is set first, so it is in place before the pause is released and the display is
    // requested.
    cXObject::SetOverrideDialogReturnCode(crafted ? kTrueComplete : kFalseComplete);
    H2DTarget::ReleasePause(false);
    Flow::SetFlowRequest(Flow::GAMESTATE_HUD);
}

// ---- The plans menu

PLNTarget::PLNTarget() : PlanSectionsTarget(kPLNConfig, PLNLastIndex, kNumRows)
{
    KFTTarget::m_planCrafted = 0;
    TargetInstallNames(*this, {{}, kPLNOwnSetNames, kPLNOwnTextNames});
    InstallAudio("BBS_SndError", kErrorSound);
    // The usable names come from the row table, so a new row's name is installed without a change
    // here; OwnVariable answers them.
    for (const PLNIconData& row : PLNIconDataTable) InstallGetVariableCommand(row.interfaceUsableName);
    Launch();
}

PLNTarget::~PLNTarget() = default;

int32_t PLNTarget::RowOf(int32_t section, int32_t index) const
{
    const int32_t sizes[] = {kPLNConfig.section0Rows, kNumRows - kPLNConfig.section0Rows};
    // Each section is checked against its own size, so index 10 of section 0 is refused and does
    // not run on into section 1. Index 0 of section 1 gives row 10.
    if (section < 0 || section > 1 || index < 0 || index >= sizes[section]) return -1;
    return section == 0 ? index : index + kPLNConfig.section0Rows;
}

char* PLNTarget::OwnVariable(const char* name)
{
    int section = 0, index = 0;
    // Answered by the numbers in the name, whichever row registered it.
    if (Sscanf(name, "BBS_usable_%d_%d", &section, &index) == 2) {
        // "BBS_usable_1_0" gives row 10. This 10 has to stay equal to section0Rows in kPLNConfig,
        // or the answers would belong to other rows. A row outside the table is answered as not
        // usable.
        const int32_t row = section * 10 + index;
        bool usable = false;
        if (row >= 0 && row < kNumRows) {
            const eKFTType object = eKFTType(m_object);
            if (PLNIconDataTable[row].launch == ePLNLaunch_clothingPlans) {
                // The clothing row stands for a range of kinds and is usable as soon as one of
                // them has a plan for the object; the loop stops at the first found.
                for (int32_t kind = eKFTType_first_clothing; kind <= eKFTType_last_clothing && !usable; ++kind)
                    usable = KFTTarget::HasPlanType(eKFTType(kind), object);
            } else {
                usable = KFTTarget::HasPlanType(eKFTType(PLNIconDataTable[row].kftType), object);
            }
        }
        return TargetAnswerFlag(usable, kPLNAnswerSize);
    }
    return nullptr;
}

void PLNTarget::OpenRow(int32_t row)
{
    // This row opens another menu through the game state, not a crafting screen, so its kftType is
    // not used. The caller has already checked that the row is in the table.
    if (PLNIconDataTable[row].launch == ePLNLaunch_clothingPlans)
        return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_CLOTHING_PLANS);
    OpenCrafting(PLNIconDataTable[row].kftType);
}

void PLNTarget::BackOut()
{
    // In crafting mode 1 backing out returns to the display with the not-complete result; in other
    // modes it leads to the pause menu.
    if (GetGameData()->m_CraftingMode == 1) return ReturnToDisplay(false);
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU);
}

// ---- The clothing-plans menu

CLPTarget::CLPTarget() : PlanSectionsTarget(kCLPConfig, CLPLastIndex, kNumRows)
{
    Launch();
}

CLPTarget::~CLPTarget() = default;

// One section: the section number is not read.
int32_t CLPTarget::RowOf(int32_t, int32_t index) const
{
    // The section is ignored, so "0_03" and "1_03" name the same row; -1 is the refusal
    // SetVariable looks for.
    return index >= 0 && index < kNumRows ? index : -1;
}

void CLPTarget::OpenRow(int32_t row)
{
    // Indexed without a check, relying on the range test made for BBS_Hit.
    OpenCrafting(kLaunchKinds[row]);
}

void CLPTarget::BackOut()
{
    const int32_t mode = GetGameData()->m_CraftingMode;
    // Modes 0 and 1 step back one menu, to the plans. In mode 1 it therefore takes two cancels to
    // reach the display: this one, then the plans menu's own. Other modes go straight there as not
    // complete.
    if (mode == 0 || mode == 1) return Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_PLANS);
    ReturnToDisplay(false);
}
