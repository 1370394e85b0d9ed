// The build catalogue's browsing: the sections menu's moves, choices and
// backing out, the tools menu's rows, a tab's cells and their order, the
// highlighted cell's ratings, picture, affordability and texts, accepting,
// showing and hiding the catalogue, leaving and help. Sorting is stable
// throughout, so cells of equal price (and equal name) keep the order the
// selectors or the lot's sets give them on every run.
#include "target/game/ui/targets/PCTTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/animation/ObjectDefinition.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kPCTBrowseCursor = "PCTTarget BBS";
constexpr int32_t kPCTCellColumnStride = 6;
// Room for 256 UTF-16 units and the closing zero; the loops and cuts in CellName stop one short of
// this for that reason.
constexpr int32_t kPCTNameUnits = 257;

bool PCTBrowseFreeItems()
{
    return GetULMGlobals()->Cheats.m_cheatEnableFreeItems;
}

// Two numbers with sep between them, as "%d<sep>%d" reads them: how many
// were read.
int32_t PCTReadPair(const char* text, char sep, int32_t& a, int32_t& b)
{
    if (!text) return 0;
    const char* end = nullptr;
    // The end pointer tells whether a number was there at all. "1_3" gives 2 with a = 1 and b = 3,
    // "1" gives 1 and leaves b alone, and "x" gives 0. Callers go on only with 2, since a lower
    // count means that one of the numbers was not read.
    a = local_atoi(text, &end);
    if (end == text) return 0;
    if (*end != sep) return 1;
    const char* const second = end + 1;
    b = local_atoi(second, &end);
    return end == second ? 1 : 2;
}

std::u16string_view PCTNameOf(const PCTTarget::cCellInfo& cell, char16_t (&buffer)[kPCTNameUnits])
{
    // Clearing the first unit makes the name empty if GetName writes nothing. The returned view
    // points into the caller's buffer and must not outlive it.
    buffer[0] = 0;
    cell.GetName(buffer);
    return std::u16string_view(buffer);
}

// Wallpapers and floors: by price, then by name in UTF-16 code units.
bool PCTCheaperOrFirstByName(const PCTTarget::cCellInfo& a, const PCTTarget::cCellInfo& b)
{
    // Names are fetched only when the prices are equal, which spares most comparisons two lookups.
    // Each name needs a buffer of its own, because both views are alive during the comparison.
    if (a.GetPrice() != b.GetPrice()) return a.GetPrice() < b.GetPrice();
    char16_t na[kPCTNameUnits], nb[kPCTNameUnits];
    return PCTNameOf(a, na) < PCTNameOf(b, nb);
}

bool PCTCheaper(const PCTTarget::cCellInfo& a, const PCTTarget::cCellInfo& b)
{
    return a.GetPrice() < b.GetPrice();
}

}  // namespace

// ---- The sections menu

void PCTTarget::OnSectionsHilite(const char* value)
{
    // The grid position belongs to the section that was highlighted before, so it goes back to the
    // first cell even when the value below cannot be read.
    m_CurrentGridIndex = 0;
    m_CurrentColumnIndex = 0;
    UISimulatorSupport::play_sound(kBrowseSound);
    TargetRolloverRumble();
    int32_t section = 0, index = 0;
    if (PCTReadPair(value, '_', section, index) != 2) return;
    // The value is the section and the row within it. Rows of section 1 follow the first section
    // in the table, so "1_2" selects kObjectSectionSize + 2 and "0_2" selects 2.
    m_BBSSelectionIndex = index + (section == 1 ? kObjectSectionSize : 0);
    // Each menu remembers its own row, so that BackToToolsMenu and onToolMenuItemSelected can
    // reopen it with the same row highlighted.
    switch (m_BBTButtonID) {
        case kToolMenu:
            m_SavedToolIndex = m_BBSSelectionIndex;
            break;
        case kToolObjects:
            m_SavedObjectTabIndex = m_BBSSelectionIndex;
            break;
        case kToolWallpaper:
            m_SavedPaperTabIndex = m_BBSSelectionIndex;
            break;
        case kToolFloor:
            m_SavedFloorTabIndex = m_BBSSelectionIndex;
            break;
        default:
            break;
    }
}

void PCTTarget::CloseSectionsMenu()
{
    TargetUnloadScreen(UIScreenID_BuildBuySections);
    if (GetULMGlobals()->Cheats.m_StopReadingDPD)
        TargetTakeCursor(m_CURRefID, kPCTBrowseCursor);
    else
        TargetDropCursor(m_CURRefID, kPCTBrowseCursor);
    TargetPopFilter(m_BBSControllerFilterID);
}

