/*
 * Runs the map on which a travelling neighbor picks the lot to go to. The constructor reads the
 * lot and neighbor from the UI database, takes a snapshot of every lot from the lot manager and
 * sends the first pictures. From then on the movie's messages arrive in SetVariable, while Update
 * follows the cursor, scrolls and animates. The two meet in shared fields: a move only changes
 * m_desiredIsland, the next free Update starts the scroll, and m_tweenActive holds off further
 * ones until the movie reports the end. Lots are counted from 0 here, but from 1 by the lot
 * manager, the house names and the start lot.
 */
#include "target/game/ui/targets/LSMTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/ResourceId.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/app/VoksApp.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kLSMClassName = "LSMTarget";
constexpr const char* kLSMGetNames[] = {"LSM_exists"};
constexpr const char* kLSMSetNames[] = {
    "LSM_select",
    "LSM_cancel",
    "LSM_left",
    "LSM_right",
    "LSM_legend",
    "LSM_tween_callback",
    "LSM_info_gadget_open_callback",
    "LSM_info_gadget_close_callback",
    "LSM_info_gadget_open_bkg_callback",
    "LSM_info_gadget_close_bkg_callback",
};
constexpr const char* kLSMTextNames[] = {"LSM_island_name", "LSM_travel_time"};
constexpr const char* kLSMCursorLabel = "LSMTarget::ResetCursor";
constexpr const char* kLSMLegendCursorLabel = "LSMTarget::LSM_legend";
// The tag the map's cursor reference has always been dropped with.
constexpr const char* kLSMDestructorCursorLabel = "NGHTarget::~NGHTarget";
constexpr int32_t kLSMCursorX = 320, kLSMCursorY = 224;
// A lot answers the cursor only this far inside its rectangle, on all four sides.
constexpr int32_t kLSMHitInset = 10;
constexpr int32_t kLSMIdleUpdates = 8;
constexpr int32_t kLSMInfoCloseDelay = 6;
constexpr float kLSMTextScale = 12.0f;
constexpr unsigned kLSMFontSize = 12;

// The five picture tables by lot, in state order visible, visible and
// highlighted, blocked, blocked and highlighted, on another island. Lot 1 is
// not on the map and shows the blank picture; lots 0 and 26 carry their
// released ids, the others are named for their lot and state.
constexpr int32_t kLSMShaderStates = 5;
// Maps a picture state to its column in the table: states 2 to 6 use columns 0 to 4. States 0 and
// 1 have no column, and LotShader answers the blank picture for them.
constexpr int32_t kLSMStateColumn[7] = {-1, -1, 0, 1, 2, 3, 4};
// "blocked" stands twice because a blocked lot looks the same with and without the highlight;
// TrackHighlight marks the difference with the disabled cursor instead.
constexpr const char* kLSMStateNames[kLSMShaderStates] = {"visible", "visible_hl", "blocked", "blocked", "wrong"};
using LSMShaderRow = std::array<uint32_t, kLSMShaderStates>;

const std::array<LSMShaderRow, LSMTarget::kNumLots>& LSMShaderTable()
{
    // Built once, on the first call. The loop fills every row by name, so the three special rows
    // have to be written after it or they would be overwritten.
    static const std::array<LSMShaderRow, LSMTarget::kNumLots> table = [] {
        std::array<LSMShaderRow, LSMTarget::kNumLots> t{};
        for (int32_t lot = 0; lot < LSMTarget::kNumLots; ++lot) {
            for (int32_t s = 0; s < kLSMShaderStates; ++s) {
                char name[48];
                // Lot 7 in the first state gives "lsm_lot7_visible", whose resource id goes into
                // row 7, column 0.
                Snprintf(name, int(sizeof name), "lsm_lot%d_%s", lot, kLSMStateNames[s]);
                t[size_t(lot)][size_t(s)] = CalcResourceId(name);
            }
        }
        t[0] = {0xADDBEB52u, 0xBBA8333Bu, 0xB7013F2Fu, 0xB7013F2Fu, 0x34D2BAE8u};
        t[1].fill(UIObjectBase::kBlankShaderID);
        t[26] = {0x50717E40u, 0x4339D989u, 0x4AABAA3Du, 0x4AABAA3Du, 0xC9782FFAu};
        return t;
    }();
    return table;
}

CURTarget* LSMCursor()
{
    // Null while the cursor is stopped, so callers test the result before using it.
    return TargetCursorStopped() ? nullptr : CURTarget::Instance();
}