void PCTTarget::OnSectionsHit()
{
    UISimulatorSupport::play_sound(kSelectSound);
    m_BBS_OpenAsChild = true;
    // In the tools menu a row stands for a tool, not a tab, and its mBuildModeType is the tool's
    // number. That number must be in m_BBTButtonID before the tool starts, because highlighting,
    // backing out and help all go by it.
    if (m_BBTButtonID == kToolMenu) {
        // An entry past the table is only the sound.
        if (!m_pTabInfo || m_BBSSelectionIndex < 0 || uint32_t(m_BBSSelectionIndex) >= m_TabCount) return;
        const PCTTabInfo& row = m_pTabInfo[m_BBSSelectionIndex];
        // The sections screen is closed before the tool is started, since the object, wallpaper
        // and floor tools go on to launch_bbs for a menu of their own.
        CloseSectionsMenu();
        m_BBTButtonID = row.mBuildModeType;
        if (m_BBTButtonID == kToolWall) Install2DObject("CAT_TitleIcon", row.mIconID, 0);
        ULMDbgTrace("build/buy: frame %u tools menu: %s\n", _framecount, row.mTabNameString);
        if (!onToolMenuItemSelected(m_BBTButtonID)) UISimulatorSupport::play_sound(kRefuseSound);
        return;
    }
    const bool inTable = m_pTabInfo && m_BBSSelectionIndex >= 0 && uint32_t(m_BBSSelectionIndex) < m_TabCount;
    // An index outside the table falls back to the first tab here, whereas in the tools menu it
    // ends the choice.
    m_CurrentTabIndex = inTable ? uint32_t(m_BBSSelectionIndex) : 0;
    if (m_pTabInfo && m_CurrentTabIndex < m_TabCount)
        Install2DObject("CAT_TitleIcon", m_pTabInfo[m_CurrentTabIndex].mIconID, 0);
    // The cells are rebuilt before the catalogue is shown, so the movie finds the new tab's cells
    // when it appears.
    on_tab_changed();
    CloseSectionsMenu();
    UISimulatorSupport::set_interactor_to_null();
    ULMDbgTrace("build/buy: frame %u tab %u: %u cells\n", _framecount, m_CurrentTabIndex, m_CellInfoCount);
    set_dialog_visible(true, m_ResetCatalog, true);
}

void PCTTarget::OnSectionsCancel()
{
    m_BBS_OpenAsChild = false;
    UISimulatorSupport::play_sound(kBackSound);
    TargetUnloadScreen(UIScreenID_BuildBuySections);
    TargetPopFilter(m_BBSControllerFilterID);
    TargetTakeCursor(m_CURRefID, kPCTBrowseCursor);
    // Two menus have nothing above them: the tools menu itself, and the objects menu when the
    // catalogue was opened for objects only. Cancelling there leaves build/buy; from the other
    // menus it goes one step up to the tools.
    if (m_BBTButtonID == kToolMenu || (m_BBTButtonID == kToolObjects && m_PCTMode == kPCTMode_ObjectCatalog))
        exit_build_buy();
    else
        BackToToolsMenu();
}

void PCTTarget::BackToToolsMenu()
{
    m_BBTButtonID = kToolMenu;
    // The table and the saved row have to change together. A row number left over from the objects
    // or floors would point at an unrelated tool, or past the end of the tools table.
    SetTabTable(BB5TabInfoForTools, kToolRows);
    m_BBSSelectionIndex = m_SavedToolIndex;
    launch_bbs();
}

void PCTTarget::ShowSingleTab(const PCTTabInfo* table)
{
    // A tool with a single tab skips the sections menu. The count of 1 matters again later: when
    // the catalogue is hidden, on_PCT_SetVisible takes it as the sign to return to the tools menu.
    SetTabTable(table, 1);
    m_BBSSelectionIndex = 0;
    m_CurrentTabIndex = 0;
    on_tab_changed();
    UISimulatorSupport::set_interactor_to_null();
    set_dialog_visible(true, m_ResetCatalog, true);
}

bool PCTTarget::onToolMenuItemSelected(int32_t tool)
{
    // Clearing the table first keeps the removal tools, which set none of their own, from running
    // with the rows of the tools menu.
    SetTabTable(nullptr, 0);
    // This has to come before the cases below, which overwrite m_BBSSelectionIndex with the row
    // saved for the chosen tool.
    m_SavedToolIndex = m_BBSSelectionIndex;
    switch (tool) {
        case kToolObjects:
            SetTabTable(BB5TabInfoForObjects, kObjectRows);
            m_BBSSelectionIndex = m_SavedObjectTabIndex;
            launch_bbs();
            return true;
        case kToolGrab:
            SetTabTable(BB5TabInfoForObjects, kObjectRows);
            return enter_tool_mode(kPCTType_Object, false);
        case kToolWall:
            ShowSingleTab(BB5TabInfoForWalls);
            return true;
        case kToolWallRemove:
            return enter_tool_mode(kPCTType_Wall, false);
        case kToolWallpaper:
            // The row count is written by hand, here and for the floors, and later index checks
            // trust it. It must change whenever the table gains or loses a row.
            SetTabTable(BB5TabInfoForWallpaper, 5);
            m_BBSSelectionIndex = m_SavedPaperTabIndex;
            launch_bbs();
            return true;
        case kToolWallpaperRemove:
            return enter_tool_mode(kPCTType_Wallpaper, false);
        case kToolFloor:
            SetTabTable(BB5TabInfoForFloors, 4);
            m_BBSSelectionIndex = m_SavedFloorTabIndex;
            launch_bbs();
            return true;
        case kToolFloorRemove:
            return enter_tool_mode(kPCTType_Floor, false);
        case kToolHuts:
            ShowSingleTab(BB5TabInfoForHutObjects);
            return true;
        default:
            // The caller answers false with the refusal sound; a false from enter_tool_mode
            // reaches it the same way.
            return false;
    }
}

// ---- A tab's cells

bool PCTTarget::filter_object(const PCTTabInfo& tab, ObjSelector* selector)
{
    // The parts of a multi-tile object are selectors too. Leaving them out keeps them from being
    // offered as objects in their own right.
    if (!selector || selector->GetIsMultiTileSubObject()) return false;
    const ObjDefinition def = UISimulatorSupport::get_definition(selector);
    if (!def) return false;
    // The build mode must be equal, but the function flags only need to overlap. A tab with flags
    // 6 takes an object with flags 2 and leaves out one with flags 1, and a tab with flags 0 takes
    // whatever has the right mode.
    if (def.Get<ObjDefinitionLayout::buildModeType>() != tab.mBuildModeType) return false;
    return tab.mFunctionFlags == 0 || (tab.mFunctionFlags & def.Get<ObjDefinitionLayout::functionFlags>()) != 0;
}