void LSMCursorState(CursorState state, bool highlight)
{
    if (CURTarget* const cursor = LSMCursor()) {
        cursor->SetCursorState(state);
        cursor->SetCursorHighlight(highlight);
    }
}

bool LSMFlowPending()
{
    return StateMachineFlow::IsFlowRequestPending();
}

void LSMRequestLevel()
{
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_ENTER_LEVEL);
}

void LSMPlay(uint32_t sound)
{
    UIAUDIO::Instance()->PlaySound(sound);
}

}  // namespace

int32_t LSMTarget::IslandOfLot(int32_t lot)
{
    // Lots 0 to 5 lie on island 0, 6 to 15 on island 1 and the rest on island 2. A number off the
    // map gives -1, which matches no island.
    if (lot < 0 || lot >= kNumLots) return -1;
    if (lot <= 5) return 0;
    return lot <= 15 ? 1 : 2;
}

uint32_t LSMTarget::LotShader(int32_t lot, int32_t state)
{
    // The range tests come first because the last one uses state as an index into kLSMStateColumn.
    if (lot < 0 || lot >= kNumLots || state < 0 || state > kShaderWrongIsland || kLSMStateColumn[state] < 0)
        return kBlankShaderID;
    return LSMShaderTable()[size_t(lot)][size_t(kLSMStateColumn[state])];
}

LSMTarget::LSMTarget()
{
    const int32_t lotNumber = UIDB::UIDBGetInt("INV_LotNumber");
    // A lot number outside the map indexes no record: the map traces it,
    // keeps the start and previous lot, and leaves at its first update.
    m_bBadLot = lotNumber < 1 || lotNumber > kNumLots;
    if (m_bBadLot) {
        ULMDbgTrace("LSMTarget: lot number %d is not on the map\n", int(lotNumber));
    } else {
        EVoksApp::SetStartLot(lotNumber);
        EGlobal::SetPreviousLot(lotNumber);
        EGlobal::SetTransitionType(Globs::kTTSavedGame);
    }
    m_directionHighlighted = 0;
    // The database counts lots from 1, so lot 5 is kept as index 4. The cursor's lot and the
    // highlighted lot start out as the home lot, although its record has no highlight yet;
    // TrackHighlight's first pass allows for that.
    m_currentLot = m_lotHighlighted = m_homeLot = m_bBadLot ? kNoLot : lotNumber - 1;
    m_neighborId = UIDB::UIDBGetInt("DOV_neighborID");
    EGlobal::SetTransitioningNeighborID(int16_t(m_neighborId));

    TargetBegin(*this, kLSMClassName, {kLSMGetNames, kLSMSetNames, kLSMTextNames});
    Install2DObject("LSM_water", kWaterShader, 0);
    Install2DObject("LSM_water2", kWaterShader, 0);
    Install2DObject("LSM_halomark", kHalomarkShaders[0], 0);
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const traveller = hood ? hood->FindNeighborByID(m_neighborId) : nullptr;
    ObjSelector* const type = traveller ? traveller->GetSelector() : nullptr;
    ERShader* thumbnail = nullptr;
    // The reference that GetThumbnail hands out is given back once the picture is installed.
    // Without a traveller, a selector or a thumbnail, no head picture is installed.
    if (type && type->GetThumbnail(&thumbnail) && thumbnail) {
        Install2DObject("LSM_head_shdr", thumbnail, 0);
        thumbnail->DelRef();
    }
    Install2DObject("LSM_legend_unlit_tiki_shdr", kUnlitTikiShader, 0);
    Install2DObject("LSM_legend_lit_tiki_shdr", kLitTikiShaders[0], 0);
    Install2DObject("LSM_legend_halomark", kHalomarkShaders[0], 0);

    // The filter passes the four commands added below; the destructor pops it by this id.
    m_filterId = pushKelButtonFilter(kLSMClassName);
    for (const ECTRL_CMD cmd :
         {ECTRL_CMD_SELECT, ECTRL_CMD_CANCEL, ECTRL_CMD_SWITCH_VOK_LEFT, ECTRL_CMD_SWITCH_VOK_RIGHT})
        addCmdToKelButtonFilter(m_filterId, cmd);
    m_CursorTracker.SetEdgeFuzziness(8);
    ResetCursor();

    // Has to come before BuildLotRecords, which copies the visited state of each lot once and does
    // not look again.
    if (GetULMGlobals()->Cheats.m_debugEnableAllLotSelectMap) LotManager::Instance()->UnlockEverything();
    BuildLotRecords();

    TargetLoadScreen(UIScreenID_LotSelectMap);
    // The island is known before the first pictures: chosen after them, a
    // map opened on island 1 or 2 would show its own lots as on another
    // island, which the pointer can never pick, until the map scrolls.
    m_currentIsland = m_desiredIsland = std::max(IslandOfLot(m_currentLot), 0);
    ShowFirstPictures();
}

void LSMTarget::ShowFirstPictures()
{
    UpdateAllLotVisibility();
    UpdateAllLotShaders();

    // The offset is both the place of the map container and what GetLotAtCursor subtracts from the
    // cursor, so the two have to change together.
    m_offsetX = m_islandCenterPointTable[m_currentIsland][0];
    m_offsetY = m_islandCenterPointTable[m_currentIsland][1];
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("LSM");
    m_reflow.Reflow_Visibility(true);
    if (ValidLot(m_homeLot)) {
        const LotRect& r = m_LotRectTable[m_homeLot];
        m_reflow.Reflow_Id("LSM_halomark");
        // The middle of the home lot's rectangle less 16 on each axis: left 100 and right 164 give
        // 132 - 16 = 116.
        m_reflow.Reflow_X((r.left + r.right) / 2 - 16);
        m_reflow.Reflow_Y((r.top + r.bottom) / 2 - 16);
    }
    m_reflow.Reflow_Id("LSM_map_container");
    m_reflow.Reflow_X(m_offsetX);
    m_reflow.Reflow_Y(m_offsetY);
    m_reflow.SubmitReflowBlock();
    SetupIslandText();
}

LSMTarget::~LSMTarget()
{
    TargetDropCursor(m_CURRefID, kLSMDestructorCursorLabel);
    m_CursorTracker.SetCursor(kLSMCursorX, kLSMCursorY);
    // The records are owned by these raw pointers. A slot that is null because its allocation
    // failed passes through delete unharmed.
    for (LotRecord*& lot : m_lots) {
        delete lot;
        lot = nullptr;
    }
    TargetPopFilter(m_filterId);
    TargetUnloadScreen(UIScreenID_LotSelectMap);
    UIObjectBaseClean();
}

void LSMTarget::ResetCursor()
{
    // The tracker and m_CursorPoint both start at the middle, 320 by 224, so hit tests made before
    // the first controller reading use the same spot as the tracker.
    m_CursorTracker.SetCursor(kLSMCursorX, kLSMCursorY);
    m_CursorTracker.Reset();
    m_CursorPoint = EVec2{float(kLSMCursorX), float(kLSMCursorY)};
    TargetTakeCursor(m_CURRefID, kLSMCursorLabel);
}

void LSMTarget::BuildLotRecords()
{
    const LotManager* const lots = LotManager::Instance();
    const bool all = GetULMGlobals()->Cheats.m_debugEnableAllLotSelectMap;
    for (int32_t i = 0; i < kNumLots; ++i) {
        LotRecord* const r = new (std::nothrow) LotRecord;
        m_lots[i] = r;
        // A failed allocation leaves a null slot; the loops over the lots treat such a lot as
        // hidden.
        if (!r) continue;
        const int32_t n = i + 1;
        r->visible = lots->HasLotBeenVisited(n);
        // 2 is the home tiki, drawn lit and animated, 1 is another tiki, drawn unlit, and 0 is
        // none. The home test comes first, so a home tiki does not count as an ordinary one.
        r->tiki = n == lots->WhereIsHomeTiki() ? 2 : lots->DoesLotHaveTiki(n) ? 1 : 0;
        float hours = 0.0f;
        r->blocked = !all && !ReachLot(i, hours, nullptr);
        // Done after the general answers so that it overrides them: the home lot is shown and can
        // be chosen even if the lot manager has no visit or route for it.
        if (i == m_homeLot) {
            r->halomark = true;
            r->visible = true;
            r->blocked = false;
        }
    }
}

bool LSMTarget::ReachLot(int32_t lot, float& hours, uint8_t* path) const
{
    // Without a home lot nothing can be reached, and hours and path keep what the caller put
    // there.
    if (m_homeLot < 0) return false;
    int16_t cost = 0;
    // Both lots go out counted from 1. The cost is not passed on, and callers that only want the
    // answer or the hours give a null path.
    return LotManager::Instance()->CanVokGetToLot(int16_t(m_neighborId), int8_t(m_homeLot + 1), int8_t(lot + 1), cost,
                                                  hours, path);
}