bool PCTTarget::on_tab_changed()
{
    // An unusable tab leaves the old cells in place. Past this check they are deleted, so a
    // pointer obtained from GetCurrentCell must not be kept across a tab change. The pointer and
    // the count are reset together, which lets an empty tab simply return.
    if (!m_pTabInfo || m_CurrentTabIndex >= m_TabCount) return false;
    delete[] m_pCellInfo;
    m_pCellInfo = nullptr;
    m_CellInfoCount = 0;
    const PCTTabInfo& tab = m_pTabInfo[m_CurrentTabIndex];
    const EGlobal* const hub = GetULMGlobals();
    uint32_t count = 0;
    switch (tab.mPCTType) {
        case kPCTType_Object:
        case kPCTType_HutObject: {
            // The first pass counts and the second fills, here and in the wallpaper and floor
            // cases. Both must use the same test, since a filter that let more through the second
            // time would write past the array.
            for (uint32_t i = 0; i < m_SelectorCount; ++i) count += filter_object(tab, m_pSelectorArray[i]) ? 1 : 0;
            if (count == 0) return true;
            m_pCellInfo = new cCellInfo[count];
            for (uint32_t i = 0; i < m_SelectorCount; ++i)
                if (filter_object(tab, m_pSelectorArray[i]))
                    m_pCellInfo[m_CellInfoCount++].Init(m_pSelectorArray[i], tab.mPCTType);
            std::stable_sort(m_pCellInfo, m_pCellInfo + m_CellInfoCount, PCTCheaper);
            return true;
        }
        case kPCTType_Wall: {
            const VECTOR<TStoredPointer<FenceData>> fences = hub->GetFenceSet().entries();
            m_pCellInfo = new cCellInfo[fences.size() + 1];
            // The extra cell is for the normal wall, which comes from kWallFenceStyle and not from
            // the fence set. This tab therefore has at least one cell, even with no fences.
            m_CellInfoCount = fences.size() + 1;
            m_pCellInfo[0].Init(UISimulatorSupport::kWallFenceStyle,
                                UISimulatorSupport::GetFenceDataFromWallStyle(UISimulatorSupport::kWallFenceStyle));
            // Starts behind the wall cell and skips null fences, while m_CellInfoCount covers the
            // whole array. With five entries, two of them null, it ends at 4 and cells 4 and 5 of
            // the six are left as constructed; the sort stops before them.
            uint32_t filled = 1;
            for (const FenceData fence : fences)
                if (fence) m_pCellInfo[filled++].Init(fence.Get<FenceDataLayout::type>(), fence);
            // The normal wall stays first; null entries stay empty at the end.
            std::stable_sort(m_pCellInfo + 1, m_pCellInfo + filled, PCTCheaper);
            return true;
        }
        case kPCTType_Wallpaper: {
            const VECTOR<TStoredPointer<WallTile>> walls = hub->GetWallSet().entries();
            // In the wallpaper and floor tables mBuildModeType holds the covering's category, not
            // a build mode as in the object tables.
            const auto listed = [&](const WallTile& tile) {
                return tile && tile.Get<WallTileLayout::category>() == tab.mBuildModeType &&
                       tile.Get<WallTileLayout::displayInCatalog>() != 0;
            };
            for (const WallTile tile : walls) count += listed(tile) ? 1 : 0;
            if (count == 0) return true;
            m_pCellInfo = new cCellInfo[count];
            // Init gets the entry's index in the whole set, not its place in the tab, so the
            // number still finds the right wallpaper after the filter and the sort have moved the
            // cell.
            for (uint32_t i = 0; i < walls.size(); ++i)
                if (listed(walls[i])) m_pCellInfo[m_CellInfoCount++].Init(int32_t(i), WallTile(walls[i]));
            std::stable_sort(m_pCellInfo, m_pCellInfo + m_CellInfoCount, PCTCheaperOrFirstByName);
            return true;
        }
        case kPCTType_Floor: {
            const VECTOR<TStoredPointer<FloorTile>> floors = hub->GetFloorSet().entries();
            // The set's first covering and the lot's grass are never sold.
            const auto listed = [&](uint32_t i) {
                const FloorTile tile = floors[i];
                // This test takes an index where the wallpaper one takes a tile, because entry 0
                // is ruled out by its position. The null check has to stay ahead of the shader and
                // category reads.
                return i != 0 && tile && tile.shaderID() != m_GrassShaderID &&
                       tile.Get<FloorTileLayout::category>() == tab.mBuildModeType &&
                       tile.Get<FloorTileLayout::displayInCatalog>() != 0;
            };
            for (uint32_t i = 0; i < floors.size(); ++i) count += listed(i) ? 1 : 0;
            if (count == 0) return true;
            m_pCellInfo = new cCellInfo[count];
            for (uint32_t i = 0; i < floors.size(); ++i)
                if (listed(i)) m_pCellInfo[m_CellInfoCount++].Init(int32_t(i), FloorTile(floors[i]));
            std::stable_sort(m_pCellInfo, m_pCellInfo + m_CellInfoCount, PCTCheaperOrFirstByName);
            return true;
        }
        default:
            return true;
    }
}

// ---- The highlighted cell

const PCTTarget::cCellInfo* PCTTarget::GetCurrentCell() const
{
    // The movie's number is taken as it comes: one past the cells is none.
    const uint64_t index = uint64_t(m_CurrentGridIndex) + uint64_t(kPCTCellColumnStride) * m_CurrentColumnIndex;
    // Grid index 4 in column 2 is cell 4 + 6 * 2 = 16, which exists only if there are at least 17
    // cells. Widening before the multiplication keeps a large column number from wrapping round to
    // a valid index. Callers must expect null, also for an empty tab.
    return m_pCellInfo && index < m_CellInfoCount ? &m_pCellInfo[index] : nullptr;
}

void PCTTarget::calc_motive_ratings()
{
    // Cleared first, so that a wall, a covering or no cell at all leaves zeros, for which
    // on_selection_changed installs no rating pictures.
    std::fill(std::begin(m_MotiveRatingIDs), std::end(m_MotiveRatingIDs), 0);
    std::fill(std::begin(m_MotiveRatingValues), std::end(m_MotiveRatingValues), 0);
    const cCellInfo* const cell = GetCurrentCell();
    if (!cell || cell->mPCTType != kPCTType_Object) return;
    UISimulatorSupport::get_motives(cell->mpObjSelector, kRatingSlots, m_MotiveRatingValues, m_MotiveRatingIDs);
}