const LSMTarget::LotRecord* LSMTarget::GetLot(int32_t lot) const
{
    return lot >= 0 && lot < kNumLots ? m_lots[lot] : nullptr;
}

void LSMTarget::UpdateAllLotVisibility()
{
    m_reflow.OpenReflowBlock();
    for (int32_t i = 0; i < kNumLots; ++i) {
        const LotRecord* const r = m_lots[i];
        const bool visible = r && r->visible;
        m_reflow.Reflow_Id(m_shaderNameTable[i]);
        m_reflow.Reflow_Visibility(visible);
        // A tiki is shown only on a visible lot, so an unvisited lot does not give away that it
        // has one.
        const bool tiki = visible && r->tiki != 0;
        if (tiki) Install2DObject(m_tikiShaderNameTable[i], r->tiki == 2 ? kLitTikiShaders[0] : kUnlitTikiShader, 0);
        m_reflow.Reflow_Id(m_tikiShaderNameTable[i]);
        m_reflow.Reflow_Visibility(tiki);
    }
    m_reflow.SubmitReflowBlock();
}

void LSMTarget::UpdateAllLotShaders()
{
    for (int32_t i = 0; i < kNumLots; ++i) {
        LotRecord* const r = m_lots[i];
        if (!r) continue;
        int32_t state = r->shaderState;
        // Being on another island outranks block and highlight. On the current island the state is
        // a sum: a lot both blocked and highlighted gets kShaderVisible + 3. A hidden lot there
        // keeps its old state.
        if (IslandOfLot(i) != m_currentIsland)
            state = kShaderWrongIsland;
        else if (r->visible)
            state = kShaderVisible + 2 * int32_t(r->blocked) + int32_t(r->highlight);
        // Only lots whose state changed get a new picture, so this can be called on every change
        // of highlight or island.
        if (state == r->shaderState) continue;
        r->shaderState = state;
        Install2DObject(m_shaderNameTable[i], LotShader(i, state), 0);
    }
}

bool LSMTarget::IslandHasVisibleLot(int32_t island) const
{
    // An island out of range has no visible lot. SetupIslandText relies on this to hide the left
    // arrow on the first island and the right arrow on the last.
    if (island < 0 || island >= kNumIslands) return false;
    for (int32_t i = 0; i < kNumLots; ++i)
        if (IslandOfLot(i) == island && m_lots[i] && m_lots[i]->visible) return true;
    return false;
}

void LSMTarget::SetupIslandText()
{
    char action[64];
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("LSM_hud_text_container");
    m_reflow.Reflow_Visibility(true);
    m_reflow.Reflow_Id("LSM_island_gadget");
    Snprintf(action, int(sizeof action), "SetText,qd:PDAStrings::island_name_%d", int(m_currentIsland));
    m_reflow.Reflow_Action(action);
    m_reflow.Reflow_Action("SetAlign,center");
    m_reflow.Reflow_Action(IslandHasVisibleLot(m_currentIsland - 1) ? "ShowArrow,Left" : "HideArrow,Left");
    m_reflow.Reflow_Action(IslandHasVisibleLot(m_currentIsland + 1) ? "ShowArrow,Right" : "HideArrow,Right");
    m_reflow.SubmitReflowBlock();
    // Hands the highlighted lot to UpdateInfoBox, which compares it with the lot it last showed.
    // The info box therefore reacts only after this method has run.
    m_displayInfoLot = m_lotHighlighted;
}

int32_t LSMTarget::GetLotAtCursor() const
{
    // Turns the cursor's screen position into a position on the map, the space in which the lot
    // rectangles are given.
    const int32_t x = ConsoleFloatToS32(m_CursorPoint.x - float(m_offsetX));
    const int32_t y = ConsoleFloatToS32(m_CursorPoint.y - float(m_offsetY));
    for (int32_t i = 0; i < kNumLots; ++i) {
        const LotRecord* const r = m_lots[i];
        if (!r || !r->visible || r->shaderState == kShaderWrongIsland) continue;
        const LotRect& rect = m_LotRectTable[i];
        // With the inset of 10, a rectangle from 100 to 160 answers from 110 to 150, both ends
        // included. Where rectangles overlap, the lot with the lowest index wins.
        if (x >= rect.left + kLSMHitInset && x <= rect.right - kLSMHitInset && y >= rect.top + kLSMHitInset &&
            y <= rect.bottom - kLSMHitInset)
            return i;
    }
    return kNoLot;
}