void PCTTarget::update_object_shader()
{
    // Reports through the two display flags, which the caller must have cleared: one is set only
    // after its install has succeeded. An object needs its display information as well, and a
    // covering a shader other than 0.
    const cCellInfo* const cell = GetCurrentCell();
    if (!cell) return;
    switch (cell->mPCTType) {
        case kPCTType_Object:
        case kPCTType_HutObject: {
            ObjectDefinition display;
            if (UISimulatorSupport::GetObjSelector3dDisplayInfo(cell->mpObjSelector, &display) &&
                Install3DObject("CAT_ObjDisp3D", display.characterID, display.modelID, display.animationID, 0))
                m_bShowObjDisp3D = true;
            return;
        }
        case kPCTType_Wall:
        case kPCTType_Wallpaper:
        case kPCTType_Floor:
            if (cell->mShaderID != 0 && Install2DObject("CAT_ObjDisp2D", cell->mShaderID, 0)) m_bShowObjDisp2D = true;
            return;
        default:
            return;
    }
}

bool PCTTarget::can_afford_selection() const
{
    const cCellInfo* const cell = GetCurrentCell();
    if (!cell) return false;
    // A price equal to the funds is still affordable: with 100 left, 100 passes and 101 does not.
    // With free items switched on the price does not count.
    return PCTBrowseFreeItems() || cell->GetPrice() <= GetSimulatorFunds();
}

void PCTTarget::on_selection_changed()
{
    calc_motive_ratings();
    for (int32_t i = 0; i < kRatingSlots; ++i) {
        const int32_t rating = m_MotiveRatingIDs[i];
        // The rating indexes MotiveShaderIDs, so it is checked against the table's size first. A
        // value of 0 marks a slot with nothing to show.
        if (m_MotiveRatingValues[i] != 0 && rating >= 0 && rating < UISimulatorSupport::kNumCatalogRatings)
            Install2DObject(m_MotiveShaderTable[i], UISimulatorSupport::MotiveShaderIDs[rating], 0);
    }
    m_bShowObjDisp2D = false;
    m_bShowObjDisp3D = false;
    update_object_shader();
    m_CanAffordObject = can_afford_selection();
    // The flags are meaningful only once update_object_shader has run. Going from an object to a
    // wallpaper, for instance, installs the flat picture and removes the model; a cell that shows
    // neither clears both.
    if (!m_bShowObjDisp2D) UnInstall2DObject("CAT_ObjDisp2D");
    if (!m_bShowObjDisp3D) UnInstall3DObject("CAT_ObjDisp3D");
}

void PCTTarget::OnShadToItem(const char* value)
{
    int32_t slot = 0, index = 0;
    if (PCTReadPair(value, ',', slot, index) != 2) return;
    // A slot outside the grid names no picture slot.
    if (slot < 0 || slot >= kGridSlots) return;
    // An index with no cell gets the blank picture, so that a grid slot beyond the tab's last cell
    // does not keep the picture of an earlier one. The sign is tested before the cast, which would
    // turn a negative number into a large one.
    const bool known = index >= 0 && uint32_t(index) < m_CellInfoCount;
    Install2DObject(m_GridShaderTable[slot], known ? m_pCellInfo[index].mShaderID : kBlankShaderID, 0);
}

char16_t* PCTTarget::CellName() const
{
    const cCellInfo* const cell = GetCurrentCell();
    if (!cell) return nullptr;
    char16_t name[kPCTNameUnits] = {};
    if (GetULMGlobals()->Cheats.m_cheatShowSelectorNames) {
        if (cell->mPCTType == kPCTType_Object && cell->mpObjSelector) {
            const char* internal = cell->mpObjSelector->GetName().c_str();
            // The internal name is widened byte by byte. Going through uint8_t keeps a byte such
            // as 0xE9 at 0x00E9, where a signed char would be extended to 0xFFE9.
            for (int32_t i = 0; internal && internal[i] && i < kPCTNameUnits - 1; ++i)
                name[i] = char16_t(uint8_t(internal[i]));
        } else if (cell->mPCTType == kPCTType_Wallpaper || cell->mPCTType == kPCTType_Floor) {
            cell->GetName(name);
            // A space, a sign, ten digits and the closing zero come to 13, so the longest 32-bit
            // number fits.
            char index[16];
            std::snprintf(index, sizeof index, " %d", int(cell->mItemID));
            std::u16string text(name);
            for (const char* c = index; *c; ++c) text.push_back(char16_t(*c));
            // Item 12 adds " 12" to its name. The text is cut to 256 units to leave room for the
            // zero, so with a very long name it is the number that gets lost.
            UISimulatorSupport::CopyText(name, text.substr(0, kPCTNameUnits - 1).c_str());
        } else {
            cell->GetName(name);
        }
    } else {
        cell->GetName(name);
    }
    if (name[0] == 0) return nullptr;
    return TargetLocalizableAnswer(name);
}