BString2 LSMTarget::MakeTravelTimeMsg() const
{
    float hours = 0.0f;
    if (!ValidLot(m_lotHighlighted) || !ReachLot(m_lotHighlighted, hours, nullptr))
        return EGlobal::GetPDAString("not_enough_energy");
    char16_t number[16];
    BString2 text;
    makeNumberString(ConsoleFloatToS32(hours), number);
    text += number;
    text += EGlobal::GetPDAString("hours_dot");
    // The minutes are taken from the whole time and reduced by the remainder: 2.5 hours are 150
    // minutes, which leaves 30.
    makeNumberString(SafeMod(ConsoleFloatToS32(60.0f * hours), 60), number);
    text += number;
    text += u" ";
    text += EGlobal::GetPDAString("hours_away");
    return text;
}

char* LSMTarget::GetVariable(const char* name)
{
    if (varcmp(name, "LSM_exists")) {
        LSMPlay(kExistsSound);
        return TargetAnswerExists(m_bExists);
    }
    return TargetAnswerText("");
}

char16_t* LSMTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "LSM_island_name")) {
        // With no lot under the cursor the text is empty; null is kept for names that this screen
        // does not know.
        if (!ValidLot(m_lotHighlighted)) return TargetLocalizableAnswer(u"");
        return TargetLocalizableAnswer(EGlobal::HouseNameText(EHouse::GetHouseNameText(m_lotHighlighted + 1)));
    }
    if (varcmp(name, "LSM_travel_time")) {
        if (!ValidLot(m_lotHighlighted)) return TargetLocalizableAnswer(u"");
        return TargetLocalizableAnswer(MakeTravelTimeMsg());
    }
    return nullptr;
}

void LSMTarget::SetVariable(const char* name, const char*)
{
    // Once a change of game state is pending, every message is dropped, the tween callbacks
    // included.
    if (LSMFlowPending()) return;
    if (varcmp(name, "LSM_select")) {
        if (OnMap()) Select();
    } else if (varcmp(name, "LSM_cancel")) {
        if (!OnMap()) return;
        LSMPlay(kCancelSound);
        LSMRequestLevel();
    } else if (varcmp(name, "LSM_left")) {
        if (OnMap() && !m_tweenActive) MoveLeft();
    } else if (varcmp(name, "LSM_right")) {
        if (OnMap() && !m_tweenActive) MoveRight();
    } else if (varcmp(name, "LSM_legend")) {
        ToggleLegend();
    } else if (varcmp(name, "LSM_tween_callback")) {
        m_tweenActive = false;
        SetupIslandText();
    } else if (varcmp(name, "LSM_info_gadget_open_callback")) {
        // The box and its background are separate tweens with a flag each. Only the box's own
        // opening marks it open, and UpdateInfoBox waits for both flags to clear.
        m_infoTweenActive = false;
        m_infoBoxOpen = true;
    } else if (varcmp(name, "LSM_info_gadget_close_callback")) {
        m_infoTweenActive = false;
    } else if (varcmp(name, "LSM_info_gadget_open_bkg_callback") ||
               varcmp(name, "LSM_info_gadget_close_bkg_callback")) {
        m_infoTweenActive2 = false;
    }
}

void LSMTarget::MoveLeft()
{
    // Moving left never asks the island for a visited lot.
    if (--m_desiredIsland < 0) {
        m_desiredIsland = 0;
        return;
    }
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("LSM_island_gadget");
    m_reflow.Reflow_Action("PressArrow,Left");
    m_reflow.SubmitReflowBlock();
}

void LSMTarget::MoveRight()
{
    if (++m_desiredIsland >= kNumIslands) {
        m_desiredIsland = kNumIslands - 1;
        return;
    }
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("LSM_island_gadget");
    m_reflow.Reflow_Action("PressArrow,Right");
    m_reflow.SubmitReflowBlock();
    // The arrow press is shown first, then the step is taken back if the island has no visible
    // lot. The next Update then finds the desired island equal to the current one and does not
    // scroll.
    if (!IslandHasVisibleLot(m_desiredIsland)) {
        --m_desiredIsland;
        play_error_sound();
    }
}