// ---- Accepting, showing and hiding, leaving

bool PCTTarget::on_PCT_EnterPlaceMode()
{
    const cCellInfo* const cell = GetCurrentCell();
    // The type is tested as a range, which relies on the placeable types being numbered without a
    // stranger between kPCTType_Object and kPCTType_HutObject.
    if (!cell || cell->mPCTType < kPCTType_Object || cell->mPCTType > kPCTType_HutObject) return false;
    if (!m_FireMarshall.AllowPlacement()) return false;
    if (!PCTBrowseFreeItems() && cell->GetPrice() > GetSimulatorFunds()) return false;
    // A hut no hut row places could never be read: refused here, while the
    // catalogue still shows.
    if (cell->mPCTType == kPCTType_HutObject && !FindHutRow(cell->mItemID)) return false;
    // Placing does not start here. The flag is set before the catalogue is told to hide, and
    // on_PCT_SetVisible enters place mode once the hiding is reported. It looks the cell up again
    // then, so the selection must not change in between.
    m_IsPlaceMode = true;
    set_dialog_visible(false, false, true);
    return true;
}

void PCTTarget::set_dialog_visible(bool show, bool, bool flowForward)
{
    // Only asks the movie to show or hide; m_IsVisible changes later, in on_PCT_SetVisible.
    m_bFlashFlowForward = flowForward;
    if (show) UISimulatorSupport::ClearActionMenu();
    KelViewer_CallFunction(show ? "catShow" : "catHide", nullptr, 0, nullptr, 0, nullptr);
}

void PCTTarget::on_PCT_SetVisible(bool visible)
{
    m_IsVisible = visible;
    if (visible) {
        m_pBBHTarget->HideBuildBuyHUD();
        TargetPopFilter(m_BBSControllerFilterID);
        return;
    }
    // The order of these tests decides what hiding means. Leaving comes first, so it wins even if
    // place mode was also set; then placing, then the way back from a single tab. Only when none
    // applies does the sections menu open again.
    if (m_IsCancelled) {
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
        return;
    }
    if (m_IsPlaceMode) {
        m_pBBHTarget->ShowBuildBuyHUD();
        enter_place_mode(GetCurrentCell());
        return;
    }
    if (m_TabCount == 1) return BackToToolsMenu();
    // The old filter is popped before its id is overwritten; otherwise it could no longer be
    // removed and would go on holding the buttons.
    TargetPopFilter(m_BBSControllerFilterID);
    m_BBSControllerFilterID = pushKelButtonFilterALL("BBS");
    TargetLoadScreen(UIScreenID_BuildBuySections);
    TargetDropCursor(m_CURRefID, "PCT - Push To Top");
}

void PCTTarget::exit_build_buy()
{
    UISimulatorSupport::ClearActionMenu();
    m_IsCancelled = true;
    UISimulatorSupport::set_interactor_to_null();
    m_pBBHTarget->HideBuildBuyHUD();
    ULMDbgTrace("build/buy: frame %u left, funds %d\n", _framecount, int(GetSimulatorFunds()));
    // With the catalogue showing, the flow request has to wait: the movie hides it first, and
    // on_PCT_SetVisible then finds m_IsCancelled and posts the request. With nothing to hide no
    // such report is due, so it is posted at once.
    if (m_IsVisible)
        set_dialog_visible(false, false, false);
    else
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
}

void PCTTarget::on_PCT_ShowHelp()
{
    const char* help = nullptr;
    switch (m_BBTButtonID) {
        case kToolObjects:
        case kToolGrab:
        case 103:  // the clone tool
        case kToolHuts:
            help = "cat_grab_help";
            break;
        case kToolWall:
        case kToolWallpaper:
        case kToolFloor:
            help = "cat_build_help";
            break;
        case kToolWallRemove:
        case kToolWallpaperRemove:
        case kToolFloorRemove:
            help = "cat_removal_help";
            break;
        default:
            // The tools menu and tools not listed above have no help text, so no dialog opens for
            // them.
            return;
    }
    m_HelpDialog.SpawnHelpDialog(help, nullptr, false, nullptr);
}