void LSMTarget::ToggleLegend()
{
    // Read once, before m_displayState changes, so the containers, the cursor and the state all
    // follow the same answer. The cursor reference is dropped for the legend and taken again for
    // the map.
    const bool toLegend = OnMap();
    m_displayState = toLegend ? 1 : 0;
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id("LSM_legend_container");
    m_reflow.Reflow_Visibility(toLegend);
    m_reflow.Reflow_Id("LSM_relocate");
    m_reflow.Reflow_Visibility(!toLegend);
    m_reflow.SubmitReflowBlock();
    if (toLegend)
        TargetDropCursor(m_CURRefID, kLSMLegendCursorLabel);
    else
        TargetTakeCursor(m_CURRefID, kLSMCursorLabel);
    LSMPlay(kLegendSound);
}

void LSMTarget::Select()
{
    if (ValidLot(m_lotHighlighted) && !m_lots[m_lotHighlighted]->blocked) {
        uint8_t path[kNumLots] = {};
        float hours = 0.0f;
        ReachLot(m_lotHighlighted, hours, path);
        Neighborhood* const hood = GetNeighborhood();
        Neighbor* const traveller = hood ? hood->FindNeighborByID(m_neighborId) : nullptr;
        if (!traveller) return;
        const int32_t chosen = m_lotHighlighted + 1;
        // Choosing the lot the game already starts from changes neither the start lot nor the
        // traveller; the level is simply entered again.
        if (chosen != EVoksApp::GetStartLot()) {
            EVoksApp::SetStartLot(chosen);
            EGlobal::SetTransitionType(Globs::kTTViaMap);
            uint8_t last = 0;
            // The path is a list of lot numbers ended by 0, and its last stop is kept for the
            // traveller: 5, 9, 0 gives 9. An empty path gives 0.
            for (const uint8_t step : path) {
                if (step == 0) break;
                last = step;
            }
            traveller->SetNeighborPersonData(kTransitionPersonData, int16_t(last));
        }
        LSMRequestLevel();
        LSMPlay(kTravelSound);
    } else {
        play_error_sound();
    }
    if (LSMFlowPending() || m_tweenActive) return;
    if (m_directionHighlighted == -1) {
        m_desiredIsland = std::max(m_desiredIsland - 1, 0);
        if (!IslandHasVisibleLot(m_desiredIsland)) {
            ++m_desiredIsland;
            play_error_sound();
        }
    } else if (m_directionHighlighted == 1) {
        m_desiredIsland = std::min(m_desiredIsland + 1, kNumIslands - 1);
        if (!IslandHasVisibleLot(m_desiredIsland)) {
            --m_desiredIsland;
            play_error_sound();
        }
    }
    m_directionHighlighted = 0;
}

void LSMTarget::Update()
{
    if (m_bBadLot) {
        if (!LSMFlowPending()) LSMRequestLevel();
        return;
    }
    // The first seven updates do nothing; the eighth is the first to pass.
    if (++m_updateCounter < kLSMIdleUpdates) return;
    // The movie loads frames after the screen is asked for, and the first
    // pictures sent with the request reached nothing: they are sent again
    // once it is there.
    if (m_bExists && !m_bFirstPicturesShown) {
        m_bFirstPicturesShown = true;
        ShowFirstPictures();
    }
    // A scroll sets the offset to its goal at once, so a hit test made while the map still moves
    // would use a position the map has not reached.
    if (!m_tweenActive) {
        ScrollToDesiredIsland();
        if (OnMap()) TrackHighlight();
    }
    if (m_updateCounter % 4 == 0) AnimateMarks();
    UpdateInfoBox();
    // The idle updates already rule out 4, so the mood animation is sent at 34, 64 and so on up to
    // 274, nine times in all.
    if (m_updateCounter < 300 && m_updateCounter % 30 == 4) {
        char animation[16];
        Snprintf(animation, int(sizeof animation), "a%d", int(UIDB::UIDBGetInt("MoodMeter")));
        m_reflow.OpenReflowBlock();
        m_reflow.Reflow_Id("LSM_swf");
        m_reflow.Reflow_SwfAnimation(animation);
        m_reflow.SubmitReflowBlock();
    }
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan))
        m_CursorTracker.Update(EVec2{0.0f, 0.0f}, &m_CursorPoint, nullptr, false, m_CurrentControllerCursorPosXY);
    // Select uses this side when a press did not start a journey: a cursor at x 200 gives -1 and
    // at x 320 gives 1.
    m_directionHighlighted = ConsoleFloatToS32(m_CursorPoint.x) < kLSMCursorX ? -1 : 1;
}

void LSMTarget::ScrollToDesiredIsland()
{
    if (m_desiredIsland == m_currentIsland || m_desiredIsland >= kNumIslands || m_desiredIsland < 0) return;
    m_offsetX = m_islandCenterPointTable[m_desiredIsland][0];
    m_offsetY = m_islandCenterPointTable[m_desiredIsland][1];
    // The duration is looked up by the island being left and the one being entered, so it must be
    // read before m_currentIsland changes below.
    m_reflow.OpenTweenBlock("LSM_map_container", unsigned(2 * m_scrollTimeTable[m_currentIsland][m_desiredIsland]), 1,
                            "LSM_tween_callback");
    m_reflow.Tween_X(m_offsetX);
    m_reflow.Tween_Y(m_offsetY);
    m_reflow.SubmitTweenBlock();
    m_tweenActive = true;
    m_currentIsland = m_desiredIsland;
    // Runs after m_currentIsland has changed: the lots left behind take the other-island picture,
    // and those arrived at become ones the cursor can pick.
    UpdateAllLotShaders();
    LSMCursorState(kCursorState_Arrow, false);
}

void LSMTarget::TrackHighlight()
{
    m_currentLot = GetLotAtCursor();
    // The flag lets the first pass through even when the cursor starts on the home lot, which
    // m_lotHighlighted already names but which is not yet drawn highlighted.
    if (m_currentLot == m_lotHighlighted && m_lotHightlightInitialized) return;
    m_lotHightlightInitialized = true;
    bool changed = false;
    // The old lot is cleared before the new one is marked, so the cursor ends in the new lot's
    // state and not in the plain arrow.
    if (ValidLot(m_lotHighlighted) && m_lots[m_lotHighlighted]->highlight) {
        m_lots[m_lotHighlighted]->highlight = false;
        LSMCursorState(kCursorState_Arrow, false);
        changed = true;
    }
    if (ValidLot(m_currentLot)) {
        LotRecord* const r = m_lots[m_currentLot];
        r->highlight = true;
        LSMCursorState(r->blocked ? kCursorState_Disabled : kCursorState_Arrow, true);
        changed = true;
    }
    if (changed) UpdateAllLotShaders();
    // Must be set before SetupIslandText, which copies it for the info box. Leaving a lot for open
    // water passes on kNoLot the same way, which lets the box close.
    m_lotHighlighted = m_currentLot;
    SetupIslandText();
}

void LSMTarget::AnimateMarks()
{
    // Update calls this on every fourth count, so each frame lasts two calls: counts 8 and 12 give
    // frame 1, 16 and 20 give frame 2, and 32 starts again at 0.
    const int32_t frame = (m_updateCounter / 8) % 4;
    int32_t fire = int32_t(SRand256() % 4u);
    // A draw equal to the last frame moves on by one, 3 going to 0, so the flame changes at every
    // call.
    if (fire == m_lastFireFrame) fire = (fire + 1) % 4;
    m_lastFireFrame = fire;
    if (OnMap()) {
        Install2DObject("LSM_halomark", kHalomarkShaders[frame], 0);
        for (int32_t i = 0; i < kNumLots; ++i) {
            if (m_lots[i] && m_lots[i]->visible && m_lots[i]->tiki == 2) {
                Install2DObject(m_tikiShaderNameTable[i], kLitTikiShaders[fire], 0);
                break;
            }
        }
    } else {
        Install2DObject("LSM_legend_halomark", kHalomarkShaders[frame], 0);
        Install2DObject("LSM_legend_lit_tiki_shdr", kLitTikiShaders[fire], 0);
    }
}

int32_t LSMTarget::InfoTextWidth(int32_t lot) const
{
    const BString2 name = EGlobal::HouseNameText(EHouse::GetHouseNameText(lot + 1));
    const BString2 travel = MakeTravelTimeMsg();
    float width = 0.0f;
    // The box must hold both lines, so the wider one decides. They are measured at scale 12, the
    // same number as the font size forced on them when they are shown.
    for (const BString2* text : {&travel, &name}) {
        KelParagraph paragraph;
        paragraph.Build(EVec2{0.0f, 0.0f}, EVec2{640.0f, 448.0f}, kLSMTextScale, EVec4{1.0f, 1.0f, 1.0f, 1.0f},
                        KelStringAlignment_Left, text->c_str());
        width = std::max(width, paragraph.GetPrintWidth());
    }
    return ConsoleFloatToS32(width);
}

void LSMTarget::UpdateInfoBox()
{
    // Nothing new starts until both tweens have ended, and nothing is left to do once the wanted
    // lot is the one last shown.
    if (m_infoTweenActive || m_infoTweenActive2 || m_displayInfoLot == m_lastDisplayInfoLot) return;
    if (ValidLot(m_displayInfoLot)) {
        const int32_t w = InfoTextWidth(m_displayInfoLot);
        m_infoBoxCloseDelayCounter = 0;
        // The text appears only when the box is open at the right width. A new lot therefore takes
        // several updates: the first sets the width, and a later one, after the callbacks, shows
        // the text and records the lot.
        if (m_infoBoxOpen && w == m_openBoxLength) {
            m_reflow.OpenReflowBlock();
            for (const char* text : {"LSM_island_name", "LSM_travel_time"}) {
                m_reflow.Reflow_Id(text);
                m_reflow.Reflow_Visibility(true);
                m_reflow.Reflow_FontSizeOverride(kLSMFontSize);
            }
            m_reflow.SubmitReflowBlock();
            m_lastDisplayInfoLot = m_displayInfoLot;
            return;
        }
        char action[48];
        // The very first box is resized without a tween and is not yet marked open. The next
        // update finds a stored width, tweens to that same width, and the callback then opens the
        // box.
        if (m_openBoxLength == 0) {
            m_reflow.OpenReflowBlock();
            m_reflow.Reflow_Id("LSM_info_gadget_bkg");
            // The background stays 12 larger than the box both ways: a text 100 wide gives 208 by
            // 62 behind 196 by 50. Closing keeps the same 12, with widths of 14 and 2.
            Snprintf(action, int(sizeof action), "Resize, %d, %d", int(w + 108), 62);
            m_reflow.Reflow_Action(action);
            m_reflow.Reflow_Id("LSM_info_gadget");
            Snprintf(action, int(sizeof action), "Resize, %d, %d", int(w + 96), 50);
            m_reflow.Reflow_Action(action);
            m_reflow.SubmitReflowBlock();
        } else {
            m_reflow.OpenTweenBlock("LSM_info_gadget_bkg", 100, 1, "LSM_info_gadget_open_bkg_callback");
            m_reflow.Tween_W(unsigned(w + 108));
            m_reflow.SubmitTweenBlock();
            m_infoTweenActive2 = true;
            m_reflow.OpenTweenBlock("LSM_info_gadget", 100, 1, "LSM_info_gadget_open_callback");
            m_reflow.Tween_W(unsigned(w + 96));
            m_reflow.SubmitTweenBlock();
            m_infoTweenActive = true;
        }
        m_reflow.OpenReflowBlock();
        // The texts are hidden while the width changes, so the new lot's lines do not stand in a
        // box sized for the old one.
        for (const char* text : {"LSM_island_name", "LSM_travel_time"}) {
            m_reflow.Reflow_Id(text);
            m_reflow.Reflow_Visibility(false);
        }
        m_reflow.SubmitReflowBlock();
        m_openBoxLength = w;
        return;
    }
    if (!m_infoBoxOpen) return;
    // The box closes on the seventh update without a lot. Reaching a lot sets the count back to 0,
    // so crossing a short gap between two lots does not shut it.
    if (++m_infoBoxCloseDelayCounter <= kLSMInfoCloseDelay) return;
    m_reflow.OpenReflowBlock();
    for (const char* text : {"LSM_island_name", "LSM_travel_time"}) {
        m_reflow.Reflow_Id(text);
        m_reflow.Reflow_Visibility(false);
    }
    m_reflow.SubmitReflowBlock();
    // Recording that no lot is shown makes later updates stop at the first test until a lot is
    // highlighted again.
    m_lastDisplayInfoLot = m_displayInfoLot;
    m_reflow.OpenTweenBlock("LSM_info_gadget_bkg", 125, 0, "LSM_info_gadget_close_bkg_callback");
    m_reflow.Tween_W(14);
    m_reflow.SubmitTweenBlock();
    m_reflow.OpenTweenBlock("LSM_info_gadget", 125, 0, "LSM_info_gadget_close_callback");
    m_reflow.Tween_W(2);
    m_reflow.SubmitTweenBlock();
    m_infoTweenActive = m_infoTweenActive2 = true;
    m_infoBoxOpen = false;
}
